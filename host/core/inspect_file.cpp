// A module file on disk, of either kind: a 32-bit Windows module goes to the
// inspector in inspect.cpp; one built for this machine is read here. Such a
// shared library's records hold addresses that only the loader fills in, so
// it is loaded (its code is not called) and read where the loader put it;
// its sections come from the file's own headers.

#include "host/core/inspect.h"

#include "host/core/backends.h"

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

// Caps the file at 64 MiB (64 << 20 bytes). The size is checked after each 64 KiB chunk is read
// and the file is refused only once it grows past the cap, so a file of exactly 64 MiB passes.
constexpr std::size_t largest_file = 64u << 20;
// Kept as two literals so the hex escape ends after 7F and does not take in the letters that
// follow. Any file starting with these four bytes is read as ELF; every other file goes to the
// Windows inspector.
constexpr std::string_view elf_magic = "\x7F" "ELF";

// One section that takes up memory once loaded. place_records looks for the section that holds
// each descriptor record's whole span.
struct Section {
    std::string name;
    std::uint64_t start;  // address relative to the load base
    std::uint64_t size;
    // True only when SHF_WRITE is set and the section does not start inside a PT_GNU_RELRO
    // segment.
    bool writable;  // and not made read-only once relocated
};

struct LinuxFile {
    std::vector<Section> sections;
    std::vector<std::string> needed;  // the libraries it names, in order
};

// Every refusal in this file comes out as the InspectError that the header promises.
[[noreturn]] void refuse(const std::string& reason)
{
    throw InspectError(reason);
}

// A record of type T at `at` in the file, checked to lie inside it.
template <typename T> T at_offset(std::span<const unsigned char> file, std::uint64_t at)
{
    // Tested as two comparisons rather than as at + sizeof(T) > size, so an offset near 2^64 taken
    // from a corrupt header cannot wrap around and pass.
    if (at > file.size() || sizeof(T) > file.size() - at) refuse("the ELF headers reach past the file's end");
    T record;
    // Copied into a local because an offset in the file need not be aligned for T.
    std::memcpy(&record, file.data() + at, sizeof record);
    return record;
}

std::string text_at(std::span<const unsigned char> file, const Elf64_Shdr& table, std::uint64_t offset)
{
    // The name's offset must lie inside its table, and the table must lie inside the file. strnlen
    // then stops at the table's end, so a name with no terminator is cut off there and nothing
    // past it is read.
    if (offset >= table.sh_size || table.sh_offset > file.size() || table.sh_size > file.size() - table.sh_offset) {
        refuse("a name lies outside its string table");
    }
    const char* start = reinterpret_cast<const char*>(file.data() + table.sh_offset + offset);
    return std::string(start, strnlen(start, table.sh_size - offset));
}

LinuxFile read_linux_file(std::span<const unsigned char> file)
{
    const auto header = at_offset<Elf64_Ehdr>(file, 0);
    // Only a little-endian 64-bit x86 ET_DYN object passes. An executable or a 32-bit ELF is
    // refused here before anything is loaded.
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_machine != EM_X86_64 || header.e_type != ET_DYN) {
        refuse("not a 64-bit x86 shared library");
    }
    std::vector<Elf64_Shdr> headers;
    // Each header is read through at_offset, so a section header table that runs past the file's
    // end refuses the file.
    for (std::uint64_t i = 0; i < header.e_shnum; ++i) {
        headers.push_back(at_offset<Elf64_Shdr>(file, header.e_shoff + i * sizeof(Elf64_Shdr)));
    }
    if (header.e_shstrndx >= headers.size()) refuse("no section name table");

    // Holds the start and length of each PT_GNU_RELRO segment. The loader makes these ranges
    // read-only after relocation, so a section in one counts as read-only even when it is flagged
    // SHF_WRITE.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> relocated_read_only;
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        const auto segment = at_offset<Elf64_Phdr>(file, header.e_phoff + i * sizeof(Elf64_Phdr));
        if (segment.p_type == PT_GNU_RELRO) relocated_read_only.push_back({segment.p_vaddr, segment.p_memsz});
    }

    LinuxFile linux_file;
    for (const Elf64_Shdr& section : headers) {
        // A dynamic section's sh_link names the string table its DT_NEEDED offsets point into. The
        // walk stops at DT_NULL or at the section's end, whichever comes first.
        if (section.sh_type == SHT_DYNAMIC && section.sh_link < headers.size()) {
            for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
                const auto entry = at_offset<Elf64_Dyn>(file, section.sh_offset + at);
                if (entry.d_tag == DT_NULL) break;
                if (entry.d_tag == DT_NEEDED) {
                    linux_file.needed.push_back(text_at(file, headers[section.sh_link], entry.d_un.d_val));
                }
            }
        }
        // Sections without SHF_ALLOC, such as symbol or debug tables, are never mapped and get no
        // entry.
        if (!(section.sh_flags & SHF_ALLOC)) continue;
        const bool read_only_once_relocated =
            std::any_of(relocated_read_only.begin(), relocated_read_only.end(), [&](const auto& range) {
                // Only the section's start is tested. With RELRO at 0x3000 and a size of 0x1000, a
                // section at 0x3800 is read-only and one at 0x4000 is not.
                return section.sh_addr >= range.first && section.sh_addr < range.first + range.second;
            });
        linux_file.sections.push_back({text_at(file, headers[header.e_shstrndx], section.sh_name), section.sh_addr,
                                       section.sh_size, (section.sh_flags & SHF_WRITE) && !read_only_once_relocated});
    }
    return linux_file;
}

// Turns each record's address into an offset from the load base and looks for one section that
// holds the whole record. It counts the record under that section's name and adds a line to
// read_only_records when the section is absent or not writable.
void place_records(const LinuxFile& file, Address base, const frame::RecordLayout& layout, InspectedModule& module)
{
    for (const GaugeDescription& gauge : module.gauges) {
        for (const DescriptorRecord& record : descriptor_records(gauge, layout)) {
            const Address start = record.address - base;
            const auto section = std::find_if(file.sections.begin(), file.sections.end(), [&](const Section& s) {
                // With the base subtracted, a record at 0x4010 of size 0x20 fits .data at 0x4000
                // of size 0x100, since 0x4030 <= 0x4100.
                return start >= s.start && start + record.size <= s.start + s.size;
            });
            const bool found = section != file.sections.end();
            ++module.record_sections[record.kind][found ? section->name : "outside every section"];
            if (!found || !section->writable) {
                module.read_only_records.push_back(
                    "gauge " + gauge.name + ": its " + record_kind_name(record.kind) + " at " +
                    hex_address(record.address) + " lies in " +
                    (found ? "the read-only section " + section->name : "no section") +
                    ", where the host writes its fields");
            }
        }
    }
}

}  // namespace

// The headers are parsed from the bytes before the file is loaded, so a malformed file is refused
// without loading it. dladdr on the Linkage export then gives the base where the loader mapped the
// object.
InspectedModule inspect_linux_module(const std::string& path, std::span<const unsigned char> bytes)
{
    const LinuxFile file = read_linux_file(bytes);
    try {
        const std::unique_ptr<ModuleBackend> backend = load_native_module(path);
        const Address linkage = backend->export_address("Linkage");
        ModuleDescription description = read_module(*backend, linkage, backend->export_address("ImportTable"));
        Dl_info where = {};
        // dladdr returns zero when the address lies in no loaded object.
        if (!dladdr(reinterpret_cast<void*>(static_cast<std::uintptr_t>(linkage)), &where)) {
            refuse("the loader does not say where it put the module");
        }
        // The fields that belong only to Windows modules keep their defaults: no version and no
        // resources.
        InspectedModule module = {
            .linux_module = true,
            .image_base = 0,
            .linkage = std::move(description.linkage),
            .gauges = std::move(description.gauges),
            .imports = file.needed,
            .record_sections = {},
            .read_only_records = {},
        };
        place_records(file, reinterpret_cast<std::uintptr_t>(where.dli_fbase), backend->layout(), module);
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
    // The final short read sets failbit but still reports its bytes through gcount, and the second
    // test keeps them. A 100,000-byte file is read as 65,536 bytes and then 34,464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > largest_file) refuse("larger than " + std::to_string(largest_file >> 20) + " MiB");
    }
    // An empty file does not start with the magic and goes to the Windows inspector.
    if (std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).starts_with(elf_magic)) {
        return inspect_linux_module(std::filesystem::absolute(path).string(), bytes);
    }
    return inspect_module(bytes);
}

}  // namespace host
