#pragma once

// The memory of the emulated 32-bit process: regions of host memory mapped
// into the emulator at fixed addresses, so that the host reads and writes
// them with memcpy, each page with a Windows page protection that the
// emulator enforces and VirtualProtect and VirtualQuery see.

#include <cstddef>
#include "host/emulated/pages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct uc_struct;

namespace host::emulated {

// An address in the emulated process.
using Address = std::uint32_t;

constexpr std::uint32_t page_size = 0x1000;

// Windows page protections (PAGE_*).
enum Protection : std::uint32_t {
    page_no_access = 0x01,
    page_read_only = 0x02,
    page_read_write = 0x04,
    page_write_copy = 0x08,
    page_execute = 0x10,
    page_execute_read = 0x20,
    page_execute_read_write = 0x40,
    page_execute_write_copy = 0x80,
};

// What VirtualQuery reports about the pages around an address.
struct MemoryInfo {
    Address base;  // the first page of the run of pages alike
    Address allocation_base;
    std::uint32_t allocation_protection;
    std::uint32_t size;   // bytes in the run
    std::uint32_t state;  // MEM_COMMIT or MEM_FREE
    std::uint32_t protection;
    std::uint32_t type;  // MEM_IMAGE, MEM_PRIVATE, or 0 when free
};

class Memory {
public:
    enum class Kind { image, private_memory };

    explicit Memory(uc_struct* engine) : engine_(engine) {}
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    // Maps zero-filled pages; base and size are page multiples and the pages
    // must be free.
    std::span<unsigned char> map(Address base, std::uint32_t size, std::uint32_t protection, Kind kind);

    // Maps pages that already hold their bytes (a laid-out image), taking
    // them over; base is a page multiple and the pages must be free.
    std::span<unsigned char> map(Address base, Pages pages, std::uint32_t protection, Kind kind);
    // The same, each page with its own protection (one per page of
    // `pages`). The emulator gets one mapping per run of pages alike: it
    // would split a mapping whose pages are protected apart, at a cost that
    // grows with its size.
    std::span<unsigned char> map(Address base, Pages pages, std::uint32_t allocation_protection,
                                 const std::vector<std::uint32_t>& page_protection, Kind kind);

    // Whether no page of [base, base + size) is mapped.
    bool free(Address base, std::uint64_t size) const;

    // The host bytes of [at, at + size), or null when they are not all mapped.
    unsigned char* bytes(Address at, std::size_t size);
    const unsigned char* bytes(Address at, std::size_t size) const;
    // The mapped bytes from `at` to the end of its region; empty when unmapped.
    std::span<unsigned char> bytes_from(Address at);
    std::span<const unsigned char> bytes_from(Address at) const;
    // The bytes, when all of them are mapped and writable by the module.
    unsigned char* writable_bytes(Address at, std::size_t size);

    // Sets the protection of the pages of [at, at + size), which must lie in
    // one region; false when they do not. `old` gets the first page's.
    bool protect(Address at, std::uint32_t size, std::uint32_t protection, std::uint32_t& old);
    MemoryInfo query(Address at) const;

private:
    struct Region {
        Address base;
        std::uint32_t size;
        unsigned char* host;
        Kind kind;
        std::uint32_t allocation_protection;
        std::vector<std::uint32_t> page_protection;
    };

    const Region* region_of(Address at) const;
    Region* region_of(Address at);

    uc_struct* engine_;
    std::vector<Region> regions_;  // in address order
};

// The emulator's access rights for a Windows protection.
std::uint32_t emulator_rights(std::uint32_t protection);

}  // namespace host::emulated
