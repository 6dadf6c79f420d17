#include "win32/caller.h"

namespace win32 {

std::uint32_t Caller::read_u32(Address at, bool& ok)
{
    std::uint32_t value = 0;
    const unsigned char* source = bytes(at, sizeof value);
    ok = source != nullptr;
    if (ok) std::memcpy(&value, source, sizeof value);
    return value;
}

bool Caller::write_u32(Address at, std::uint32_t value)
{
    unsigned char* target = bytes(at, sizeof value);
    if (target) std::memcpy(target, &value, sizeof value);
    return target != nullptr;
}

Address Caller::read_address(Address at, bool& ok)
{
    if (pointer_size() == 4) return read_u32(at, ok);
    std::uint64_t value = 0;
    const unsigned char* source = bytes(at, sizeof value);
    ok = source != nullptr;
    if (ok) std::memcpy(&value, source, sizeof value);
    return value;
}

bool Caller::write_address(Address at, Address value)
{
    if (pointer_size() == 4) return write_u32(at, static_cast<std::uint32_t>(value));
    unsigned char* target = bytes(at, sizeof value);
    if (target) std::memcpy(target, &value, sizeof value);
    return target != nullptr;
}

std::optional<std::string> Caller::read_text(Address at, std::size_t longest)
{
    std::string text;
    for (std::size_t i = 0; i <= longest; ++i) {
        const unsigned char* c = bytes(at + i, 1);
        if (!c) return std::nullopt;
        if (*c == 0) return text;
        text += static_cast<char>(*c);
    }
    return std::nullopt;
}

}  // namespace win32
