#pragma once

// What the host does with each key event that the modules send, one row per
// token that an event changes: the simulator command as this stand-in
// carries it out. A key event comes from a module's code (trigger key event)
// or from a mouse area that names it; the panel services apply both alike.

#include "host/model/variable_store.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace host {

struct KeyEvent {
    std::uint32_t id;
    std::uint32_t value;
    bool operator==(const KeyEvent&) const = default;
};

enum class Change {
    records,         // nothing that a gauge reads: the host only records it
    toggles,         // 1 becomes 0, anything else 1
    selects,         // becomes `amount`
    sets_scaled,     // becomes the event's value times `amount`, held within low .. high
    steps,           // by `amount`, held within low .. high
    wraps,           // by `amount`, wrapping within low .. high (high is low again)
    follows,         // becomes the value of token `from` times `amount`
    steps_magnetos,  // by `amount` positions along off, right, left, both (tokens 399 and 400)
    opens_window,    // the panel window whose ident is the event's value
    closes_window,
    toggles_window,
};

constexpr double unlimited = std::numeric_limits<double>::infinity();

struct KeyEventEffect {
    std::uint32_t event;
    std::string_view name;
    Change change;
    std::uint32_t token = 0;  // 0: none
    double amount = 0;
    double low = -unlimited;
    double high = unlimited;
    std::uint32_t from = 0;  // the token followed
};

// Every key event that a gauge of Brimsett or Tolvane sends.
std::span<const KeyEventEffect> key_event_effects();

// The rows of one event, in table order; empty for an event the host does
// not know.
std::span<const KeyEventEffect> effects_of(std::uint32_t event);

// The tokens a row changes: its own, both magnetos (tokens 399 and 400)
// for steps_magnetos, none for the rows that change a window or nothing.
std::vector<std::uint32_t> tokens_changed(const KeyEventEffect& effect);

// Carries out a row's change of its token (rows that change a panel window
// or nothing leave the variables alone). A current value that is not a
// finite number counts as 0; a token that the store's table lacks keeps no
// value.
void change_token(const KeyEventEffect& effect, std::uint32_t value, VariableStore& variables);

}  // namespace host
