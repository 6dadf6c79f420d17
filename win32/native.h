#pragma once

// The caller of every module built for this machine: one address space,
// this process's. Its addresses are plain pointers, which it cannot check;
// the memory it hands out comes from the C heap and is counted, so that a
// leak shows.

#include "win32/caller.h"

#include <cstddef>

namespace win32 {

Caller& native_caller();

// Blocks handed out by the native caller and not yet given back.
std::size_t native_allocations();

}  // namespace win32
