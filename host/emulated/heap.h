#pragma once

// The process heap of the emulated process: blocks handed out from one
// region of its memory, for the C runtime's malloc family, our Windows
// functions and the host's texts and buffers. Only the bookkeeping lives
// here; the bytes are the region's.

#include "host/emulated/memory.h"

#include <cstdint>
#include <map>
#include <optional>

namespace host::emulated {

class Heap {
public:
    Heap(Address start, std::uint32_t size);

    // A block of at least `size` bytes, 16-byte aligned (a size of 0 still
    // gets a block of its own); nullopt when no free run is long enough.
    std::optional<Address> allocate(std::uint32_t size);
    // False when `at` is not the start of a live block.
    bool release(Address at);
    // The size asked for when the block at `at` was allocated.
    std::optional<std::uint32_t> size_of(Address at) const;

private:
    struct Block {
        std::uint32_t length;  // what the block takes, rounded up
        std::uint32_t size;    // what was asked for
    };

    std::map<Address, std::uint32_t> free_;  // start -> length, neighbours merged
    std::map<Address, Block> used_;
};

}  // namespace host::emulated
