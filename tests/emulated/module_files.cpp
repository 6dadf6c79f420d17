/*
 * Reads and patches 32-bit PE images held as byte vectors, so tests can make damaged or moved
 * copies of modules. Lookups start at pe_header, reach the data directories, and turn an RVA into
 * a file offset through the section that holds its raw data. All access is little-endian through
 * get_u16 and put_u16, whose at() calls throw std::out_of_range on a truncated file.
 */
#include "tests/emulated/module_files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

// The optional header follows the 4-byte signature and 20-byte file header; ImageBase at 28 and
// directories at 96 fit only the 32-bit optional header.
constexpr std::size_t optional_header = 24;  // from the PE signature
constexpr std::size_t image_base_field = optional_header + 28;
constexpr std::size_t data_directories = optional_header + 96;
constexpr std::uint32_t export_directory = 0;
constexpr std::uint32_t import_directory = 1;
constexpr std::uint32_t relocation_directory = 5;

// Section headers follow the optional header, whose size is the u16 at pe+20; each has 40 bytes,
// with VirtualAddress at 12, SizeOfRawData at 16 and PointerToRawData at 20. An RVA past a
// section's raw data throws.
std::size_t file_offset(const std::vector<unsigned char>& file, std::uint32_t rva)
{
    const std::size_t pe = pe_header(file);
    const std::size_t sections = pe + optional_header + get_u16(file, pe + 20);
    for (std::size_t i = 0; i < get_u16(file, pe + 6); ++i) {
        const std::size_t header = sections + 40 * i;
        const std::uint32_t start = get_u32(file, header + 12), raw_size = get_u32(file, header + 16);
        // Example: start 0x1000, raw data at 0x400, RVA 0x1234 gives offset 0x634.
        if (rva >= start && rva - start < raw_size) return get_u32(file, header + 20) + (rva - start);
    }
    throw std::runtime_error("no file data at RVA " + std::to_string(rva));
}

// Each entry is an RVA then a size; only the RVA is returned.
std::uint32_t directory(const std::vector<unsigned char>& file, std::uint32_t index)
{
    return get_u32(file, pe_header(file) + data_directories + 8 * index);
}

}  // namespace

std::string windows_module(const std::string& name)
{
    return std::string(GAUGE_WINDOWS_MODULE_DIR) + "/" + name + ".gau";
}

std::vector<unsigned char> file_bytes(const std::string& path)
{
    // One read of the whole file: byte by byte takes seconds under the sanitizers.
    std::ifstream in(path, std::ios::binary);
    const std::uintmax_t size = std::filesystem::file_size(path);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return bytes;
}

std::uint16_t get_u16(const std::vector<unsigned char>& file, std::size_t at)
{
    return static_cast<std::uint16_t>(file.at(at) | file.at(at + 1) << 8);
}

void put_u16(std::vector<unsigned char>& file, std::size_t at, std::uint16_t value)
{
    file.at(at) = static_cast<unsigned char>(value);
    file.at(at + 1) = static_cast<unsigned char>(value >> 8);
}

std::uint32_t get_u32(const std::vector<unsigned char>& file, std::size_t at)
{
    return get_u16(file, at) | std::uint32_t(get_u16(file, at + 2)) << 16;
}

void put_u32(std::vector<unsigned char>& file, std::size_t at, std::uint32_t value)
{
    put_u16(file, at, static_cast<std::uint16_t>(value));
    put_u16(file, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::size_t pe_header(const std::vector<unsigned char>& file)
{
    return get_u32(file, 0x3C);
}

std::size_t first_import_lookup(const std::vector<unsigned char>& file)
{
    const std::size_t descriptor = file_offset(file, directory(file, import_directory));
    // A descriptor's first field is its import lookup table's RVA.
    return file_offset(file, get_u32(file, descriptor));
}

std::size_t first_relocation_block(const std::vector<unsigned char>& file)
{
    return file_offset(file, directory(file, relocation_directory));
}

std::size_t first_export_address(const std::vector<unsigned char>& file)
{
    const std::size_t exports = file_offset(file, directory(file, export_directory));
    // Field 28 of the export directory is the RVA of the address table.
    return file_offset(file, get_u32(file, exports + 28));
}

std::uint32_t preferred_base(const std::vector<unsigned char>& file)
{
    return get_u32(file, pe_header(file) + image_base_field);
}

std::vector<unsigned char> rebased_file(std::vector<unsigned char> file, std::uint32_t base)
{
    // Unsigned wraparound lets a lower base work too: the sum mod 2^32 still lands right.
    const std::uint32_t delta = base - preferred_base(file);
    const std::uint32_t size = get_u32(file, pe_header(file) + data_directories + 8 * relocation_directory + 4);
    const std::size_t start = first_relocation_block(file);
    // A block's size counts its 8-byte header, so adding it reaches the next block.
    for (std::size_t block = start; block < start + size;) {
        const std::uint32_t page = get_u32(file, block), block_size = get_u32(file, block + 4);
        for (std::size_t entry = block + 8; entry < block + block_size; entry += 2) {
            const std::uint16_t word = get_u16(file, entry);
            // Only type 3, a whole 32-bit address, is patched; e.g. word 0x3010 moves the u32 at
            // page + 0x10.
            if (word >> 12 != 3) continue;
            const std::size_t at = file_offset(file, page + (word & 0xFFF));
            put_u32(file, at, get_u32(file, at) + delta);
        }
        block += block_size;
    }
    put_u32(file, pe_header(file) + image_base_field, base);
    return file;
}

TemporaryFile::TemporaryFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    // mkdtemp fills in XXXXXX in place, leaving the created folder's path in pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "emulated_tests_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    path_ = folder_ / name;
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TemporaryFile::~TemporaryFile()
{
    // Failures are ignored rather than thrown from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
