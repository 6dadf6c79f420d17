#pragma once

// The host's simulation values, one per token of its token table, each in
// the token's own kind; a token without a value reads as 0.

#include "host/model/module_space.h"
#include "host/model/tokens.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace host {

class VariableStore {
public:
    explicit VariableStore(TokenTable tokens = gauge_tokens()) : tokens_(tokens) {}

    const TokenTable& tokens() const { return tokens_; }

    // Throws TokenError, naming the token and what it takes, for a token
    // that is not in the table or a value of another kind than the token's.
    void set_value(std::uint32_t token, HostValue value);
    void set(std::uint32_t token, double value) { set_value(token, value); }
    void set_integer(std::uint32_t token, std::uint32_t value) { set_value(token, value); }
    void set_text(std::uint32_t token, std::string text) { set_value(token, std::move(text)); }
    void clear(std::uint32_t token) { values_.erase(token); }
    // TOKEN=VALUE, the value in the token's own kind; the TokenError names
    // the setting ("--set 61=fast: token 61 ... takes a number ...").
    void apply_setting(std::string_view setting);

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
    // The value in the token's kind; null while it has none.
    const HostValue* value(std::uint32_t token) const;

    // Drops the texts kept in a module's memory; call before it unloads.
    void forget(const ModuleSpace& space);

private:
    // Bytes of a module variable record in either build.
    static constexpr std::size_t largest_variable = 64;
    static_assert(frame::image32.variable.size <= largest_variable && frame::native.variable.size <= largest_variable);

    void write_value(ModuleSpace& space, Address variable, bool zeroed) const;
    Address text_in(ModuleSpace& space, const std::string& text) const;

    TokenTable tokens_;
    std::map<std::uint32_t, HostValue> values_;
    mutable std::map<std::pair<const ModuleSpace*, std::string>, Address> texts_;
};

}  // namespace host
