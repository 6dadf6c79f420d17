#pragma once

// What the keys of a gauge's parameter text mean, one row per key. The
// gauges read their keys by these rows' letters, and the host prints the
// rows for panel authors (`gaugehost gauges`) and checks panels by them.

#include <span>
#include <string_view>

namespace panel {

struct ParameterKey {
    std::string_view key;      // the key's letter; empty: the whole text is the value
    std::string_view value;    // what follows the key
    std::string_view effect;   // what the gauge does with it, and when
    std::string_view without;  // what the gauge does when the key is absent
    bool every_occurrence;     // each occurrence counts; else only the first
};

// The keys of one kind of gauge, and what such a gauge does with no
// parameter text at all.
struct ParameterText {
    std::span<const ParameterKey> keys;
    std::string_view when_empty;
};

// --- The seven configurable view buttons --------------------------------------

namespace button_key {
inline constexpr ParameterKey open = {
    .key = "o",
    .value = "panel window name or ident",
    .effect = "on a click, opens that panel window, in text order",
    .without = "opens nothing",
    .every_occurrence = true,
};
inline constexpr ParameterKey close = {
    .key = "c",
    .value = "panel window name or ident",
    .effect = "on a click, after the o keys, closes that panel window, in text order",
    .without = "closes nothing",
    .every_occurrence = true,
};
inline constexpr ParameterKey toggle = {
    .key = "t",
    .value = "panel window name or ident",
    .effect = "on a click, after the c keys, opens that panel window if closed and closes it if open, in text order",
    .without = "toggles nothing",
    .every_occurrence = true,
};
inline constexpr ParameterKey steps = {
    .key = "p",
    .value = "signed whole number N",
    .effect = "on a click, last, steps the view N times back (N < 0) or on (N > 0), or sends the no-step event once "
              "(N = 0 or no number)",
    .without = "no view step",
    .every_occurrence = false,
};
inline constexpr ParameterKey close_on_event = {
    .key = "a",
    .value = "panel window name or ident",
    .effect = "on a panel window event, closes that panel window",
    .without = "a panel window event does nothing",
    .every_occurrence = false,
};
inline constexpr ParameterKey face = {
    .key = "b",
    .value = "face bitmap 1300, 1310, 1320, 1330, 1340, 1350 or 1360",
    .effect = "at set-up, the button's face; any other number leaves both the face and the tooltip as they are",
    .without = "the gauge's own face",
    .every_occurrence = false,
};
inline constexpr ParameterKey tooltip = {
    .key = "h",
    .value = "tooltip name, or a tooltip id of 40960 or more",
    .effect = "at set-up, the button's tooltip",
    .without = "no tooltip",
    .every_occurrence = false,
};
}  // namespace button_key

inline constexpr ParameterKey view_button_keys[] = {
    button_key::open, button_key::close, button_key::toggle,  button_key::steps,
    button_key::close_on_event, button_key::face, button_key::tooltip,
};

inline constexpr ParameterText view_button_parameters = {
    .keys = view_button_keys,
    .when_empty = "a click toggles the main panel (a text with none of o, c, t and p makes the click do nothing)",
};

// --- The registration plate ------------------------------------------------------

inline constexpr std::string_view default_registration = "N700MS";

namespace plate_key {
inline constexpr ParameterKey registration = {
    .key = "t",
    .value = "the registration, from the text's very first character up to its first blank",
    .effect = "shown on the plate, each underscore as a blank, as many characters as the plate holds",
    .without = default_registration,
    .every_occurrence = false,
};
inline constexpr ParameterKey red = {
    .key = "r",
    .value = "0 to 255, after the first blank",
    .effect = "at set-up, the red of the text colour; a number outside 0 to 255 gives 255",
    .without = "the red it had: 255 in a module just loaded",
    .every_occurrence = false,
};
inline constexpr ParameterKey green = {
    .key = "g",
    .value = "0 to 255, after the first blank",
    .effect = "at set-up, the green of the text colour; a number outside 0 to 255 gives 255",
    .without = "the green it had: 255 in a module just loaded",
    .every_occurrence = false,
};
inline constexpr ParameterKey blue = {
    .key = "b",
    .value = "0 to 255, after the first blank",
    .effect = "at set-up, the blue of the text colour; a number outside 0 to 255 gives 255",
    .without = "the blue it had: 255 in a module just loaded",
    .every_occurrence = false,
};
inline constexpr ParameterKey font = {
    .key = "f",
    .value = "font name, after the first blank and last: the rest of the text",
    .effect = "at set-up, the registration's font face, cut to the face field's length",
    .without = "the face it had: Arial in a module just loaded",
    .every_occurrence = false,
};
}  // namespace plate_key

inline constexpr ParameterKey plate_keys[] = {
    plate_key::registration, plate_key::red, plate_key::green, plate_key::blue, plate_key::font,
};

inline constexpr ParameterText plate_parameters = {
    .keys = plate_keys,
    .when_empty = "the plate shows N700MS in the face and colour it had",
};

}  // namespace panel
