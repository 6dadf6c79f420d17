#pragma once

// How much of each list the host reads before it calls the list unending.
// The loader, the descriptor check and the file inspector share them, so a
// module that one accepts the others accept too.

#include <cstddef>

namespace host::limits {

constexpr std::size_t most_gauges = 256;
constexpr std::size_t most_elements = 512;
constexpr std::size_t most_failure_bindings = 64;
constexpr std::size_t most_table_entries = 64;
constexpr std::size_t most_mouse_areas = 1024;

}  // namespace host::limits
