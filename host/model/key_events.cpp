#include "host/model/key_events.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

constexpr Change records = Change::records;
constexpr Change toggles = Change::toggles;
constexpr Change selects = Change::selects;
constexpr Change sets_scaled = Change::sets_scaled;
constexpr Change steps = Change::steps;
constexpr Change wraps = Change::wraps;
constexpr Change follows = Change::follows;
constexpr Change steps_magnetos = Change::steps_magnetos;

constexpr double lever_value_full = 16384;  // a lever click's value at the top of its travel
constexpr double flap_notch = 16383.0 / 3;  // four positions: up, take-off, landing, full
constexpr double handle_down = 16383;
constexpr double inches_per_millibar = 0.0295300;
constexpr double feet_per_millibar = 27.3;  // indicated altitude per millibar of setting, near the ground
constexpr double adjustment_per_degree = 65536.0 / 360;  // gyro adjustment units: 65536 a turn

// By instrument family, in the order the token table lists them. An event
// with several rows changes their tokens in this order. Units are the
// tokens' own (host/model/tokens.cpp).
constexpr KeyEventEffect effects[] = {
    // GPS readout and autopilot buttons
    {.event = 66375, .name = "navigation source GPS or radio", .change = toggles, .token = 848},
    {.event = 65894, .name = "autopilot up", .change = records},
    {.event = 65895, .name = "autopilot down", .change = records},

    // Altimeter: one millibar a click, within the millibar scale; the inch
    // setting and the indicated altitude follow
    {.event = 65883, .name = "pressure setting up", .change = steps, .token = 75, .amount = 1, .low = 950,
     .high = 1085},
    {.event = 65883, .name = "pressure setting up", .change = follows, .token = 76, .amount = inches_per_millibar,
     .from = 75},
    {.event = 65883, .name = "pressure setting up", .change = steps, .token = 74, .amount = feet_per_millibar},
    {.event = 65884, .name = "pressure setting down", .change = steps, .token = 75, .amount = -1, .low = 950,
     .high = 1085},
    {.event = 65884, .name = "pressure setting down", .change = follows, .token = 76,
     .amount = inches_per_millibar, .from = 75},
    {.event = 65884, .name = "pressure setting down", .change = steps, .token = 74, .amount = -feet_per_millibar},

    // Attitude indicator: the symbol one pixel a click, ten at most either way
    {.event = 66373, .name = "attitude gyro cage", .change = records},
    {.event = 66318, .name = "miniature aircraft up", .change = steps, .token = 612, .amount = 5, .low = -50,
     .high = 50},
    {.event = 66319, .name = "miniature aircraft down", .change = steps, .token = 612, .amount = -5, .low = -50,
     .high = 50},

    // Heading instruments: one degree a click; the adjustment knob turns the
    // gyro heading with it
    {.event = 65877, .name = "gyro adjustment up", .change = wraps, .token = 85, .amount = adjustment_per_degree,
     .low = 0, .high = 65536},
    {.event = 65877, .name = "gyro adjustment up", .change = wraps, .token = 84, .amount = 1, .low = 0, .high = 360},
    {.event = 65878, .name = "gyro adjustment down", .change = wraps, .token = 85, .amount = -adjustment_per_degree,
     .low = 0, .high = 65536},
    {.event = 65878, .name = "gyro adjustment down", .change = wraps, .token = 84, .amount = -1, .low = 0,
     .high = 360},
    {.event = 65879, .name = "heading bug up", .change = wraps, .token = 855, .amount = 1, .low = 0, .high = 360},
    {.event = 65880, .name = "heading bug down", .change = wraps, .token = 855, .amount = -1, .low = 0, .high = 360},

    // Radio navigation indicators
    {.event = 65663, .name = "course up", .change = wraps, .token = 854, .amount = 1, .low = 0, .high = 360},
    {.event = 65662, .name = "course down", .change = wraps, .token = 854, .amount = -1, .low = 0, .high = 360},
    {.event = 65881, .name = "ADF card up", .change = wraps, .token = 22, .amount = 1, .low = 0, .high = 360},
    {.event = 65882, .name = "ADF card down", .change = wraps, .token = 22, .amount = -1, .low = 0, .high = 360},

    // Distance readout: the first radio, then the second
    {.event = 66286, .name = "DME source", .change = wraps, .token = 355, .amount = 1, .low = 1, .high = 3},

    // Fuel selector
    {.event = 65955, .name = "fuel selector off", .change = selects, .token = 307, .amount = 0},
    {.event = 65957, .name = "fuel selector front tank", .change = selects, .token = 307, .amount = 2},
    {.event = 65958, .name = "fuel selector rear tank", .change = selects, .token = 307, .amount = 3},
    {.event = 65961, .name = "fuel selector centre tank", .change = selects, .token = 307, .amount = 6},

    // Toggle switches
    {.event = 66293, .name = "avionics master switch", .change = toggles, .token = 740},
    {.event = 66239, .name = "beacon lights", .change = toggles, .token = 368},
    {.event = 65751, .name = "landing lights", .change = toggles, .token = 14},
    {.event = 66379, .name = "navigation lights", .change = toggles, .token = 619},
    {.event = 65750, .name = "panel lights", .change = toggles, .token = 10},
    {.event = 65858, .name = "pitot heat", .change = toggles, .token = 13},
    {.event = 65560, .name = "strobe lights", .change = toggles, .token = 11},
    {.event = 66241, .name = "battery switch", .change = toggles, .token = 364},
    {.event = 66300, .name = "starter", .change = toggles, .token = 401},

    // Selectors and levers
    {.event = 65635, .name = "magnetos toward both", .change = steps_magnetos, .amount = 1},
    {.event = 65634, .name = "magnetos toward off", .change = steps_magnetos, .amount = -1},
    {.event = 65758, .name = "flaps down a notch", .change = steps, .token = 329, .amount = flap_notch, .low = 0,
     .high = 16383},
    {.event = 65759, .name = "flaps up a notch", .change = steps, .token = 329, .amount = -flap_notch, .low = 0,
     .high = 16383},
    {.event = 66079, .name = "wheels up", .change = selects, .token = 331, .amount = 0},
    {.event = 66080, .name = "wheels down", .change = selects, .token = 331, .amount = handle_down},
    {.event = 65697, .name = "throttle lever", .change = sets_scaled, .token = 558, .amount = 1 / lever_value_full,
     .low = 0, .high = 1},
    {.event = 65767, .name = "propeller lever", .change = sets_scaled, .token = 559, .amount = 1 / lever_value_full,
     .low = 0, .high = 1},
    {.event = 65773, .name = "mixture lever", .change = sets_scaled, .token = 560, .amount = 1 / lever_value_full,
     .low = 0, .high = 1},

    // View buttons: panel windows by ident; views and the host's own
    // windows, which no gauge shows
    {.event = 66506, .name = "toggle panel window", .change = Change::toggles_window},
    {.event = 66507, .name = "open panel window", .change = Change::opens_window},
    {.event = 66508, .name = "close panel window", .change = Change::closes_window},
    {.event = 66524, .name = "previous view", .change = records},
    {.event = 66525, .name = "next view", .change = records},
    {.event = 66530, .name = "main view", .change = records},
    {.event = 65876, .name = "kneeboard", .change = records},
    {.event = 65564, .name = "air traffic control window", .change = records},
    {.event = 66432, .name = "map", .change = records},
};

// effects_of finds an event's rows as one run.
constexpr bool each_event_together(std::span<const KeyEventEffect> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 2; j < rows.size(); ++j) {
            if (rows[j].event == rows[i].event && rows[j - 1].event != rows[i].event) return false;
        }
    }
    return true;
}
static_assert(each_event_together(effects));

constexpr std::uint32_t left_magneto = 399;
constexpr std::uint32_t right_magneto = 400;

double current(const VariableStore& variables, std::uint32_t token)
{
    const double value = variables.number(token);
    return std::isfinite(value) ? value : 0.0;
}

// In the token's own kind: a whole number is rounded and held within 32 bits.
// A host whose table lacks the token (a test module's) keeps no value for it.
void store(VariableStore& variables, std::uint32_t token, double value)
{
    const Token* row = variables.tokens().find(token);
    if (!row) return;
    if (row->kind == TokenKind::whole) {
        variables.set_integer(token, static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 4294967295.0)));
    } else {
        variables.set(token, value);
    }
}

double wrapped(double value, double low, double high)
{
    const double span = high - low;
    return low + std::fmod(std::fmod(value - low, span) + span, span);
}

// Positions along the switch: 0 off, 1 right, 2 left, 3 both (2 x left + right).
void step_magnetos(VariableStore& variables, double amount)
{
    const int position = 2 * (current(variables, left_magneto) != 0) + (current(variables, right_magneto) != 0);
    const int moved = std::clamp(position + static_cast<int>(amount), 0, 3);
    store(variables, left_magneto, moved / 2);
    store(variables, right_magneto, moved % 2);
}

}  // namespace

std::span<const KeyEventEffect> key_event_effects()
{
    return effects;
}

std::span<const KeyEventEffect> effects_of(std::uint32_t event)
{
    const std::span<const KeyEventEffect> all = effects;
    const auto first = std::ranges::find(all, event, &KeyEventEffect::event);
    const auto end = std::find_if(first, all.end(), [&](const KeyEventEffect& row) { return row.event != event; });
    return {first, end};
}

std::vector<std::uint32_t> tokens_changed(const KeyEventEffect& effect)
{
    if (effect.change == Change::steps_magnetos) return {left_magneto, right_magneto};
    if (effect.token == 0) return {};
    return {effect.token};
}

void change_token(const KeyEventEffect& effect, std::uint32_t value, VariableStore& variables)
{
    const std::uint32_t token = effect.token;
    switch (effect.change) {
    case Change::toggles:
        store(variables, token, current(variables, token) == 1 ? 0 : 1);
        break;
    case Change::selects:
        store(variables, token, effect.amount);
        break;
    case Change::sets_scaled:
        store(variables, token, std::clamp(value * effect.amount, effect.low, effect.high));
        break;
    case Change::steps:
        store(variables, token, std::clamp(current(variables, token) + effect.amount, effect.low, effect.high));
        break;
    case Change::wraps:
        store(variables, token, wrapped(current(variables, token) + effect.amount, effect.low, effect.high));
        break;
    case Change::follows:
        store(variables, token, current(variables, effect.from) * effect.amount);
        break;
    case Change::steps_magnetos:
        step_magnetos(variables, effect.amount);
        break;
    case Change::records:
    case Change::opens_window:
    case Change::closes_window:
    case Change::toggles_window:
        break;
    }
}

}  // namespace host
