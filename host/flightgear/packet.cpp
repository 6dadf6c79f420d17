/*
 * Turns one datagram into a Packet, or a one-line refusal, in three passes. First it checks the
 * size and strips one line end. Then it splits the line on commas and checks the field count
 * against packet_properties(). Last, it converts each field by its property's type and maps fields
 * to tokens through the property rows, with any number of rows able to read the same field.
 * set_tokens then writes every token value straight into the variables, without the link's holds.
 */
#include "host/flightgear/packet.h"

#include "host/flightgear/properties.h"

#include <charconv>
#include <cmath>

namespace host {
namespace {

// A field for its property's type: a finite number, or a text as it is.
std::variant<HostValue, std::string> read_field(std::string_view field, PropertyType type, std::size_t place)
{
    // Text fields are taken as they are, with no checks; they cannot contain a comma, because
    // commas split the fields.
    if (type == PropertyType::text) return HostValue(std::string(field));
    // Field numbers in refusals count from 1.
    const std::string where = "field " + std::to_string(place + 1) + " (" + std::string(packet_properties()[place]) + ")";
    double value = 0;
    const char* end = field.data() + field.size();
    // The number must use the whole field: an empty field, "12.5x" or " 12" is refused. A value
    // too large for a double fails from_chars and is refused as not a number. A "nan" or "inf"
    // that parses is caught just below.
    const auto [used, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || used != end || error != std::errc()) {
        // The bad field is quoted only up to 32 characters, so the refusal stays one short line.
        return where + " is \"" + std::string(field.substr(0, 32)) + "\", not a number";
    }
    if (!std::isfinite(value)) return where + " is " + std::string(field) + ", not a finite number";
    return HostValue(value);
}

}  // namespace

std::variant<Packet, std::string> read_packet(std::string_view bytes)
{
    // The size check comes before the line end is stripped, so the line end counts toward
    // largest_packet.
    if (bytes.size() > largest_packet) {
        return "a packet of more than " + std::to_string(largest_packet) + " bytes";
    }
    // "\n" is stripped first, then "\r", so both "\r\n" and "\n" endings work.
    if (bytes.ends_with('\n')) bytes.remove_suffix(1);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);

    const std::vector<std::string_view>& properties = packet_properties();
    std::vector<std::string_view> fields;
    // n commas give n + 1 fields, and an empty line gives one empty field.
    for (std::size_t start = 0;;) {
        const std::size_t comma = bytes.find(',', start);
        fields.push_back(bytes.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // For example: "62 fields, not 61".
    if (fields.size() != properties.size()) {
        return std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") + ", not " +
               std::to_string(properties.size());
    }

    std::vector<HostValue> property_values;
    for (std::size_t place = 0; place < fields.size(); ++place) {
        const PropertyType type = property_type(properties[place]);
        std::variant<HostValue, std::string> field = read_field(fields[place], type, place);
        // The first field that fails ends the reading; a packet is either all read or refused.
        if (std::string* refusal = std::get_if<std::string>(&field)) return std::move(*refusal);
        property_values.push_back(std::move(std::get<HostValue>(field)));
    }

    // The first field is the time property, as the static_assert on the rows makes sure, and its
    // type is number, so the field holds a double.
    Packet packet = {.time = std::get<double>(property_values.front()), .values = {}};
    for (const PropertyRow& row : property_rows()) {
        // A row that turns into no valid token value, such as a number for a text token or a
        // non-finite result of scaling, refuses the whole packet.
        std::optional<HostValue> value = token_value(row, property_values[packet_field(row)]);
        if (!value) {
            return "field " + std::to_string(packet_field(row) + 1) + " (" + std::string(row.property) +
                   ") is out of range for " + describe(gauge_tokens().at(row.token));
        }
        packet.values.push_back(std::move(*value));
    }
    return packet;
}

void set_tokens(const Packet& packet, VariableStore& variables)
{
    const std::span<const PropertyRow> rows = property_rows();
    // Unlike FlightGearLink::feed, this overwrites every fed token, including any that a change
    // sent back would hold.
    for (std::size_t index = 0; index < rows.size(); ++index) variables.set_value(rows[index].token, packet.values[index]);
}

}  // namespace host
