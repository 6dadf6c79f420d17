#pragma once

// Memory from the operating system a page at a time: a file mapped for
// reading, and zero-filled pages. Pages are touched only when used, so a
// large module image costs no time for the parts nothing reads (a module's
// bitmaps are most of it).

#include <cstddef>
#include <span>
#include <string>

namespace host::emulated {

// Zero-filled, writable pages.
class Pages {
public:
    Pages() = default;
    explicit Pages(std::size_t size);
    ~Pages();
    Pages(Pages&& other) noexcept;
    Pages& operator=(Pages&& other) noexcept;
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Gives up the pages, which the caller then unmaps.
    unsigned char* release();

private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// A whole file, mapped for reading. Throws ModuleFault with the path and why.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const unsigned char> bytes() const { return {data_, size_}; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace host::emulated
