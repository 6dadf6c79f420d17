/*
 * Wraps the host's mmap. Pages maps private anonymous memory, which comes zero-filled and with
 * MAP_NORESERVE reserves no swap, and advises huge pages for an image filled whole. MappedFile
 * maps a regular file read-only with MAP_POPULATE so it is read in at once. Each unmaps its own
 * range in its destructor; Pages can be moved or released, while MappedFile can be neither copied
 * nor moved.
 */
#include "host/emulated/pages.h"

#include "host/model/module_space.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace host::emulated {

Pages::Pages(std::size_t size, Use use) : size_(size)
{
    // A size of 0 maps nothing and leaves data null.
    if (size == 0) return;
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) throw ModuleFault("no host memory for " + std::to_string(size) + " bytes");
    data_ = static_cast<unsigned char*>(pages);
    // Only a hint: without large pages the image fills as before.
    if (use == Use::filled_whole) madvise(pages, size, MADV_HUGEPAGE);
}

Pages::~Pages()
{
    if (data_) munmap(data_, size_);
}

Pages::Pages(Pages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

Pages& Pages::operator=(Pages&& other) noexcept
{
    // Swapping hands this object's old pages to other, which unmaps them when it is destroyed.
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}

unsigned char* Pages::release()
{
    size_ = 0;
    return std::exchange(data_, nullptr);
}

MappedFile::MappedFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw ModuleFault(std::string("cannot be read (") + std::strerror(errno) + ")");
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        throw ModuleFault("cannot be read (not a file)");
    }
    size_ = static_cast<std::size_t>(status.st_size);
    if (size_ != 0) {
        void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
        if (mapped == MAP_FAILED) {
            // errno is saved before close, which may change it.
            const int error = errno;
            close(descriptor);
            throw ModuleFault(std::string("cannot be read (") + std::strerror(error) + ")");
        }
        data_ = static_cast<const unsigned char*>(mapped);
    }
    // The mapping stays valid after the descriptor is closed.
    close(descriptor);
}

MappedFile::~MappedFile()
{
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace host::emulated
