// Global memory in the caller's space. Fixed memory is known by its address
// (the handle is the pointer); movable memory by a handle of its own, with a
// lock count. A movable block of size 0 is discarded from the start: it has
// a handle but no memory to lock.

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/record.h"

#include <algorithm>

namespace win32 {
namespace {

constexpr std::uint32_t valid_flags = 0x7F72;  // GMEM_VALID_FLAGS
// No more in one block: a 32-bit process could not hold much more.
constexpr std::uint64_t largest_block = 256u << 20;

GlobalBlock* global_block(Caller& caller, Handle memory)
{
    auto& blocks = environment().global_memory;
    const auto at = std::ranges::find_if(blocks, [&](const GlobalBlock& b) {
        return b.space == &caller && memory != 0 && (b.handle == memory || b.at == memory);
    });
    return at == blocks.end() ? nullptr : &*at;
}

}  // namespace

// Memory from the caller is always zero-filled, so GMEM_ZEROINIT is kept.
Handle global_alloc(Caller& caller, std::uint32_t flags, std::uint64_t bytes)
{
    Call call("GlobalAlloc", text("0x%X, %llu", flags, static_cast<unsigned long long>(bytes)));
    if (flags & ~valid_flags) return call.fails(Handle{0}, "NULL", ERROR_INVALID_PARAMETER);
    if (call.switched_to_fail() || bytes > largest_block) return call.fails(Handle{0}, "NULL", ERROR_NOT_ENOUGH_MEMORY);

    const bool movable = flags & GMEM_MOVEABLE;
    const Address at = movable && bytes == 0 ? 0 : caller.allocate(std::max<std::uint64_t>(bytes, 1));
    if (at == 0 && !(movable && bytes == 0)) return call.fails(Handle{0}, "NULL", ERROR_NOT_ENOUGH_MEMORY);
    const Handle memory = movable ? environment().new_handle() : at;
    environment().global_memory.push_back({&caller, memory, at, static_cast<std::uint32_t>(bytes), movable, 0});
    return call.returns(memory, handle(memory));
}

Address global_lock(Caller& caller, Handle memory)
{
    Call call("GlobalLock", handle(memory));
    GlobalBlock* block = global_block(caller, memory);
    if (!block) return call.fails(Address{0}, "NULL", ERROR_INVALID_HANDLE);
    if (call.switched_to_fail() || block->at == 0) return call.fails(Address{0}, "NULL", ERROR_DISCARDED);
    if (block->movable) ++block->locks;
    return call.returns(block->at, "ptr", text("%u locks", block->locks));
}

// Unlocking fixed memory changes nothing and gives TRUE; the last unlock of
// movable memory gives FALSE with the last error cleared.
std::int32_t global_unlock(Caller& caller, Handle memory)
{
    Call call("GlobalUnlock", handle(memory));
    GlobalBlock* block = global_block(caller, memory);
    if (!block || call.switched_to_fail()) return call.fails(0u, "FALSE", ERROR_INVALID_HANDLE);
    if (!block->movable) return call.returns(1u, "TRUE");
    if (block->locks == 0) return call.fails(0u, "FALSE", ERROR_NOT_LOCKED);
    if (--block->locks > 0) return call.returns(1u, "TRUE", text("%u locks", block->locks));
    return call.fails(0u, "FALSE", NO_ERROR);
}

// Frees locked memory too, as Windows does. NULL is success.
Handle global_free(Caller& caller, Handle memory)
{
    Call call("GlobalFree", handle(memory));
    if (memory == 0) return call.returns(Handle{0}, "NULL");
    GlobalBlock* block = global_block(caller, memory);
    if (!block || call.switched_to_fail()) return call.fails(memory, handle(memory), ERROR_INVALID_HANDLE);
    if (block->at) caller.release(block->at);
    std::erase_if(environment().global_memory, [&](const GlobalBlock& b) { return &b == block; });
    return call.returns(Handle{0}, "NULL");
}

}  // namespace win32
