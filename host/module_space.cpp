#include "host/module_space.h"

#include <cstdio>

namespace host {

std::string hex_address(Address at)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(at));
    return text;
}

std::uint32_t ModuleMemory::read_u32(Address at) const
{
    std::uint32_t value;
    read(at, &value, sizeof value);
    return value;
}

std::int32_t ModuleMemory::read_i32(Address at) const
{
    std::int32_t value;
    read(at, &value, sizeof value);
    return value;
}

double ModuleMemory::read_f64(Address at) const
{
    double value;
    read(at, &value, sizeof value);
    return value;
}

float ModuleMemory::read_f32(Address at) const
{
    float value;
    read(at, &value, sizeof value);
    return value;
}

Address ModuleMemory::read_address(Address at) const
{
    if (layout().pointer == 4) return read_u32(at);
    std::uint64_t value;
    read(at, &value, sizeof value);
    return value;
}

std::string ModuleMemory::read_text(Address at, std::size_t longest) const
{
    // A byte at a time: the text may end right before memory that cannot be read.
    std::string text;
    for (char c; text.size() <= longest; text += c) {
        read(at + text.size(), &c, 1);
        if (c == 0) return text;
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
