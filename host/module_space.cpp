#include "host/module_space.h"

#include <cstdio>
#include <cstring>

namespace host {

std::string hex_address(Address at)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(at));
    return text;
}

std::uint32_t ModuleSpace::read_u32(Address at) const
{
    std::uint32_t value;
    read(at, &value, sizeof value);
    return value;
}

std::int32_t ModuleSpace::read_i32(Address at) const
{
    std::int32_t value;
    read(at, &value, sizeof value);
    return value;
}

double ModuleSpace::read_f64(Address at) const
{
    double value;
    read(at, &value, sizeof value);
    return value;
}

float ModuleSpace::read_f32(Address at) const
{
    float value;
    read(at, &value, sizeof value);
    return value;
}

Address ModuleSpace::read_address(Address at) const
{
    if (layout().pointer == 4) return read_u32(at);
    std::uint64_t value;
    read(at, &value, sizeof value);
    return value;
}

std::string ModuleSpace::read_text(Address at, std::size_t longest) const
{
    std::string text;
    char chunk[64];
    while (text.size() <= longest) {
        // Reads a byte at a time near the end of memory, a chunk elsewhere.
        std::size_t size = sizeof chunk;
        try {
            read(at + text.size(), chunk, size);
        } catch (const ModuleFault&) {
            size = 1;
            read(at + text.size(), chunk, size);
        }
        const void* end = std::memchr(chunk, 0, size);
        if (end) return text.append(chunk, static_cast<const char*>(end) - chunk);
        text.append(chunk, size);
    }
    throw ModuleFault("text at " + hex_address(at) + " has no end within " + std::to_string(longest) +
                      " characters");
}

void ModuleSpace::write_u32(Address at, std::uint32_t value)
{
    write(at, &value, sizeof value);
}

void ModuleSpace::write_f64(Address at, double value)
{
    write(at, &value, sizeof value);
}

void ModuleSpace::write_address(Address at, Address value)
{
    if (layout().pointer == 4) {
        write_u32(at, static_cast<std::uint32_t>(value));
    } else {
        write(at, &value, sizeof value);
    }
}

}  // namespace host
