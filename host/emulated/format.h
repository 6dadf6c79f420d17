#pragma once

// The printf family's formatting as msvcrt does it, reading the arguments
// from the emulated stack (or a va_list there): each conversion is
// formatted by the host's snprintf, then given msvcrt's forms where they
// differ (three-digit exponents, "1.#INF" and "1.#QNAN", "%p" as eight hex
// digits, "(null)" for a null text, a number halfway between two that can
// be printed rounded away from zero).

#include "host/emulated/process.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace host::emulated {

// The variable arguments, one 32-bit word after another: those of the call
// itself from one of them on, or those of a va_list.
class ArgumentCursor {
public:
    ArgumentCursor(const win32::Arguments& arguments, std::size_t first) : arguments_(&arguments), next_(first) {}
    ArgumentCursor(const Process& process, Address va_list) : process_(&process), next_(va_list) {}

    std::uint32_t word();
    std::uint64_t double_word();
    double number();

private:
    const win32::Arguments* arguments_ = nullptr;
    const Process* process_ = nullptr;
    std::size_t next_;  // an argument's index, or an address in the va_list
};

// The text `format` makes; a "%n" writes into the module's memory.
std::string format_text(Process& process, std::string_view format, ArgumentCursor& arguments);

}  // namespace host::emulated
