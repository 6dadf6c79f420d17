#include "host/inspect.h"

#include "frame/layout.h"
#include "host/descriptors.h"
#include "host/module_limits.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace host {
namespace {

using namespace frame;
using namespace limits;

constexpr std::size_t most_sections = 96;
constexpr std::size_t most_exports = 65536;
constexpr std::size_t most_imports = 256;
constexpr std::size_t longest_name = 256;
constexpr std::size_t largest_file = 64u << 20;

constexpr std::uint16_t machine_i386 = 0x14C;
constexpr std::uint16_t optional_magic_pe32 = 0x10B;
constexpr std::uint16_t characteristic_dll = 0x2000;

[[noreturn]] void refuse(const std::string& reason)
{
    throw InspectError(reason);
}

std::uint32_t little_u32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
}

// The file as the loader would map it: sections at their addresses, the
// part of a section beyond its file data reads as zeros.
class Image final : public ModuleMemory {
public:
    explicit Image(std::span<const unsigned char> file) : file_(file)
    {
        if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z') refuse("no MZ header");
        const std::uint32_t pe = file_u32(0x3C);
        if (pe > file.size() || file.size() - pe < 24) refuse("PE header lies outside the file");
        if (std::memcmp(&file[pe], "PE\0\0", 4) != 0) refuse("no PE signature");
        const std::uint16_t machine = file_u16(pe + 4);
        if (machine != machine_i386) refuse("machine type 0x" + hex(machine) + ", not 32-bit x86");
        const std::uint16_t section_count = file_u16(pe + 6);
        const std::uint16_t optional_size = file_u16(pe + 20);
        if (!(file_u16(pe + 22) & characteristic_dll)) refuse("not a DLL");
        const std::size_t optional = pe + 24;
        if (optional_size < 96 || file.size() - optional < optional_size) refuse("optional header is cut short");
        if (file_u16(optional) != optional_magic_pe32) refuse("not a PE32 image");
        image_base_ = file_u32(optional + 28);
        const std::uint32_t directory_count = file_u32(optional + 92);
        if (directory_count < 2 || optional_size < 96 + 16) refuse("no export and import directories");
        export_directory_ = file_u32(optional + 96);
        import_directory_ = file_u32(optional + 104);

        if (section_count == 0 || section_count > most_sections) {
            refuse(std::to_string(section_count) + " sections");
        }
        const std::size_t table = optional + optional_size;
        if (table > file.size() || (file.size() - table) / 40 < section_count) refuse("section table is cut short");
        for (std::size_t i = 0; i < section_count; ++i) {
            const std::size_t at = table + i * 40;
            Section section = {.virtual_size = file_u32(at + 8),
                               .address = file_u32(at + 12),
                               .raw_size = file_u32(at + 16),
                               .raw_offset = file_u32(at + 20)};
            if (section.raw_offset > file.size() || section.raw_size > file.size() - section.raw_offset) {
                refuse("section " + std::to_string(i + 1) + " is cut short");
            }
            sections_.push_back(section);
        }
    }

    const RecordLayout& layout() const override { return frame::image32; }

    // An address as the module sees it at its preferred base.
    void read(Address at, void* out, std::size_t size) const override
    {
        if (at < image_base_ || at - image_base_ > 0xFFFFFFFFu || !read(static_cast<std::uint32_t>(at - image_base_), out, size)) {
            throw ModuleFault("address " + hex_address(at) + " lies outside the image");
        }
    }

    std::uint32_t image_base() const { return image_base_; }
    std::uint32_t export_directory() const { return export_directory_; }
    std::uint32_t import_directory() const { return import_directory_; }

    // Copies `length` bytes at a relative address; false when they do not
    // all lie within one section.
    bool read(std::uint32_t address, void* out, std::size_t length) const
    {
        if (length == 0) return true;
        for (const Section& section : sections_) {
            const std::uint64_t extent = std::max(section.virtual_size, section.raw_size);
            if (address < section.address || address - section.address + std::uint64_t(length) > extent) continue;
            auto* bytes = static_cast<unsigned char*>(out);
            const std::uint64_t offset = address - section.address;
            for (std::size_t i = 0; i < length; ++i) {
                bytes[i] = offset + i < section.raw_size ? file_[section.raw_offset + offset + i] : 0;
            }
            return true;
        }
        return false;
    }

    std::uint32_t u32(std::uint32_t address, const char* what) const
    {
        unsigned char bytes[4];
        if (!read(address, bytes, 4)) refuse(std::string(what) + " lies outside the image");
        return little_u32(bytes);
    }

    std::uint16_t u16(std::uint32_t address, const char* what) const
    {
        unsigned char bytes[2];
        if (!read(address, bytes, 2)) refuse(std::string(what) + " lies outside the image");
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }

    std::string text(std::uint32_t address, const char* what) const
    {
        std::string result;
        for (std::size_t i = 0; i < longest_name; ++i) {
            char c;
            if (!read(address + static_cast<std::uint32_t>(i), &c, 1)) refuse(std::string(what) + " lies outside the image");
            if (c == 0) return result;
            result += c;
        }
        refuse(std::string(what) + " has no end within " + std::to_string(longest_name) + " characters");
    }

private:
    struct Section {
        std::uint64_t virtual_size;
        std::uint32_t address;
        std::uint64_t raw_size;
        std::uint32_t raw_offset;
    };

    std::uint32_t file_u32(std::size_t at) const { return little_u32(&file_[at]); }
    std::uint16_t file_u16(std::size_t at) const { return static_cast<std::uint16_t>(file_[at] | file_[at + 1] << 8); }
    static std::string hex(std::uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", value);
        return text;
    }

    std::span<const unsigned char> file_;
    std::uint32_t image_base_ = 0;
    std::uint32_t export_directory_ = 0;
    std::uint32_t import_directory_ = 0;
    std::vector<Section> sections_;
};

// The relative address of a named export; 0 when there is none.
std::uint32_t find_export(const Image& image, const std::string& name)
{
    const std::uint32_t directory = image.export_directory();
    if (directory == 0) return 0;
    const std::uint32_t name_count = image.u32(directory + 24, "export directory");
    const std::uint32_t functions = image.u32(directory + 28, "export directory");
    const std::uint32_t names = image.u32(directory + 32, "export directory");
    const std::uint32_t ordinals = image.u32(directory + 36, "export directory");
    if (name_count > most_exports) refuse(std::to_string(name_count) + " export names");
    for (std::uint32_t i = 0; i < name_count; ++i) {
        if (image.text(image.u32(names + 4 * i, "export name table"), "export name") != name) continue;
        const std::uint16_t ordinal = image.u16(ordinals + 2 * i, "export ordinal table");
        return image.u32(functions + 4 * ordinal, "export address table");
    }
    return 0;
}

std::vector<std::string> imported_dlls(const Image& image)
{
    std::vector<std::string> dlls;
    const std::uint32_t directory = image.import_directory();
    if (directory == 0) return dlls;
    for (std::uint32_t entry = directory;; entry += 20) {
        if (dlls.size() == most_imports) refuse("import directory without an end");
        const std::uint32_t name = image.u32(entry + 12, "import directory");
        if (name == 0) return dlls;
        dlls.push_back(image.text(name, "imported DLL name"));
    }
}

const char* kind_name(ElementKind kind)
{
    static const char* const names[] = {"static image", "needle", "string", "slider",
                                        "icon", "moving image", "sprite"};
    return names[static_cast<std::uint32_t>(kind)];
}

const char* area_name(AreaKind kind)
{
    static const char* const names[] = {"end of list", "parent", "child", "end of parent", "user record"};
    return names[static_cast<std::uint32_t>(kind)];
}

std::string format(const char* pattern, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

}  // namespace

InspectedModule inspect_module(std::span<const unsigned char> file)
{
    const Image image(file);
    const std::uint32_t linkage = find_export(image, "Linkage");
    if (linkage == 0) refuse("exports no Linkage");
    if (find_export(image, "ImportTable") == 0) refuse("exports no ImportTable");

    try {
        InspectedModule module = {
            .image_base = image.image_base(),
            .linkage = read_linkage(image, Address(image.image_base()) + linkage),
            .gauges = {},
            .imports = imported_dlls(image),
        };
        if (module.linkage.module_id != frame::module_id) {
            refuse("Linkage has module id " + std::to_string(module.linkage.module_id) + ", not 19");
        }
        for (const Address header : module.linkage.gauges) module.gauges.push_back(read_gauge(image, header));
        return module;
    } catch (const DescriptorError& error) {
        refuse(error.what());
    } catch (const ModuleFault& error) {
        refuse(error.what());
    }
}

InspectedModule inspect_module_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse("cannot open the file");
    std::vector<unsigned char> bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > largest_file) refuse("larger than " + std::to_string(largest_file >> 20) + " MiB");
    }
    return inspect_module(bytes);
}

std::string describe(const InspectedModule& module)
{
    std::ostringstream out;
    out << format("32-bit Windows gauge module, preferred base 0x%08X\n", module.image_base);
    out << format("Linkage: module id 0x%X, module version 0x%X, %u gauges\n", module.linkage.module_id,
                  module.linkage.module_version, static_cast<unsigned>(module.gauges.size()));
    out << "imports:";
    for (const std::string& dll : module.imports) out << ' ' << dll;
    out << '\n';

    for (const GaugeDescription& gauge : module.gauges) {
        out << format("\ngauge %s: version %u, default width %u mm, service callback %s\n", gauge.name.c_str(),
                      gauge.version, gauge.default_width_mm, gauge.service ? "yes" : "none");
        out << "  elements:\n";
        for (const auto& [element, depth] : gauge.elements) {
            const std::string indent(4 + 2 * depth, ' ');
            out << indent << kind_name(element.kind);
            if (element.bitmap_id == frame::invisible_bitmap) {
                out << format(", no bitmap, at (%d, %d)", element.position.x, element.position.y);
            } else {
                out << format(", bitmap %u at (%d, %d)", element.bitmap_id, element.position.x, element.position.y);
            }
            if (element.pivot.x != 0 || element.pivot.y != 0) {
                out << format(", pivot (%d, %d)", element.pivot.x, element.pivot.y);
            }
            out << format(", flags 0x%X", element.image_flags);
            for (std::size_t i = 0; i < element.sources.size(); ++i) {
                const bool callback = i < element.callbacks.size() && element.callbacks[i] != 0;
                out << format(", token %u%s", element.sources[i].token, callback ? " + callback" : "");
            }
            for (const FailureBinding& failure : element.failures) {
                out << format(", failure %u action %u", failure.key, failure.action);
            }
            out << '\n';
            const auto* needle = std::get_if<NeedleFields>(&element.fields);
            if (needle && !needle->table.empty()) {
                out << indent << "  table:";
                const char* separator = " ";
                for (const TableEntry& entry : needle->table) {
                    out << separator << format("(%d, %d) %g", entry.point.x, entry.point.y, entry.value);
                    separator = "; ";
                }
                out << '\n';
            }
        }
        out << "  mouse areas:\n";
        for (const MouseArea& area : gauge.mouse_areas) {
            out << "    " << area_name(area.kind);
            if (area.kind == AreaKind::parent || area.kind == AreaKind::child) {
                out << format(", box %d %d %d %d", area.box.x, area.box.y, area.box.width, area.box.height);
            }
            if (area.cursor != cursor_none) out << format(", cursor %d", area.cursor);
            if (area.tooltip_id != 0) out << format(", tooltip %u", area.tooltip_id);
            if (area.click_mask != 0) out << format(", clicks 0x%08X", area.click_mask);
            if (area.key_event != 0) out << format(", key event %u", area.key_event);
            if (area.function) out << ", mouse function";
            out << '\n';
        }
    }
    return out.str();
}

}  // namespace host
