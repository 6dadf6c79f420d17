#pragma once

// The host variables that the gauges read, one row per token: the form its
// value takes in a module variable's value field, its unit and sign as the
// gauges read it, a short name and the gauges that read it. Everything that
// sets a host value (the variable store, the command line) goes through a
// table of these, so that a token only ever holds a value of its own kind.

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace host {

// What a token's value field holds.
enum class TokenKind {
    number,  // a 64-bit float
    whole,   // an unsigned 32-bit whole number in the field's first four bytes
    text,    // in its first bytes, the address of a zero-terminated text that the host owns
};

// A value the host keeps for a token: a double, an unsigned 32-bit whole
// number or a text, as the token's kind says.
using HostValue = std::variant<double, std::uint32_t, std::string>;

// How a number goes from one sample of a flight recording to the next;
// whole numbers and texts always step.
enum class Between {
    linear,
    steps,           // it holds until the next sample: a switch, a flag
    around_degrees,  // the short way round, within 0 to 360: a heading, a bearing
    around_radians,  // the same within 0 to 2 pi
};

struct Token {
    std::uint32_t number;
    TokenKind kind;
    std::string_view name;  // "indicated airspeed"
    std::string_view unit;  // with its sign: "metres; positive: steer right to regain the course"
    std::array<std::string_view, 3> read_by;  // gauge names; the unused end is empty
    Between between = Between::linear;
};

// A bad token number or a value of the wrong kind, in one line that names
// the token and what it takes.
class TokenError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class TokenTable {
public:
    constexpr explicit TokenTable(std::span<const Token> tokens) : tokens_(tokens) {}

    // Null when no row has this number.
    const Token* find(std::uint32_t number) const;
    // Throws TokenError when no row has this number.
    const Token& at(std::uint32_t number) const;
    std::span<const Token> all() const { return tokens_; }

    // The row a token number text names ("61"): decimal digits only, from 1
    // to 4294967295, and a row of this table.
    const Token& named(std::string_view number) const;

    // TOKEN=VALUE: the token's row and VALUE in its kind (parse_value).
    std::pair<const Token*, HostValue> setting(std::string_view setting) const;

private:
    std::span<const Token> tokens_;
};

// Every token that a gauge of Brimsett or Tolvane reads.
const TokenTable& gauge_tokens();

// True when the value is of the token's kind.
bool fits(const Token& token, const HostValue& value);

// A value text in the token's kind. A number: decimal, as C writes it, with
// an optional sign, "inf" or "nan", within a double's range (a value too
// small for a double's smallest step is refused, not made 0). A whole
// number: decimal digits, 0 to 4294967295. A text: the text itself, whatever
// it holds. Anything else throws TokenError.
HostValue parse_value(const Token& token, std::string_view text);

// "token 61 (indicated airspeed)", for messages.
std::string describe(const Token& token);
// "a number (knots)", "a whole number from 0 to 4294967295 (...)", "a text (...)".
std::string what_it_takes(const Token& token);

}  // namespace host
