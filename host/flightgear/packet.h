#pragma once

// One packet of FlightGear's generic protocol as protocol_xml() makes it
// send them: a line of packet_properties() in their order, separated by
// commas. Reading one is a pure function: bytes in, the values of the fed
// tokens or a one-line refusal out.

#include "host/model/tokens.h"
#include "host/model/variable_store.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

struct Packet {
    double time;                     // FlightGear's seconds
    std::vector<HostValue> values;   // one per row of property_rows(), in the token's own kind
};

// A packet no longer than this, in bytes, with its line end.
constexpr std::size_t largest_packet = 4096;

// The packet, or why it is refused, in one line ("62 fields, not 61").
std::variant<Packet, std::string> read_packet(std::string_view bytes);

// Sets every token that a row of the packet feeds.
void set_tokens(const Packet& packet, VariableStore& variables);

}  // namespace host
