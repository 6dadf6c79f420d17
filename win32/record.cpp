#include "win32/record.h"

#include "win32/environment.h"

#include <cstdarg>
#include <cstdio>

namespace win32 {

std::string text(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    std::string out(std::vsnprintf(nullptr, 0, format, arguments), '\0');
    va_end(arguments);
    std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

std::string hex(std::uint64_t value)
{
    return text("0x%llX", static_cast<unsigned long long>(value));
}

std::string in_quotes(const std::optional<std::string>& text)
{
    return text ? '"' + *text + '"' : "unreadable";
}

std::string fourcc(std::uint32_t code)
{
    std::string out = "\"";
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>(code >> shift);
        out += c >= ' ' && c <= '~' ? c : '?';
    }
    return out + '"';
}

std::string pointer(Address at)
{
    return at ? "ptr" : "NULL";
}

std::string handle(Handle value)
{
    // Handed-out handles are small numbers; addresses of this machine are not.
    constexpr Handle largest_handle = 0x0FFFFFFF;
    return value == 0 ? "NULL" : value <= largest_handle ? hex(value) : "ptr";
}

std::string boolean(std::uint32_t value)
{
    return value ? "TRUE" : "FALSE";
}

Call::Call(const char* function, std::string arguments) : function_(function), arguments_(std::move(arguments))
{
    environment().about_to_call(function);
}

bool Call::switched_to_fail() const
{
    return environment().failing(function_);
}

void Call::record(std::string_view result, std::string_view outputs)
{
    std::string detail = arguments_;
    detail += detail.empty() ? "-> " : " -> ";
    detail += result;
    if (!outputs.empty()) (detail += ", ") += outputs;
    environment().record(function_, std::move(detail));
}

std::uint32_t Call::set_last_error(std::uint32_t error) const
{
    return environment().last_error = environment().failure_error(function_).value_or(error);
}

}  // namespace win32
