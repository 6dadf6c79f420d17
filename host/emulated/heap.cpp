#include "host/emulated/heap.h"

namespace host::emulated {
namespace {

constexpr std::uint32_t alignment = 16;

}  // namespace

Heap::Heap(Address start, std::uint32_t size)
{
    free_[start] = size;
}

std::optional<Address> Heap::allocate(std::uint32_t size)
{
    if (size > 0xFFFFFFFF - alignment) return std::nullopt;
    const std::uint32_t length = size == 0 ? alignment : (size + alignment - 1) / alignment * alignment;
    for (auto run = free_.begin(); run != free_.end(); ++run) {
        if (run->second < length) continue;
        const Address at = run->first;
        const std::uint32_t left = run->second - length;
        free_.erase(run);
        if (left != 0) free_[at + length] = left;
        used_[at] = {length, size};
        return at;
    }
    return std::nullopt;
}

bool Heap::release(Address at)
{
    const auto block = used_.find(at);
    if (block == used_.end()) return false;
    Address start = at;
    std::uint32_t length = block->second.length;
    used_.erase(block);

    auto after = free_.find(start + length);
    if (after != free_.end()) {
        length += after->second;
        free_.erase(after);
    }
    auto before = free_.lower_bound(start);
    if (before != free_.begin()) {
        --before;
        if (before->first + before->second == start) {
            start = before->first;
            length += before->second;
            free_.erase(before);
        }
    }
    free_[start] = length;
    return true;
}

std::optional<std::uint32_t> Heap::size_of(Address at) const
{
    const auto block = used_.find(at);
    if (block == used_.end()) return std::nullopt;
    return block->second.size;
}

}  // namespace host::emulated
