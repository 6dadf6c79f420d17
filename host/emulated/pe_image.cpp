/*
 * Parses a 32-bit i386 PE DLL from its file bytes and lays it out as an image in fresh zero-filled
 * pages. pe_header checks the signatures; read_headers checks machine, magic, DLL flag and sizes,
 * allocates the image and copies the headers and each section to its RVA; the constructor then
 * hands each present data directory to its reader. Every reader goes through holds, u16, u32 and
 * text, which throw ModuleFault through refuse, so a bad file stops loading with a reason. The
 * results are lists of imports, exports, relocation targets, TLS details and resources, searched
 * by export_rva, in_code and resource.
 */
#include "host/emulated/pe_image.h"

#include "host/model/module_space.h"
#include "win32/caller.h"
#include "win32/environment.h"

#include <algorithm>
#include <cstring>
#include <ranges>

namespace host::emulated {
namespace {

// --- File format numbers ----------------------------------------------------

constexpr std::size_t dos_header_size = 64;
// Where the DOS header keeps the file offset of the PE signature.
constexpr std::size_t pe_offset_field = 0x3C;
constexpr std::size_t file_header_size = 24;  // signature and COFF header
constexpr std::size_t section_header_size = 40;
// The data directory count sits at 92 within these 96 bytes, and the 8-byte directory entries
// follow them.
constexpr std::size_t pe32_fields_size = 96;  // optional header up to the data directories
// Fields from the start of the optional header.
constexpr std::size_t checksum_offset = 64;
constexpr std::size_t subsystem_offset = 68;

constexpr std::uint16_t machine_i386 = 0x14C;
constexpr std::uint16_t magic_pe32 = 0x10B;
constexpr std::uint16_t magic_pe32_plus = 0x20B;
constexpr std::uint16_t file_relocations_stripped = 0x0001;
constexpr std::uint16_t file_dll = 0x2000;

constexpr std::uint32_t section_code = 0x00000020;
constexpr std::uint32_t section_execute = 0x20000000;
constexpr std::uint32_t section_write = 0x80000000;

enum Directory : std::uint32_t {
    export_directory = 0,
    import_directory = 1,
    resource_directory = 2,
    relocation_directory = 5,
    tls_directory = 9,
};

// The high bit of an import lookup entry marks an import by ordinal; otherwise the entry is the
// RVA of a 2-byte hint followed by the name.
constexpr std::uint32_t import_by_ordinal = 0x80000000;
constexpr std::uint16_t relocation_padding = 0;
// A relocation word's top 4 bits hold its type: 0 pads a block, 3 patches a 32-bit address.
constexpr std::uint16_t relocation_high_low = 3;
// The high bit of a resource entry's target marks a subdirectory, and of its key a name rather
// than a number; the low 31 bits are an offset within the tree.
constexpr std::uint32_t resource_subdirectory = 0x80000000;
constexpr std::uint32_t resource_named = 0x80000000;

// Limits that keep a hostile file from making the loader work without end.
constexpr std::size_t most_sections = 96;
constexpr std::uint32_t largest_image = 0x04000000;
constexpr std::size_t longest_name = 256;
constexpr std::size_t most_imports = 10000;
constexpr std::size_t most_resource_entries = 10000;  // directory entries read, at all levels

// Resource types that Windows names by text rather than number.
struct NamedResourceType {
    std::uint32_t type;
    std::u16string_view name;
};
// Only these named types are recognised; a resource type with any other name is left out.
constexpr NamedResourceType named_resource_types[] = {
    {win32::resource_type_wave, u"WAVE"},
};

// Only a to z are changed, so names compare without regard to ASCII case.
char ascii_upper(char16_t c)
{
    return static_cast<char>(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
}

// The offset of the PE signature, with room after it for the headers up to
// the data directories.
std::size_t pe_header(std::span<const unsigned char> file)
{
    if (file.size() < dos_header_size || file[0] != 'M' || file[1] != 'Z') {
        throw ModuleFault("not a Windows DLL (no MZ signature)");
    }
    const std::size_t pe = file_u32(file, pe_offset_field);
    // pe is checked against the size before subtracting so the test cannot wrap; passing it means
    // the signature, COFF header and the 96 fixed optional header bytes lie in the file.
    if (pe > file.size() || file.size() - pe < file_header_size + pe32_fields_size) {
        throw ModuleFault("the PE header lies outside the file");
    }
    if (std::memcmp(&file[pe], "PE\0\0", 4) != 0) throw ModuleFault("not a Windows DLL (no PE signature)");
    return pe;
}

}  // namespace

// Reads in host byte order with memcpy, so any alignment works; there is no bounds check, so
// callers must have checked at first.
std::uint16_t file_u16(std::span<const unsigned char> file, std::size_t at)
{
    std::uint16_t value;
    std::memcpy(&value, &file[at], 2);
    return value;
}

std::uint32_t file_u32(std::span<const unsigned char> file, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &file[at], 4);
    return value;
}

std::size_t checksum_field(std::span<const unsigned char> file)
{
    const std::size_t optional = pe_header(file) + file_header_size;
    // Only PE32 is accepted, so the checksum sits at one fixed offset.
    if (file_u16(file, optional) != magic_pe32) throw ModuleFault("not a PE32 image");
    return optional + checksum_offset;
}

std::uint32_t image_checksum(std::span<const unsigned char> file)
{
    const std::size_t field = checksum_field(file);
    auto byte = [&](std::size_t at) -> std::uint32_t {
        // Bytes past the end and the 4 bytes of the checksum field count as zero, so an odd-sized
        // file ends with a zero high byte.
        return at < file.size() && (at < field || at >= field + 4) ? file[at] : 0;
    };
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < file.size(); at += 2) {
        // Each 16-bit little-endian word is added and the carry folded back in: 0xFFFF plus 0x0002
        // gives 0x10001, which folds to 0x0002.
        sum += byte(at) | byte(at + 1) << 8;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    // The file's length is added to the 16-bit sum last, without folding.
    return sum + static_cast<std::uint32_t>(file.size());
}

// Never returns, so code after a refuse call runs only when the check passed.
void PeImage::refuse(const std::string& reason) const
{
    throw ModuleFault(reason);
}

PeImage::PeImage(std::span<const unsigned char> file)
{
    read_headers(file);

    static constexpr struct {
        Directory index;
        const char* name;
        void (PeImage::*read)(Rva, std::uint32_t);
    } directories[] = {
        {import_directory, "import directory", &PeImage::read_imports},
        {export_directory, "export directory", &PeImage::read_exports},
        {relocation_directory, "relocation directory", &PeImage::read_relocations},
        {tls_directory, "thread-local storage directory", &PeImage::read_tls},
        {resource_directory, "resource directory", &PeImage::read_resources},
    };
    for (const auto& d : directories) {
        // A directory is skipped when the header lists fewer entries than its index or its RVA is
        // 0; otherwise its whole range must lie in the image before its reader runs.
        if (d.index >= directories_.size() || directories_[d.index].at == 0) continue;
        const auto [at, size] = directories_[d.index];
        if (!holds(at, size)) refuse(std::string("the ") + d.name + " lies outside the image");
        (this->*d.read)(at, size);
    }
}

void PeImage::read_headers(std::span<const unsigned char> file)
{
    const std::size_t pe = pe_header(file);
    // Offsets from the signature: machine at 4, section count at 6, time stamp at 8, optional
    // header size at 20 and characteristics at 22.
    const std::uint16_t machine = file_u16(file, pe + 4);
    if (machine != machine_i386) refuse("built for machine " + hex_address(machine) + ", not i386");
    const std::uint16_t section_count = file_u16(file, pe + 6);
    time_stamp_ = file_u32(file, pe + 8);
    const std::uint16_t optional_size = file_u16(file, pe + 20);
    const std::uint16_t characteristics = file_u16(file, pe + 22);

    const std::size_t optional = pe + file_header_size;
    const std::uint16_t magic = file_u16(file, optional);
    if (magic == magic_pe32_plus) refuse("a 64-bit (PE32+) image, not PE32");
    if (magic != magic_pe32) refuse("unknown optional header magic " + hex_address(magic));
    if (optional_size < pe32_fields_size) refuse("the optional header is too short");
    if (!(characteristics & file_dll)) refuse("not a DLL (an executable)");
    relocations_stripped_ = characteristics & file_relocations_stripped;

    // Optional header offsets: entry point at 16, image base at 28, image size at 56 and headers
    // size at 60.
    entry_point_ = file_u32(file, optional + 16);
    preferred_base_ = file_u32(file, optional + 28);
    checksum_ = file_u32(file, optional + checksum_offset);
    subsystem_ = file_u16(file, optional + subsystem_offset);
    const std::uint32_t image_size = file_u32(file, optional + 56);
    const std::uint32_t headers_size = file_u32(file, optional + 60);
    // An image base such as 0x10000000 passes; 0x10001000 is refused.
    if (preferred_base_ % 0x10000 != 0) {
        refuse("image base " + hex_address(preferred_base_) + " is not a multiple of 64 KiB");
    }
    if (image_size == 0 || image_size > largest_image) {
        refuse("image size " + hex_address(image_size) + " is out of range");
    }
    if (headers_size > image_size || headers_size > file.size()) refuse("the headers run past the image or the file");
    // Pages are zero-filled, so every part of the image not copied below, such as the gaps between
    // sections, reads as zero.
    pages_ = Pages(image_size, Pages::Use::filled_whole);
    image_ = {pages_.data(), pages_.size()};

    // The count is capped by the room in the optional header: an optional header of 224 bytes
    // holds (224 - 96) / 8 = 16 entries whatever the declared count.
    const std::size_t directory_count = std::min<std::size_t>(file_u32(file, optional + 92),
                                                              (optional_size - pe32_fields_size) / 8);
    for (std::size_t i = 0; i < directory_count; ++i) {
        const std::size_t entry = optional + pe32_fields_size + 8 * i;
        if (entry + 8 > file.size()) refuse("the data directories are cut short");
        directories_.push_back({file_u32(file, entry), file_u32(file, entry + 4)});
    }
    // headers_size was checked against both the image and the file above, so this copy stays in
    // bounds.
    std::memcpy(image_.data(), file.data(), headers_size);

    if (section_count == 0 || section_count > most_sections) refuse(std::to_string(section_count) + " sections");
    const std::size_t table = optional + optional_size;
    if (table > file.size() || (file.size() - table) / section_header_size < section_count) {
        refuse("the section table is cut short");
    }
    for (std::size_t i = 0; i < section_count; ++i) {
        const std::size_t at = table + i * section_header_size;
        const char* raw_name = reinterpret_cast<const char*>(&file[at]);
        // A section name fills up to 8 bytes and needs no terminator.
        ImageSection section = {
            .name = std::string(raw_name, strnlen(raw_name, 8)),
            .start = file_u32(file, at + 12),
        };
        const std::uint32_t virtual_size = file_u32(file, at + 8);
        const std::uint32_t raw_size = file_u32(file, at + 16);
        const std::uint32_t raw_offset = file_u32(file, at + 20);
        const std::uint32_t flags = file_u32(file, at + 36);
        // A virtual size of 0 falls back to the raw size.
        section.size = virtual_size != 0 ? virtual_size : raw_size;
        section.executable = flags & (section_code | section_execute);
        section.writable = flags & section_write;
        if (!holds(section.start, section.size)) refuse("section " + section.name + " lies outside the image");
        // Only raw data up to the section's size is copied; a section larger than its raw data
        // keeps zeros after it.
        const std::uint32_t copied = std::min(raw_size, section.size);
        if (copied != 0) {
            if (raw_offset > file.size() || copied > file.size() - raw_offset) {
                refuse("section " + section.name + " is cut short: its data at " + hex_address(raw_offset) +
                       " runs past the end of the " + std::to_string(file.size()) + "-byte file");
            }
            std::memcpy(&image_[section.start], &file[raw_offset], copied);
        }
        sections_.push_back(std::move(section));
    }

    // An entry point of 0 means none; any other must fall inside a section marked as code or
    // executable.
    if (entry_point_ != 0 && !in_code(entry_point_)) {
        refuse("the entry point " + hex_address(entry_point_) + " lies outside the image's code");
    }
}

std::uint16_t PeImage::u16(Rva at, const char* what) const
{
    if (!holds(at, 2)) refuse(std::string(what) + " lies outside the image");
    std::uint16_t value;
    std::memcpy(&value, &image_[at], 2);
    return value;
}

std::uint32_t PeImage::u32(Rva at, const char* what) const
{
    if (!holds(at, 4)) refuse(std::string(what) + " lies outside the image");
    std::uint32_t value;
    std::memcpy(&value, &image_[at], 4);
    return value;
}

std::string PeImage::text(Rva at, const char* what) const
{
    if (at >= image_.size()) refuse(std::string(what) + " lies outside the image");
    const char* start = reinterpret_cast<const char*>(&image_[at]);
    // Scans at most 257 bytes, or up to the image's end if nearer, so a name longer than 256
    // characters or one the image ends before terminating is refused: at size - 3 with "abc" and
    // no NUL, length 3 reaches the end.
    const std::size_t length = strnlen(start, std::min<std::size_t>(longest_name + 1, image_.size() - at));
    if (length > longest_name || at + length == image_.size()) refuse(std::string(what) + " has no end");
    return std::string(start, length);
}

void PeImage::read_imports(Rva directory, std::uint32_t)
{
    // Each 20-byte descriptor holds the lookup table RVA at 0, the DLL name at 12 and the address
    // table at 16; one with no name and no address table ends the list.
    for (Rva descriptor = directory;; descriptor += 20) {
        const Rva names = u32(descriptor, "an import descriptor");
        const Rva dll_name = u32(descriptor + 12, "an import descriptor");
        const Rva slots = u32(descriptor + 16, "an import descriptor");
        if (dll_name == 0 && slots == 0) return;
        const std::string dll = text(dll_name, "an imported DLL's name");
        // Without a lookup table the names are read from the address table itself.
        const Rva lookup = names != 0 ? names : slots;
        for (std::uint32_t i = 0;; ++i) {
            const std::uint32_t entry = u32(lookup + 4 * i, "an import lookup table");
            if (entry == 0) break;
            if (entry & import_by_ordinal) {
                refuse("imports " + dll + " by ordinal " + std::to_string(entry & 0xFFFF) +
                       "; only imports by name are supported");
            }
            const Rva slot = slots + 4 * i;
            if (!holds(slot, 4)) refuse("the import address table of " + dll + " lies outside the image");
            if (imports_.size() == most_imports) refuse("more than " + std::to_string(most_imports) + " imports");
            // entry + 2 skips the 2-byte hint before the name.
            imports_.push_back({.dll = dll, .name = text(entry + 2, "an imported function's name"), .slot = slot});
        }
    }
}

void PeImage::read_exports(Rva directory, std::uint32_t size)
{
    // Export directory fields: function count at 20, name count at 24, and RVAs of the address,
    // name and ordinal tables at 28, 32 and 36.
    const std::uint32_t function_count = u32(directory + 20, "the export directory");
    const std::uint32_t name_count = u32(directory + 24, "the export directory");
    const Rva functions = u32(directory + 28, "the export directory");
    const Rva names = u32(directory + 32, "the export directory");
    const Rva ordinals = u32(directory + 36, "the export directory");
    // The sizes are computed in 64 bits so a huge name count cannot wrap into a small range.
    if (!holds(names, 4ull * name_count) || !holds(ordinals, 2ull * name_count)) {
        refuse("the export name tables lie outside the image");
    }
    // Only exports with a name are recorded; an export reachable only by ordinal is left out.
    for (std::uint32_t i = 0; i < name_count; ++i) {
        const std::string symbol = text(u32(names + 4 * i, "the export name table"), "an export's name");
        const std::uint16_t index = u16(ordinals + 2 * i, "the export ordinal table");
        if (index >= function_count) refuse("export " + symbol + " has no address");
        const Rva at = u32(functions + 4 * index, "the export address table");
        // A forwarded export names a function of another DLL instead.
        if (at >= directory && at - directory < size) continue;
        if (at >= image_.size()) refuse("export " + symbol + " at " + hex_address(at) + " lies outside the image");
        exports_.push_back({symbol, at});
    }
}

void PeImage::read_relocations(Rva directory, std::uint32_t size)
{
    // Each block starts with the RVA of its page and the block's size, including that 8-byte
    // header, then 2-byte entries.
    for (Rva block = directory; block + 8 <= directory + size;) {
        const Rva page = u32(block, "a relocation block");
        const std::uint32_t block_size = u32(block + 4, "a relocation block");
        // An odd size, one under 8 or one running past the directory would misalign or overrun the
        // walk, so each refuses the image.
        if (block_size < 8 || block_size % 2 != 0 || block_size > directory + size - block) {
            refuse("a relocation block at " + hex_address(block) + " has a bad size");
        }
        for (Rva entry = block + 8; entry < block + block_size; entry += 2) {
            const std::uint16_t word = u16(entry, "a relocation");
            const std::uint16_t type = word >> 12;
            if (type == relocation_padding) continue;
            if (type != relocation_high_low) refuse("relocation type " + std::to_string(type) + " is not for i386");
            // For example page 0x1000 with the word 0x3A24 is type 3 at 0x1A24; the 4 patched
            // bytes must lie in the image.
            const std::uint64_t target = std::uint64_t(page) + (word & 0xFFF);
            if (target > image_.size() || image_.size() - target < 4) {
                refuse("a relocation at " + hex_address(target) + " lies outside the image");
            }
            relocations_.push_back(static_cast<Rva>(target));
        }
        block += block_size;
    }
}

void PeImage::read_tls(Rva directory, std::uint32_t)
{
    auto relative = [&](std::uint32_t address, std::uint32_t size, const char* what) {
        // The TLS directory holds absolute addresses for the preferred base, so each is turned
        // into an RVA and checked to lie in the image.
        const Rva at = address - preferred_base_;
        if (address < preferred_base_ || !holds(at, size)) {
            refuse(std::string("the thread-local ") + what + " lies outside the image");
        }
        return at;
    };
    const std::uint32_t start = u32(directory, "the thread-local storage directory");
    const std::uint32_t end = u32(directory + 4, "the thread-local storage directory");
    const std::uint32_t index = u32(directory + 8, "the thread-local storage directory");
    const std::uint32_t callbacks = u32(directory + 12, "the thread-local storage directory");
    if (end < start) refuse("the thread-local data ends before it starts");
    // Data from 0x10003000 to 0x10003010 with base 0x10000000 becomes data_start 0x3000 and
    // data_end 0x3010; a callbacks address of 0 stays 0 for no callback list.
    tls_ = TlsDirectory{
        .data_start = relative(start, end - start, "data"),
        .data_end = relative(start, end - start, "data") + (end - start),
        .index = relative(index, 4, "index"),
        .callbacks = callbacks != 0 ? relative(callbacks, 4, "callback list") : 0,
        .zero_fill = u32(directory + 16, "the thread-local storage directory"),
    };
}

std::optional<Rva> PeImage::export_rva(std::string_view symbol) const
{
    for (const Export& e : exports_) {
        if (e.symbol == symbol) return e.at;
    }
    return std::nullopt;
}

bool PeImage::in_code(Rva at) const
{
    return std::any_of(sections_.begin(), sections_.end(), [&](const ImageSection& s) {
        // at - s.start is only taken when at is not below the start, so it cannot wrap.
        return s.executable && at >= s.start && at - s.start < s.size;
    });
}

// The resource tree has three levels (type, id, language) of directories:
// a 16-byte header with the counts of named and numbered entries, then
// 8-byte entries. Offsets inside the tree count from its start. Windows
// reads the tree only when a resource is looked for, so a malformed part of
// it holds nothing rather than refusing the file.
void PeImage::read_resources(Rva tree, std::uint32_t tree_size)
{
    // Reads a 4-byte value at an offset from the tree's start, refusing nothing: a value outside
    // the tree just gives false. The tree's whole range was checked to lie in the image before
    // this reader ran.
    auto word = [&](std::uint32_t offset, std::uint32_t& value) {
        if (offset > tree_size || tree_size - offset < 4) return false;
        std::memcpy(&value, &image_[tree + offset], 4);
        return true;
    };
    // Compares the counted UTF-16 string at offset, a 2-byte length then the characters, with
    // name, ignoring ASCII case; a different length or a string running past the tree gives false.
    auto named = [&](std::uint32_t offset, std::u16string_view name) {
        std::uint16_t length;
        if (offset > tree_size || tree_size - offset < 2) return false;
        std::memcpy(&length, &image_[tree + offset], 2);
        if (length != name.size() || (tree_size - offset - 2) / 2 < length) return false;
        for (std::size_t i = 0; i < length; ++i) {
            char16_t c;
            std::memcpy(&c, &image_[tree + offset + 2 + 2 * i], 2);
            if (ascii_upper(c) != ascii_upper(name[i])) return false;
        }
        return true;
    };
    // The type's number, or the number standing for its name; none for a
    // name that no resource of ours has.
    auto type_number = [&](std::uint32_t key) -> std::optional<std::uint32_t> {
        if (!(key & resource_named)) return key;
        for (const NamedResourceType& t : named_resource_types) {
            if (named(key & ~resource_named, t.name)) return t.type;
        }
        return std::nullopt;
    };
    // The entries (key, target) of the directory at `offset` that lie in
    // the tree, while the budget lasts.
    std::size_t entries_read = 0;
    auto entries = [&](std::uint32_t offset) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
        std::uint32_t counts;
        if (!word(offset + 12, counts)) return found;
        // The count word holds the named entries in its low 16 bits and the numbered ones in its
        // high 16 bits, and both kinds are read.
        const std::uint32_t count = (counts & 0xFFFF) + (counts >> 16);
        // entries_read is shared by every call, so the cap limits the whole walk rather than one
        // directory.
        for (std::uint32_t i = 0; i < count && entries_read < most_resource_entries; ++i, ++entries_read) {
            std::uint32_t key, target;
            if (!word(offset + 16 + 8 * i, key) || !word(offset + 20 + 8 * i, target)) break;
            found.emplace_back(key, target);
        }
        return found;
    };

    for (const auto& [type_key, ids] : entries(0)) {
        const std::optional<std::uint32_t> type = type_number(type_key);
        if (!type || !(ids & resource_subdirectory)) continue;
        for (const auto& [id, languages] : entries(ids & ~resource_subdirectory)) {
            // Resources named by text rather than number, and ids whose target is not a directory,
            // are skipped.
            if ((id & resource_named) || !(languages & resource_subdirectory)) continue;
            for (const auto& [language, data] : entries(languages & ~resource_subdirectory)) {
                std::uint32_t start, size;
                // A leaf must be a data entry with a 16-bit language whose RVA and size, its first
                // two words, lie in the image; start is an image RVA, not a tree offset.
                if (language > 0xFFFF || (data & resource_subdirectory) || !word(data, start) ||
                    !word(data + 4, size) || !holds(start, size)) {
                    continue;
                }
                resources_.push_back({*type, id, static_cast<std::uint16_t>(language), start, size});
            }
        }
    }
}

std::optional<ResourceData> PeImage::resource(std::uint32_t type, std::uint32_t id) const
{
    const auto wanted = [&](const ImageResource& r) { return r.type == type && r.id == (id & 0xFFFF); };
    std::vector<std::uint16_t> languages;
    for (const ImageResource& r : resources_) {
        if (wanted(r)) languages.push_back(r.language);
    }
    // The language is picked from those the matching resources offer, for the environment's user
    // interface language; with none picked, the loop below finds nothing.
    const std::optional<std::uint16_t> language =
        win32::resource_language(languages, win32::environment().ui_language);
    for (const ImageResource& r : resources_) {
        if (wanted(r) && r.language == language) return ResourceData{r.start, r.size};
    }
    return std::nullopt;
}

bool PeImage::has_resource_type(std::uint32_t type) const
{
    return std::ranges::any_of(resources_, [&](const ImageResource& r) { return r.type == type; });
}

}  // namespace host::emulated
