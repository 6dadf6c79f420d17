#pragma once

// Files on disk as the tests set them up and check them: whole, as bytes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// The file's text, "" if there is none.
inline std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file made anew with that text, its folders first.
inline void write_file(const std::filesystem::path& path, std::string_view text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
