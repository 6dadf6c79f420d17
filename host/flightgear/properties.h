#pragma once

// Which FlightGear property stands behind each token that the sample
// panel's gauges read: one row per token fed, with the property's own unit
// and how its value becomes the token's (the token's unit and sign are its
// row of host/model/tokens.cpp). The packets FlightGear sends carry the
// properties in one order (packet_properties()); the protocol file that
// makes FlightGear send them is written from this table (protocol_xml()).
// The rows `sent_back` are FlightGear's controls: a key event's change of
// their tokens goes back to its property server.

#include "host/model/tokens.h"
#include "host/model/variable_store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// How FlightGear writes the property's value into a packet, and reads it
// from one.
enum class PropertyType {
    number,  // "float": a decimal number
    flag,    // "bool": 0 or 1
    whole,   // "int": a whole number
    text,    // "string": the text itself
};

struct PropertyRow {
    std::string_view property;  // FlightGear's path
    std::string_view unit;      // FlightGear's unit and sign
    PropertyType type = PropertyType::number;
    std::uint32_t token;
    // The token's value: the property's times `factor` plus `offset`; or,
    // for a row with a `bit`, that bit of the property's whole value (0 or 1).
    double factor = 1;
    double offset = 0;
    int bit = -1;
    // Whether a key event's change of the token goes back to FlightGear
    // (the property is one of its controls).
    bool sent_back = false;
};

// A token that no row feeds, and why: it keeps the panel's value.
struct UnfedToken {
    std::uint32_t token;
    std::string_view why;
};

// Every row, by instrument family in the token table's order; the time
// comes first.
std::span<const PropertyRow> property_rows();

// Every token of the gauges that FlightGear does not feed, in the token
// table's order.
std::span<const UnfedToken> unfed_tokens();

// The properties of a packet in their order, each once: the time first.
const std::vector<std::string_view>& packet_properties();
// Where a row's property stands in packet_properties().
std::size_t packet_field(const PropertyRow& row);

// The type of a property's rows.
PropertyType property_type(std::string_view property);

// The tokens the rows feed, each once, in the token table's order.
std::vector<const Token*> fed_tokens();
// The row that feeds a token; null for a token FlightGear does not feed.
const PropertyRow* row_of_token(std::uint32_t token);

// The token's value from its property's value, in the token's own kind;
// none when it would not be finite.
std::optional<HostValue> token_value(const PropertyRow& row, const HostValue& property_value);
// The property's value from the token values in `variables`, as its
// property server takes it: the inverse of every row of that property.
std::string property_text(std::string_view property, const VariableStore& variables);

// The generic protocol file for FlightGear: the <output> section that sends
// packet_properties().
std::string protocol_xml();

// The name FlightGear knows the protocol by: Protocol/<name>.xml.
constexpr std::string_view protocol_name = "gaugehost";

}  // namespace host
