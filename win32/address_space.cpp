#include "win32/address_space.h"

#include <cstdio>
#include <cstring>

namespace win32 {

std::string hex_address(Address at)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(at));
    return text;
}

std::span<const unsigned char> this_process_bytes(Address at, std::size_t most)
{
    if (at == 0) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(at));
    // Unbounded, a read is a text's: it reaches as far as the text's end.
    if (most == std::string_view::npos) most = std::strlen(reinterpret_cast<const char*>(bytes)) + 1;
    return {bytes, most};
}

const unsigned char* AddressSpace::read_bytes(Address at, std::size_t size) const
{
    const std::span<const unsigned char> bytes = readable(at, size);
    if (bytes.size() < size) {
        throw ModuleFault("read of " + std::to_string(size) + " bytes at " + hex_address(at) +
                          " outside the module's memory");
    }
    return bytes.data();
}

unsigned char* AddressSpace::write_bytes(Address at, std::size_t size)
{
    unsigned char* bytes = writable(at, size);
    if (!bytes) throw ModuleFault(refused_write(at, size));
    return bytes;
}

void AddressSpace::read(Address at, void* out, std::size_t size) const
{
    std::memcpy(out, read_bytes(at, size), size);
}

void AddressSpace::write(Address at, const void* in, std::size_t size)
{
    std::memcpy(write_bytes(at, size), in, size);
}

std::string AddressSpace::refused_write(Address at, std::size_t size) const
{
    const bool there = readable(at, size).size() == size;
    return "write of " + std::to_string(size) + " bytes at " + hex_address(at) +
           (there ? " into read-only memory" : " outside the module's memory");
}

Address AddressSpace::read_address(Address at) const
{
    if (pointer_size() == 4) return read_u32(at);
    return read_value<std::uint64_t>(at);
}

void AddressSpace::write_address(Address at, Address value)
{
    if (pointer_size() == 4) {
        write_u32(at, static_cast<std::uint32_t>(value));
    } else {
        write(at, &value, sizeof value);
    }
}

std::string_view AddressSpace::text(Address at, std::size_t longest) const
{
    if (longest == 0) return {};
    const std::span<const unsigned char> bytes = readable(at, longest);
    if (bytes.empty()) throw ModuleFault("read of a text outside the module's memory at " + hex_address(at));
    const void* end = std::memchr(bytes.data(), 0, bytes.size());
    if (!end && bytes.size() < longest) throw ModuleFault("text at " + hex_address(at) + " runs out of the module's memory");
    const auto length =
        end ? static_cast<std::size_t>(static_cast<const unsigned char*>(end) - bytes.data()) : bytes.size();
    return {reinterpret_cast<const char*>(bytes.data()), length};
}

std::u16string AddressSpace::wide_text(Address at) const
{
    std::u16string text;
    for (Address unit_at = at;; unit_at += 2) {
        char16_t unit;
        read(unit_at, &unit, 2);
        if (unit == 0) return text;
        text += unit;
    }
}

const unsigned char* AddressSpace::try_read_bytes(Address at, std::size_t size) const
{
    const std::span<const unsigned char> bytes = readable(at, size);
    return bytes.size() == size ? bytes.data() : nullptr;
}

std::optional<std::uint32_t> AddressSpace::try_read_u32(Address at) const
{
    const std::span<const unsigned char> bytes = readable(at, 4);
    if (bytes.size() < 4) return std::nullopt;
    std::uint32_t value;
    std::memcpy(&value, bytes.data(), 4);
    return value;
}

std::optional<Address> AddressSpace::try_read_address(Address at) const
{
    if (pointer_size() == 4) return try_read_u32(at);
    const std::span<const unsigned char> bytes = readable(at, 8);
    if (bytes.size() < 8) return std::nullopt;
    std::uint64_t value;
    std::memcpy(&value, bytes.data(), 8);
    return value;
}

bool AddressSpace::try_write_u32(Address at, std::uint32_t value)
{
    unsigned char* bytes = writable(at, 4);
    if (bytes) std::memcpy(bytes, &value, 4);
    return bytes != nullptr;
}

bool AddressSpace::try_write_address(Address at, Address value)
{
    if (pointer_size() == 4) return try_write_u32(at, static_cast<std::uint32_t>(value));
    unsigned char* bytes = writable(at, 8);
    if (bytes) std::memcpy(bytes, &value, 8);
    return bytes != nullptr;
}

std::optional<std::string> AddressSpace::try_text(Address at, std::size_t longest) const
{
    const std::span<const unsigned char> bytes = readable(at, longest + 1);
    const void* end = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size());
    if (!end) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::size_t>(static_cast<const unsigned char*>(end) - bytes.data()));
}

}  // namespace win32
