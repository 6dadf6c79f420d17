#pragma once

// How a placement's parameter text is read: one-letter keys, each followed
// at once by its value, and comment characters that switch off the rest of
// the text. The two directories turn panel window names and tooltip names
// into the host's numbers.
//
// Parameter texts are typed by panel authors: every reader here stops at the
// text's end, and numbers too long for 32 bits are held at the nearest end
// of the signed 32-bit range instead of overflowing.

#include "frame/records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace panel {

// The first `count` characters of a text, and what follows them; a count
// beyond the text's end takes all of it. Unlike substr they have no bounds
// check that throws: the modules carry no exception machinery.
constexpr std::string_view first_characters(std::string_view text, std::size_t count)
{
    return {text.data(), count < text.size() ? count : text.size()};
}
constexpr std::string_view after_characters(std::string_view text, std::size_t count)
{
    const std::size_t skipped = count < text.size() ? count : text.size();
    return {text.data() + skipped, text.size() - skipped};
}

// A key after any of these does not count.
inline constexpr std::string_view comment_characters = "/#'";

// The placement's parameter text; empty when the header or its text is missing.
std::string_view parameter_text(const frame::GaugeHeader* gauge);

// Where `key` first occurs in `text`; none when it does not occur or when a
// comment character comes before it. The next occurrence of a repeated key
// is found by searching again from right after this one.
std::optional<std::size_t> find_key(std::string_view text, std::string_view key);

// What follows the key's first counted occurrence, to the end of the text.
std::optional<std::string_view> key_value(std::string_view text, std::string_view key);

// The decimal number that begins the value: leading blanks skipped, an
// optional sign, digits up to the first other character; 0 without digits.
std::int32_t leading_number(std::string_view value);
// The same number; none when the value begins with no digits.
std::optional<std::int32_t> number_at_start(std::string_view value);

// -1 for an empty value; the ident of the first panel window name the value
// begins with; otherwise its leading number. Callers act only on 0 or more.
std::int32_t panel_ident(std::string_view value);

// 0 for an empty value; the id of the first tooltip name the value begins
// with; otherwise its leading number when that is a host tooltip id (40960
// or more), else 0.
std::uint32_t tooltip_ident(std::string_view value);

// --- The directories ------------------------------------------------------------

struct DirectoryName {
    std::string_view name;
    std::uint32_t number;
};

// Host tooltip ids start here; smaller numbers are no tooltip.
inline constexpr std::int32_t first_tooltip_id = 40960;

// Panel window names and their idents, and tooltip names and their ids, in
// the order they are tried.
std::span<const DirectoryName> panel_window_directory();
std::span<const DirectoryName> tooltip_directory();

// The first entry whose name the value begins with; null when none.
const DirectoryName* panel_window_named(std::string_view value);
const DirectoryName* tooltip_named(std::string_view value);

}  // namespace panel
