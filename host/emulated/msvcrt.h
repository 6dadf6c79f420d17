#pragma once

// What the msvcrt files share: the process's errno and its standard
// streams.

#include "host/emulated/process.h"

#include <cstdint>

namespace host::emulated {

inline constexpr const char* msvcrt = "msvcrt.dll";

// The address _errno returns, made on first use.
Address errno_cell(Process& process);
void set_errno(Process& process, std::int32_t value);

// _iob: the FILE records of stdin, stdout and stderr, made on first use.
Address standard_streams(Process& process);

}  // namespace host::emulated
