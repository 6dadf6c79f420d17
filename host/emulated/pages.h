#pragma once

// Memory from the operating system: a file mapped for reading, and
// zero-filled pages. Loading a module copies its whole file into its image
// (bitmaps are most of a module), so both come in large pieces rather than a
// fault per 4 KiB page; a heap or a stack gets its pages only as they are used.

#include <cstddef>
#include <span>
#include <string>

namespace host::emulated {

// Zero-filled, writable pages.
class Pages {
public:
    // Touched here and there (a heap, a stack), or filled whole at once (a
    // module's image), for which the system gives large pages where it can.
    enum class Use { sparse, filled_whole };

    Pages() = default;
    Pages(std::size_t size, Use use);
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

// A whole file, mapped for reading and read in at once. Throws ModuleFault with the path and why.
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
