#pragma once

// The host's simulation values, one per token. A token holds a 64-bit float,
// an unsigned 32-bit integer or a host-owned text; unknown tokens read as 0.

#include "host/module_space.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>

namespace host {

using HostValue = std::variant<double, std::uint32_t, std::string>;

class VariableStore {
public:
    void set(std::uint32_t token, double value) { values_[token] = value; }
    void set_integer(std::uint32_t token, std::uint32_t value) { values_[token] = value; }
    void set_text(std::uint32_t token, std::string text) { values_[token] = std::move(text); }
    void clear(std::uint32_t token) { values_.erase(token); }

    // Writes the token's current value into the value field of the module
    // variable record at `variable`, in the token's own form, and fills the
    // record's host fields. `zeroed`: as
    // though every token read 0 in its own form (a text reads empty).
    // A text lies in the module's memory and stays there while the module
    // is loaded.
    void fill(ModuleSpace& space, Address variable, bool zeroed = false) const;

    // The value as a number, for elements without a value callback: integers
    // convert, texts read as 0.
    double number(std::uint32_t token) const;

    // Drops the texts kept in a module's memory; call before it unloads.
    void forget(const ModuleSpace& space);

private:
    // Bytes of a module variable record in either build.
    static constexpr std::size_t largest_variable = 64;
    static_assert(frame::image32.variable.size <= largest_variable && frame::native.variable.size <= largest_variable);

    void write_value(ModuleSpace& space, Address variable, bool zeroed) const;
    Address text_in(ModuleSpace& space, const std::string& text) const;

    std::map<std::uint32_t, HostValue> values_;
    mutable std::map<std::pair<const ModuleSpace*, std::string>, Address> texts_;
};

}  // namespace host
