#include "host/emulated/memory.h"

#include "host/model/module_space.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <utility>
#include <sys/mman.h>

namespace host::emulated {
namespace {

constexpr std::uint32_t memory_committed = 0x1000;
constexpr std::uint32_t memory_free = 0x10000;
constexpr std::uint32_t memory_image = 0x1000000;
constexpr std::uint32_t memory_private = 0x20000;
constexpr Address user_space_end = 0x7FFF0000;

// The protection bits without the modifiers (guard, no-cache, write-combine).
constexpr std::uint32_t protection_mask = 0xFF;

bool allows_write(std::uint32_t protection)
{
    return (protection & (page_read_write | page_write_copy | page_execute_read_write | page_execute_write_copy)) != 0;
}

}  // namespace

std::uint32_t emulator_rights(std::uint32_t protection)
{
    switch (protection & protection_mask) {
    case page_read_only:
        return UC_PROT_READ;
    case page_read_write:
    case page_write_copy:
        return UC_PROT_READ | UC_PROT_WRITE;
    case page_execute:
    case page_execute_read:
        return UC_PROT_READ | UC_PROT_EXEC;
    case page_execute_read_write:
    case page_execute_write_copy:
        return UC_PROT_ALL;
    default:
        return UC_PROT_NONE;
    }
}

Memory::~Memory()
{
    for (const Region& region : regions_) munmap(region.host, region.size);
}

std::span<unsigned char> Memory::map(Address base, std::uint32_t size, std::uint32_t protection, Kind kind)
{
    if (size % page_size != 0) throw ModuleFault("cannot map " + std::to_string(size) + " bytes at " + hex_address(base));
    return map(base, Pages(size, Pages::Use::sparse), protection, kind);
}

std::span<unsigned char> Memory::map(Address base, Pages pages, std::uint32_t protection, Kind kind)
{
    const std::size_t page_count = (pages.size() + page_size - 1) / page_size;
    return map(base, std::move(pages), protection, std::vector<std::uint32_t>(page_count, protection), kind);
}

std::span<unsigned char> Memory::map(Address base, Pages pages, std::uint32_t allocation_protection,
                                     const std::vector<std::uint32_t>& page_protection, Kind kind)
{
    const std::uint32_t size = static_cast<std::uint32_t>((pages.size() + page_size - 1) / page_size * page_size);
    if (base % page_size != 0 || size == 0 || !free(base, size) || page_protection.size() != size / page_size) {
        throw ModuleFault("cannot map " + std::to_string(size) + " bytes at " + hex_address(base));
    }
    for (std::size_t first = 0; first < page_protection.size();) {
        std::size_t end = first;
        while (end < page_protection.size() && page_protection[end] == page_protection[first]) ++end;
        const Address at = base + static_cast<Address>(first) * page_size;
        const std::uint32_t run = static_cast<std::uint32_t>(end - first) * page_size;
        if (uc_mem_map_ptr(engine_, at, run, emulator_rights(page_protection[first]), pages.data() + (at - base)) !=
            UC_ERR_OK) {
            throw ModuleFault("the emulator cannot map " + hex_address(at));
        }
        first = end;
    }
    unsigned char* host = pages.release();
    const Region region = {
        .base = base,
        .size = size,
        .host = static_cast<unsigned char*>(host),
        .kind = kind,
        .allocation_protection = allocation_protection,
        .page_protection = page_protection,
    };
    regions_.insert(std::upper_bound(regions_.begin(), regions_.end(), base,
                                     [](Address at, const Region& r) { return at < r.base; }),
                    region);
    return {region.host, size};
}

bool Memory::free(Address base, std::uint64_t size) const
{
    return std::none_of(regions_.begin(), regions_.end(), [&](const Region& r) {
        return base < std::uint64_t(r.base) + r.size && r.base < base + size;
    });
}

const Memory::Region* Memory::region_of(Address at) const
{
    for (const Region& r : regions_) {
        if (at >= r.base && at - r.base < r.size) return &r;
    }
    return nullptr;
}

Memory::Region* Memory::region_of(Address at)
{
    return const_cast<Region*>(std::as_const(*this).region_of(at));
}

const unsigned char* Memory::bytes(Address at, std::size_t size) const
{
    const Region* r = region_of(at);
    if (!r || size > r->size - (at - r->base)) return nullptr;
    return r->host + (at - r->base);
}

unsigned char* Memory::bytes(Address at, std::size_t size)
{
    return const_cast<unsigned char*>(std::as_const(*this).bytes(at, size));
}

std::span<const unsigned char> Memory::bytes_from(Address at) const
{
    const Region* r = region_of(at);
    if (!r) return {};
    return {r->host + (at - r->base), r->size - (at - r->base)};
}

std::span<unsigned char> Memory::bytes_from(Address at)
{
    Region* r = region_of(at);
    if (!r) return {};
    return {r->host + (at - r->base), r->size - (at - r->base)};
}

unsigned char* Memory::writable_bytes(Address at, std::size_t size)
{
    Region* r = region_of(at);
    if (!r || size > r->size - (at - r->base)) return nullptr;
    const std::size_t first = (at - r->base) / page_size;
    const std::size_t last = size == 0 ? first : (at - r->base + size - 1) / page_size;
    for (std::size_t page = first; page <= last; ++page) {
        if (!allows_write(r->page_protection[page])) return nullptr;
    }
    return r->host + (at - r->base);
}

bool Memory::protect(Address at, std::uint32_t size, std::uint32_t protection, std::uint32_t& old)
{
    Region* r = region_of(at);
    if (!r || size == 0 || size > r->size - (at - r->base)) return false;
    const Address first = (at - r->base) / page_size;
    const Address end = (at - r->base + size + page_size - 1) / page_size;
    old = r->page_protection[first];
    std::fill(r->page_protection.begin() + first, r->page_protection.begin() + end, protection);
    uc_mem_protect(engine_, r->base + first * page_size, (end - first) * page_size, emulator_rights(protection));
    return true;
}

MemoryInfo Memory::query(Address at) const
{
    const Address page = at & ~(page_size - 1);
    const Region* r = region_of(at);
    if (!r) {
        Address next = user_space_end;
        for (const Region& other : regions_) {
            if (other.base > page) next = std::min(next, other.base);
        }
        return {.base = page, .size = next > page ? next - page : page_size, .state = memory_free,
                .protection = page_no_access};
    }
    std::size_t index = (page - r->base) / page_size;
    const std::uint32_t protection = r->page_protection[index];
    std::size_t end = index;
    while (end < r->page_protection.size() && r->page_protection[end] == protection) ++end;
    return {
        .base = page,
        .allocation_base = r->base,
        .allocation_protection = r->allocation_protection,
        .size = static_cast<std::uint32_t>((end - index) * page_size),
        .state = memory_committed,
        .protection = protection,
        .type = r->kind == Kind::image ? memory_image : memory_private,
    };
}

}  // namespace host::emulated
