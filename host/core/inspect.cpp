/*
 * Reads a 32-bit Windows gauge module file without loading or running it, and reports what it
 * holds. inspect_module parses the PE image and reads the gauge descriptors through LaidOutImage,
 * a read-only view of the file at its preferred base, starting from the exported Linkage and
 * ImportTable symbols. It then adds the header fields, imported DLLs, resources and version
 * resource, and records which section holds each descriptor record. describe turns an
 * InspectedModule into multi-line text; for a linux_module it skips the Windows header and version
 * lines. Parse failures reach the caller as InspectError.
 */
#include "host/core/inspect.h"

#include "frame/layout.h"
#include "host/emulated/pe_image.h"
#include "host/model/descriptors.h"
#include "panel/parameter_text.h"
#include "win32/caller.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace host {
namespace {

using namespace frame;

// Being [[noreturn]] lets inspect_module's catch branches end without a return statement.
[[noreturn]] void refuse(const std::string& reason)
{
    throw InspectError(reason);
}

// The module's memory as the loader lays it out, at its preferred base.
class LaidOutImage final : public ModuleMemory {
public:
    // Keeps only a reference, so the image must outlive the view.
    explicit LaidOutImage(const emulated::PeImage& image) : image_(image) {}

    // Always the 32-bit record layout, whatever the file holds.
    const RecordLayout& layout() const override { return frame::image32; }

    std::span<const unsigned char> readable(Address at, std::size_t most) const override
    {
        const std::span<const unsigned char> bytes = image_.bytes();
        const Address base = image_.preferred_base();
        // Addresses below the base or past the file's bytes give an empty span. With base
        // 0x10000000 and 0x1000 bytes, a read of 0x200 at 0x10000F00 returns 0x100 bytes.
        if (at < base || at - base >= bytes.size()) return {};
        return bytes.subspan(at - base, std::min<std::size_t>(most, bytes.size() - (at - base)));
    }

    // Nothing of a file read without loading it is written.
    unsigned char* writable(Address, std::size_t) override { return nullptr; }

private:
    const emulated::PeImage& image_;
};

// Each DLL the module imports from, once, in the order of its import directory.
std::vector<std::string> imported_dlls(const emulated::PeImage& image)
{
    std::vector<std::string> dlls;
    for (const emulated::ImportedFunction& function : image.imports()) {
        // Only neighbouring duplicates are merged, so a DLL whose imports are split into separate
        // runs is listed again.
        if (dlls.empty() || dlls.back() != function.dll) dlls.push_back(function.dll);
    }
    return dlls;
}

// Each resource once, with its languages in the order the file lists them.
std::vector<InspectedResource> resources(const emulated::PeImage& image)
{
    std::vector<InspectedResource> found;
    for (const emulated::ImageResource& r : image.resources()) {
        // Consecutive entries with the same type and id form one resource; each entry adds its
        // language.
        if (found.empty() || found.back().type != r.type || found.back().id != r.id) found.push_back({r.type, r.id, {}});
        found.back().languages.push_back(r.language);
    }
    return found;
}

std::string type_name(std::uint32_t type)
{
    if (type == win32::resource_type_bitmap) return "bitmap";
    if (type == win32::resource_type_version) return "version";
    if (type == win32::resource_type_wave) return "WAVE";
    return "type " + std::to_string(type);
}

const char* kind_name(ElementKind kind)
{
    static const char* const names[] = {"static image", "needle", "string", "slider",
                                        "icon", "moving image", "sprite"};
    // Indexed by the enum's value, so the order of the names must follow ElementKind.
    return names[static_cast<std::uint32_t>(kind)];
}

const char* area_name(AreaKind kind)
{
    // Indexed by the enum's value, so the order of the names must follow AreaKind.
    static const char* const names[] = {"end of list", "parent", "child", "end of parent", "user record"};
    return names[static_cast<std::uint32_t>(kind)];
}

// Which section holds each descriptor record, and which records lie where
// the host cannot write.
void place_records(const emulated::PeImage& image, InspectedModule& module)
{
    const RecordLayout& layout = frame::image32;
    for (const GaugeDescription& gauge : module.gauges) {
        for (const DescriptorRecord& record : descriptor_records(gauge, layout)) {
            const Address rva = record.address - image.preferred_base();
            const auto section = std::find_if(image.sections().begin(), image.sections().end(), [&](const auto& s) {
                // A record counts as inside a section only when it fits there whole, so a record
                // that spans two sections is reported as outside every section.
                return rva >= s.start && rva + record.size <= Address(s.start) + s.size;
            });
            const bool found = section != image.sections().end();
            const std::string name = found ? section->name : "outside every section";
            // Counted by record kind and then by section name, which describe prints in name
            // order.
            ++module.record_sections[record.kind][name];
            // Records that lie outside every section are reported as well as those in read-only
            // sections.
            if (!found || !section->writable) {
                module.read_only_records.push_back(
                    "gauge " + gauge.name + ": its " + record_kind_name(record.kind) + " at " +
                    hex_address(record.address) + " lies in " +
                    (found ? "the read-only section " + name : "no section") + ", where the host writes its fields");
            }
        }
    }
}

// " (TOGGLE_GPS_WINDOW)" for a tooltip id that the tooltip directory names.
std::string tooltip_name(std::uint32_t id)
{
    for (const panel::DirectoryName& entry : panel::tooltip_directory()) {
        // Only the first matching directory entry is used; an unknown id adds nothing.
        if (entry.number == id) return " (" + std::string(entry.name) + ")";
    }
    return {};
}

std::string format(const char* pattern, auto... values)
{
    char text[256];
    // snprintf cuts longer text to 255 characters plus the NUL.
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string subsystem_name(std::uint16_t subsystem)
{
    // The PE header's subsystem values 2 and 3 are named; any other value is printed as its
    // number.
    if (subsystem == 2) return "Windows GUI subsystem";
    if (subsystem == 3) return "console subsystem";
    return "subsystem " + std::to_string(subsystem);
}

// "no link time stamp", or when the module was linked.
std::string time_stamp_text(std::uint32_t time_stamp)
{
    // A zero stamp is reported as absent rather than converted.
    if (time_stamp == 0) return "no link time stamp";
    const std::time_t seconds = time_stamp;
    std::tm utc;
    char text[32];
    // gmtime_r converts to UTC into a local tm, without using a shared static buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", gmtime_r(&seconds, &utc));
    return std::string("linked ") + text + " UTC";
}

void describe_version(const InspectedModule& module, std::ostringstream& out)
{
    // A reading problem is reported in place of the resource, ahead of the check for none.
    if (!module.version_problem.empty()) {
        out << module.version_problem << '\n';
        return;
    }
    if (!module.version) {
        out << "version resource: none\n";
        return;
    }
    const VersionResource& version = *module.version;
    out << "version resource: file version " << version_text(version.file_version) << ", product version "
        << version_text(version.product_version);
    for (const auto& [language, code_page] : version.translations) {
        out << format(", language 0x%04X code page %u", language, code_page);
    }
    out << '\n';
    for (const auto& [key, value] : version.strings) out << "  " << key << ": " << value << '\n';
}

}  // namespace

InspectedModule inspect_module(std::span<const unsigned char> file)
{
    try {
        const emulated::PeImage image(file);
        // A symbol that is not exported yields address 0.
        const auto export_address = [&](std::string_view symbol) -> Address {
            const std::optional<emulated::Rva> at = image.export_rva(symbol);
            return at ? Address(image.preferred_base()) + *at : 0;
        };
        ModuleDescription description =
            read_module(LaidOutImage(image), export_address("Linkage"), export_address("ImportTable"));
        InspectedModule module = {
            .image_base = image.preferred_base(),
            .subsystem = image.subsystem(),
            .time_stamp = image.time_stamp(),
            .checksum = image.checksum(),
            .computed_checksum = emulated::image_checksum(file),
            .linkage = std::move(description.linkage),
            .gauges = std::move(description.gauges),
            .imports = imported_dlls(image),
            .resources = resources(image),
            .record_sections = {},
            .read_only_records = {},
        };
        // Found as FindResource finds it, in the language the process takes.
        if (const std::optional<emulated::ResourceData> version = image.resource(win32::resource_type_version, 1)) {
            // A malformed version resource does not end the inspection; its reason is kept in
            // version_problem instead.
            try {
                module.version = read_version_resource(image.bytes().subspan(version->start, version->size));
            } catch (const InspectError& error) {
                module.version_problem = error.what();
            }
        }
        // Runs after the gauges have been moved into the module, since it walks module.gauges.
        place_records(image, module);
        return module;
    } catch (const DescriptorError& error) {
        refuse(error.what());
    } catch (const ModuleFault& error) {
        refuse(error.what());
    }
}

std::string describe(const InspectedModule& module)
{
    std::ostringstream out;
    if (module.linux_module) {
        out << "gauge module built for this machine (a shared library)\n";
    } else {
        out << format("32-bit Windows gauge module, preferred base 0x%08X\n", module.image_base);
        out << "header: " << subsystem_name(module.subsystem) << ", " << time_stamp_text(module.time_stamp)
            << format(", checksum 0x%08X", module.checksum);
        // A match prints as computed by Windows; a mismatch prints both values.
        if (module.checksum == module.computed_checksum) {
            out << " (as Windows computes it)\n";
        } else {
            out << format(", but Windows computes 0x%08X\n", module.computed_checksum);
        }
        describe_version(module, out);
    }
    out << format("Linkage: module id 0x%X, module version 0x%X, %u gauges\n", module.linkage.module_id,
                  module.linkage.module_version, static_cast<unsigned>(module.gauges.size()));
    out << "imports:";
    for (const std::string& dll : module.imports) out << ' ' << dll;
    out << '\n';
    // std::map orders the types by number. A resource counts once however many languages it has.
    std::map<std::uint32_t, int> counts;  // by type
    for (const InspectedResource& r : module.resources) ++counts[r.type];
    out << "resources:" << (counts.empty() ? " none" : "");
    const char* separator = " ";
    for (const auto& [type, count] : counts) {
        out << separator << count << " of type " << type_name(type);
        separator = ", ";
    }
    out << '\n';
    for (const InspectedResource& r : module.resources) {
        // Only resources with two or more languages get a line of their own.
        if (r.languages.size() < 2) continue;
        out << "  " << type_name(r.type) << ' ' << r.id << " in languages";
        for (std::size_t i = 0; i < r.languages.size(); ++i) out << (i ? ", " : " ") << format("0x%04X", r.languages[i]);
        out << '\n';
    }

    out << "descriptor records by section:\n";
    // Every record kind gets a line, printing none when no records of that kind were found.
    for (std::size_t kind = 0; kind < descriptor_record_kinds; ++kind) {
        out << "  " << record_kind_name(static_cast<DescriptorRecord::Kind>(kind)) << "s:";
        const auto& sections = module.record_sections[kind];
        if (sections.empty()) out << " none";
        for (const auto& [section, count] : sections) out << format(" %s (%zu)", section.c_str(), count);
        out << '\n';
    }
    for (const std::string& problem : module.read_only_records) out << "  read-only: " << problem << '\n';

    for (const GaugeDescription& gauge : module.gauges) {
        out << format("\ngauge %s: version %u, default width %u mm, service callback %s\n", gauge.name.c_str(),
                      gauge.version, gauge.default_width_mm, gauge.service ? "yes" : "none");
        out << "  elements:\n";
        for (const auto& [element, depth] : gauge.elements) {
            // Four spaces plus two per nesting level: depth 1 indents by 6.
            const std::string indent(4 + 2 * depth, ' ');
            out << indent << kind_name(element.kind);
            if (element.bitmap_id == frame::invisible_bitmap) {
                out << format(", no bitmap, at (%d, %d)", element.position.x, element.position.y);
            } else {
                out << format(", bitmap %u at (%d, %d)", element.bitmap_id, element.position.x, element.position.y);
            }
            // A pivot is printed only when it is not (0, 0).
            if (element.pivot.x != 0 || element.pivot.y != 0) {
                out << format(", pivot (%d, %d)", element.pivot.x, element.pivot.y);
            }
            out << format(", flags 0x%X", element.image_flags);
            for (std::size_t i = 0; i < element.sources.size(); ++i) {
                // callbacks may be shorter than sources, so a missing entry counts as no callback.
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
            // Only parent and child areas carry a box worth printing.
            if (area.kind == AreaKind::parent || area.kind == AreaKind::child) {
                out << format(", box %d %d %d %d", area.box.x, area.box.y, area.box.width, area.box.height);
            }
            if (area.cursor != cursor_none) out << format(", cursor %d", area.cursor);
            if (area.tooltip_id != 0) out << format(", tooltip %u", area.tooltip_id) << tooltip_name(area.tooltip_id);
            if (area.click_mask != 0) out << format(", clicks 0x%08X", area.click_mask);
            if (area.key_event != 0) out << format(", key event %u", area.key_event);
            if (area.function) out << ", mouse function";
            out << '\n';
        }
    }
    return out.str();
}

}  // namespace host
