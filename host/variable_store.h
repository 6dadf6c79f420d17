#pragma once

// The host's simulation values, one per token. A token holds a 64-bit float,
// an unsigned 32-bit integer or a host-owned text; unknown tokens read as 0.

#include "frame/records.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace host {

using HostValue = std::variant<double, std::uint32_t, std::string>;

class VariableStore {
public:
    void set(std::uint32_t token, double value) { values_[token] = value; }
    void set_integer(std::uint32_t token, std::uint32_t value) { values_[token] = value; }
    void set_text(std::uint32_t token, std::string text) { values_[token] = std::move(text); }
    void clear(std::uint32_t token) { values_.erase(token); }

    // Writes the token's current value into the record's value field, in the
    // token's own form. A text stays valid until the token is set again.
    void fill(frame::ModuleVariable& variable) const;

    // The value as a number, for elements without a value callback: integers
    // convert, texts read as 0.
    double number(std::uint32_t token) const;

    // The same tokens, each reading 0 in its own form (a text reads empty).
    VariableStore zeroed() const;

private:
    std::map<std::uint32_t, HostValue> values_;
};

}  // namespace host
