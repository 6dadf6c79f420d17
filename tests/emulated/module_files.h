#pragma once

// The cross-built .gau files as the emulator's tests use them: where they
// are, their bytes, and the few header fields the tests patch to make
// damaged or moved copies.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The cross build's module of that name ("Tolvane").
std::string windows_module(const std::string& name);

std::vector<unsigned char> file_bytes(const std::string& path);

std::uint16_t get_u16(const std::vector<unsigned char>& file, std::size_t at);
void put_u16(std::vector<unsigned char>& file, std::size_t at, std::uint16_t value);
std::uint32_t get_u32(const std::vector<unsigned char>& file, std::size_t at);
void put_u32(std::vector<unsigned char>& file, std::size_t at, std::uint32_t value);

// File offsets: of the PE signature, of the first import lookup entry, of
// the first relocation block (its page field), of the first entry of the
// export address table.
std::size_t pe_header(const std::vector<unsigned char>& file);
std::size_t first_import_lookup(const std::vector<unsigned char>& file);
std::size_t first_relocation_block(const std::vector<unsigned char>& file);
std::size_t first_export_address(const std::vector<unsigned char>& file);

std::uint32_t preferred_base(const std::vector<unsigned char>& file);

// The file as the linker would have made it for `base`: its image base
// changed and every relocated address moved with it.
std::vector<unsigned char> rebased_file(std::vector<unsigned char> file, std::uint32_t base);

// A file in a folder of its own, removed with it.
class TemporaryFile {
public:
    TemporaryFile(const std::string& name, const std::vector<unsigned char>& bytes);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};
