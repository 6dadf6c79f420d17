#pragma once

// What a callback does with the element the host hands it: the host passes
// each callback its own element, so the header stands for the whole record.

#include "frame/records.h"

#include <cstdint>
#include <cstdio>

namespace frame {

template <typename Record> Record& element_as(ElementHeader* element)
{
    return *reinterpret_cast<Record*>(element);
}

template <typename Record> const Record& element_as(const ElementHeader* element)
{
    return *reinterpret_cast<const Record*>(element);
}

// Writes at most the string's character count of characters, and nothing
// before the host has given the string its buffer.
template <std::uint32_t Version, typename... Values>
void write_text(StringOf<Version>& string, const char* format, Values... values)
{
    if (!string.text) return;
    std::snprintf(string.text, string.character_count + 1, format, values...);
}

}  // namespace frame
