#pragma once

// How each of our Windows functions records its call: the arguments that
// matter, " -> ", the result, then what it handed back and the last-error
// code it set, for example
//   ReadFile     0x1004, 64 -> TRUE, read 12
//   CreateFileA  "gauges\x.fhr", write, share 0x0, CREATE_NEW, 0x80 -> INVALID_HANDLE_VALUE, error 80
// Numbers are decimal, flags and handles hexadecimal, texts quoted, four-
// character codes quoted, sound objects by serial (#2) and addresses only
// as ptr or NULL, so that a record reads the same in every run.

#include "win32/caller.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string hex(std::uint64_t value);                        // 0x1A
std::string in_quotes(const std::optional<std::string>& text);  // "gauges\x.fhr"; unreadable when it is not the caller's
std::string fourcc(std::uint32_t code);                      // "RIFF"
std::string pointer(Address at);                             // ptr or NULL
std::string handle(Handle value);                            // 0x1004; ptr for an address (fixed memory); NULL
std::string boolean(std::uint32_t value);                    // TRUE or FALSE

// One call being served: records itself when it returns.
class Call {
public:
    // Throws ProcessStopped where a test stops the process, before the
    // function does anything.
    Call(const char* function, std::string arguments);

    // Whether a test switched this function to fail.
    bool switched_to_fail() const;

    // Records "<arguments> -> <result>[, <outputs>]" and gives back `value`.
    template <typename T>
    T returns(T value, std::string_view result, std::string_view outputs = {})
    {
        record(result, outputs);
        return value;
    }

    // The same, setting the last-error code (recorded as "error N"), or the
    // one a test switched the function to fail with.
    template <typename T>
    T fails(T value, std::string_view result, std::uint32_t error)
    {
        record(result, text("error %u", set_last_error(error)));
        return value;
    }

private:
    void record(std::string_view result, std::string_view outputs);
    std::uint32_t set_last_error(std::uint32_t error) const;

    const char* function_;
    std::string arguments_;
};

}  // namespace win32
