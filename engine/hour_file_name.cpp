// Which parameter texts give the hour meter a file: the meter and the
// host's panel checks both ask here.

#include "engine/hour_meter.h"

#include <algorithm>

namespace {

// A component of dots and blanks alone with two dots or more: Windows drops
// trailing dots and blanks from a name, so ".. " and "..." may climb too.
bool climbs_out(std::string_view component)
{
    return component.find_first_not_of(". ") == std::string_view::npos && component.find("..") != std::string_view::npos;
}

// Whether a name stays inside the gauges folder: no drive (nor any other
// colon), no leading separator, no component that climbs out.
bool stays_in_gauges_folder(std::string_view name)
{
    if (name.find(':') != std::string_view::npos || name.front() == '\\' || name.front() == '/') return false;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
        if (climbs_out(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

HourFileName hour_file_name(std::string_view parameter_text)
{
    if (parameter_text.empty()) return HourFileName::no_text;
    if (!stays_in_gauges_folder(parameter_text)) return HourFileName::outside_gauges_folder;
    const std::size_t path_length = hour_file_folder.size() + parameter_text.size() + hour_file_extension.size();
    if (path_length >= hour_file_path_bytes) return HourFileName::too_long;
    return HourFileName::kept;
}
