#include "panel/parameter_text.h"

#include <algorithm>
#include <limits>

namespace panel {
namespace {

// Tried in this order: a value names the first entry it begins with,
// whatever follows ("MAIN_PANEL_LEFT" is the main panel).
constexpr DirectoryName panel_windows[] = {
    {"MAIN_PANEL", 0},
    {"RADIO_STACK_PANEL", 50},
    {"COMPASS_PANEL", 75},
    {"ANNUNCIATOR_PANEL", 125},
    {"ANNUNCIATOR2_PANEL", 150},
    {"COLLECTIVE_PANEL", 200},
    {"THROTTLE_PANEL", 10},
    {"MINI_CONTROLS_PANEL", 100},
    {"IFR_MAIN_PANEL", 175},
    {"GPS_PANEL", 225},
    {"OVERHEAD_PANEL", 250},
};

constexpr DirectoryName tooltips[] = {
    {"TOGGLE_RADIO_WINDOW", 43910},
    {"TOGGLE_GPS_WINDOW", 43911},
    {"TOGGLE_THROTTLE_WINDOW", 43912},
    {"TOGGLE_COMPASS_WINDOW", 43913},
    {"TOGGLE_FUEL_WINDOW", 43914},
    {"TOGGLE_COLLECTIVE_WINDOW", 43915},
};

// The white space that C's number conversion skips.
constexpr std::string_view white_space = " \t\n\v\f\r";

const DirectoryName* named_in(std::span<const DirectoryName> directory, std::string_view value)
{
    for (const DirectoryName& entry : directory) {
        if (value.starts_with(entry.name)) return &entry;
    }
    return nullptr;
}

}  // namespace

std::string_view parameter_text(const frame::GaugeHeader* gauge)
{
    if (!gauge || !gauge->parameter_text) return {};
    return gauge->parameter_text;
}

std::optional<std::size_t> find_key(std::string_view text, std::string_view key)
{
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    // Only the text before the key is searched, so that going through every
    // occurrence of a key reads the text once.
    if (first_characters(text, at).find_first_of(comment_characters) != std::string_view::npos) return std::nullopt;
    return at;
}

std::optional<std::string_view> key_value(std::string_view text, std::string_view key)
{
    const std::optional<std::size_t> at = find_key(text, key);
    if (!at) return std::nullopt;
    return after_characters(text, *at + key.size());
}

std::optional<std::int32_t> number_at_start(std::string_view value)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int32_t>::min();
    std::size_t at = value.find_first_not_of(white_space);
    if (at == std::string_view::npos) return std::nullopt;
    const bool negative = value[at] == '-';
    if (value[at] == '-' || value[at] == '+') ++at;
    const std::size_t first_digit = at;
    std::int64_t magnitude = 0;  // held just past the range, so the loop cannot overflow
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        magnitude = std::min(magnitude * 10 + (value[at] - '0'), largest + 1);
    }
    if (at == first_digit) return std::nullopt;
    return static_cast<std::int32_t>(negative ? std::max(-magnitude, smallest) : std::min(magnitude, largest));
}

std::int32_t leading_number(std::string_view value)
{
    return number_at_start(value).value_or(0);
}

std::int32_t panel_ident(std::string_view value)
{
    if (value.empty()) return -1;
    if (const DirectoryName* window = panel_window_named(value)) return static_cast<std::int32_t>(window->number);
    return leading_number(value);
}

std::uint32_t tooltip_ident(std::string_view value)
{
    if (value.empty()) return 0;
    if (const DirectoryName* tooltip = tooltip_named(value)) return tooltip->number;
    const std::int32_t number = leading_number(value);
    return number >= first_tooltip_id ? static_cast<std::uint32_t>(number) : 0;
}

std::span<const DirectoryName> panel_window_directory()
{
    return panel_windows;
}

std::span<const DirectoryName> tooltip_directory()
{
    return tooltips;
}

const DirectoryName* panel_window_named(std::string_view value)
{
    return named_in(panel_windows, value);
}

const DirectoryName* tooltip_named(std::string_view value)
{
    return named_in(tooltips, value);
}

}  // namespace panel
