/*
 * Holds the table that ties each FlightGear property to a gauge token, with the factor, offset or
 * bit that turns the property's value into the token's. Everything else is derived from that
 * table. packet_properties() lists each property once, in table order, to give the packet's field
 * order. protocol_xml() writes the generic-protocol output in that order. token_value() converts a
 * field into a token value, and property_text() reverses the conversion for the "set" lines sent
 * back. Compile-time checks keep the time first, each token on one row, and a property's rows
 * agreeing on type and sending back.
 */
#include "host/flightgear/properties.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace host {
namespace {

// Short names used only inside the table below.
constexpr PropertyType flag = PropertyType::flag;
constexpr PropertyType whole = PropertyType::whole;
constexpr PropertyType text = PropertyType::text;

// Token 1 counts 18 ticks a second, so 10 s of FlightGear time becomes 180.
constexpr double ticks_per_second = 18;                        // the host's tick counter
// Knots to metres a second: 100 kt times 1852/3600 is about 51.44.
constexpr double metres_per_second_per_knot = 1852.0 / 3600;
constexpr double metres_per_nautical_mile = 1852;
constexpr double radians_per_degree = std::numbers::pi / 180;
constexpr double degrees_per_radian = 180 / std::numbers::pi;
// For example, 1000 ft/min becomes 1000 × 256 × 0.3048 / 60, about 1300.5.
constexpr double vertical_speed_per_foot_a_minute = 256 * 0.3048 / 60;  // metres a second x 256
// A 3 °/s turn becomes 768.
constexpr double turn_units_per_degree_a_second = 256;
constexpr double pounds_per_square_foot_per_psi = 144;
// 29.92 inHg becomes about 2116.1 lb/ft².
constexpr double pounds_per_square_foot_per_inch_of_mercury = 70.7262;
// Fahrenheit to Rankine: 200 °F becomes 659.67.
constexpr double rankine_minus_fahrenheit = 459.67;
// A tank at level-norm 0.5 becomes 4194304.
constexpr double full_tank = 8388608;
// Flaps at 1, or a gear-down flag of 1, becomes 16383.
constexpr double handle_full = 16383;                          // flaps full, wheels down
// Turning the card by 90° gives 16384 units.
constexpr double adjustment_units_per_degree = 65536.0 / 360;  // gyro adjustment

// The packet's time: FlightGear's seconds since it started.
constexpr std::string_view time_property = "/sim/time/elapsed-sec";

// By instrument family, in the token table's order; the time first.
// Units are FlightGear's; each row says how the value becomes its token's.
constexpr PropertyRow rows[] = {
    {.property = time_property, .unit = "seconds since FlightGear started", .token = 1, .factor = ticks_per_second},

    // GPS readout: the leg to the active waypoint of FlightGear's GPS
    {.property = "/instrumentation/gps/indicated-ground-speed-kt", .unit = "knots", .token = 832,
     .factor = metres_per_second_per_knot},
    {.property = "/instrumentation/gps/wp/wp[1]/distance-nm", .unit = "nautical miles", .token = 835,
     .factor = metres_per_nautical_mile},
    {.property = "/instrumentation/gps/wp/wp[1]/bearing-mag-deg", .unit = "degrees, magnetic", .token = 836,
     .factor = radians_per_degree},
    {.property = "/instrumentation/gps/wp/wp[1]/course-error-nm",
     .unit = "nautical miles; positive: the course lies to the right", .token = 837,
     .factor = metres_per_nautical_mile},
    {.property = "/instrumentation/gps/wp/wp[1]/ID", .unit = "the waypoint's name", .type = text, .token = 839},
    {.property = "/instrumentation/gps/wp/wp[1]/desired-course-deg", .unit = "degrees, magnetic", .token = 847},
    {.property = "/instrumentation/nav[0]/slaved-to-gps", .unit = "true: the GPS drives the first navigation display",
     .type = flag, .token = 848, .sent_back = true},

    // Airspeed indicators
    {.property = "/instrumentation/airspeed-indicator/indicated-speed-kt", .unit = "knots", .token = 61},

    // Altimeter
    {.property = "/instrumentation/altimeter/indicated-altitude-ft", .unit = "feet", .token = 74},
    {.property = "/instrumentation/altimeter/setting-hpa", .unit = "hectopascals (millibars)", .token = 75,
     .sent_back = true},
    {.property = "/instrumentation/altimeter/setting-inhg", .unit = "inches of mercury", .token = 76},

    // Attitude indicator
    {.property = "/instrumentation/attitude-indicator/indicated-pitch-deg", .unit = "degrees; positive: nose up",
     .token = 78},
    {.property = "/instrumentation/attitude-indicator/indicated-roll-deg",
     .unit = "degrees; positive: right wing down", .token = 80, .factor = -1},

    // Turn coordinator and vertical speed indicator
    {.property = "/instrumentation/slip-skid-ball/indicated-slip-skid", .unit = "ball widths; positive: right",
     .token = 69, .factor = 52},
    {.property = "/fdm/jsbsim/velocities/psidot-rad_sec", .unit = "radians a second; positive: turning right",
     .token = 70, .factor = degrees_per_radian * turn_units_per_degree_a_second},
    {.property = "/instrumentation/vertical-speed-indicator/indicated-speed-fpm",
     .unit = "feet a minute; positive: climbing", .token = 65, .factor = vertical_speed_per_foot_a_minute},

    // Heading instruments
    {.property = "/instrumentation/heading-indicator/indicated-heading-deg", .unit = "degrees", .token = 84},
    {.property = "/instrumentation/heading-indicator/offset-deg", .unit = "degrees the card is turned", .token = 85,
     .factor = adjustment_units_per_degree, .sent_back = true},
    {.property = "/instrumentation/heading-indicator/heading-bug-deg", .unit = "degrees", .token = 855, .sent_back = true},
    {.property = "/instrumentation/magnetic-compass/indicated-heading-deg", .unit = "degrees", .token = 83},

    // Radio navigation indicators: the first navigation radio and the ADF
    {.property = "/instrumentation/nav[0]/heading-needle-deflection-norm",
     .unit = "-1 to 1; positive: the course lies to the right", .token = 849},
    {.property = "/instrumentation/nav[0]/gs-needle-deflection-norm",
     .unit = "-1 to 1; positive: the glide slope lies above", .token = 850, .factor = -1},
    {.property = "/instrumentation/nav[0]/gs-in-range", .unit = "true: a glide slope is received", .type = flag,
     .token = 852},
    {.property = "/instrumentation/nav[0]/in-range", .unit = "true: the station is received", .type = flag,
     .token = 853},
    {.property = "/instrumentation/nav[0]/radials/selected-deg", .unit = "degrees", .token = 854, .sent_back = true},
    {.property = "/instrumentation/adf/rotation-deg", .unit = "degrees the card is turned", .token = 22,
     .sent_back = true},
    {.property = "/instrumentation/adf/indicated-bearing-deg", .unit = "degrees from the nose, clockwise",
     .token = 39},

    // Distance readout
    {.property = "/instrumentation/dme/indicated-distance-nm", .unit = "nautical miles", .token = 372},
    {.property = "/instrumentation/dme/indicated-ground-speed-kt", .unit = "knots", .token = 373},
    {.property = "/instrumentation/dme/indicated-time-min", .unit = "minutes", .token = 374},

    // Engine instruments
    {.property = "/engines/engine[0]/rpm", .unit = "revolutions per minute", .token = 390},
    {.property = "/engines/engine[0]/mp-inhg", .unit = "inches of mercury", .token = 391,
     .factor = pounds_per_square_foot_per_inch_of_mercury},
    {.property = "/engines/engine[0]/oil-pressure-psi", .unit = "pounds per square inch", .token = 562,
     .factor = pounds_per_square_foot_per_psi},
    {.property = "/engines/engine[0]/oil-temperature-degf", .unit = "degrees Fahrenheit", .token = 561,
     .offset = rankine_minus_fahrenheit},
    {.property = "/engines/engine[0]/cht-degf", .unit = "degrees Fahrenheit", .token = 415,
     .offset = rankine_minus_fahrenheit},
    {.property = "/environment/temperature-degc", .unit = "degrees Celsius", .token = 341},

    // Fuel, electrical and warning indicators: the left tank stands for
    // the front, the right for the rear
    {.property = "/consumables/fuel/tank[0]/level-norm", .unit = "fraction of the left tank", .token = 291,
     .factor = full_tank},
    {.property = "/consumables/fuel/tank[1]/level-norm", .unit = "fraction of the right tank", .token = 297,
     .factor = full_tank},
    {.property = time_property, .unit = "seconds since FlightGear started", .token = 604},
    {.property = "/systems/electrical/amps", .unit = "amperes", .token = 751},
    {.property = "/systems/electrical/volts", .unit = "volts", .token = 753},
    {.property = "/systems/vacuum/suction-inhg", .unit = "inches of mercury", .token = 353},
    {.property = "/sim/alarms/stall-warning", .unit = "true: the warning sounds", .type = flag, .token = 67},

    // Hour meter
    {.property = "/sim/time/hobbs/engine[0]", .unit = "seconds the engine ran", .token = 607},

    // Toggle switches
    {.property = "/controls/switches/master-avionics", .unit = "true: on", .type = flag, .token = 740,
     .sent_back = true},
    {.property = "/controls/lighting/beacon", .unit = "true: on", .type = flag, .token = 368, .sent_back = true},
    {.property = "/controls/lighting/landing-lights", .unit = "true: on", .type = flag, .token = 14,
     .sent_back = true},
    {.property = "/controls/lighting/nav-lights", .unit = "true: on", .type = flag, .token = 619, .sent_back = true},
    {.property = "/controls/lighting/panel-norm", .unit = "brightness 0 to 1; as a flag, true above 0",
     .type = flag, .token = 10, .sent_back = true},
    {.property = "/controls/anti-ice/pitot-heat", .unit = "true: on", .type = flag, .token = 13, .sent_back = true},
    {.property = "/controls/lighting/strobe", .unit = "true: on", .type = flag, .token = 11, .sent_back = true},
    {.property = "/controls/switches/master-bat", .unit = "true: on", .type = flag, .token = 364, .sent_back = true},
    {.property = "/controls/switches/starter", .unit = "true: cranking", .type = flag, .token = 401,
     .sent_back = true},

    // Selectors and levers
    {.property = "/controls/switches/magnetos", .unit = "0 off, 1 right, 2 left, 3 both", .type = whole,
     .token = 399, .bit = 1, .sent_back = true},
    {.property = "/controls/switches/magnetos", .unit = "0 off, 1 right, 2 left, 3 both", .type = whole,
     .token = 400, .bit = 0, .sent_back = true},
    {.property = "/controls/flight/flaps", .unit = "0 up to 1 full", .token = 329, .factor = handle_full,
     .sent_back = true},
    {.property = "/controls/gear/gear-down", .unit = "true: down", .type = flag, .token = 331, .factor = handle_full,
     .sent_back = true},
    {.property = "/controls/engines/engine[0]/throttle", .unit = "0 to 1", .token = 558, .sent_back = true},
    {.property = "/controls/engines/engine[0]/propeller-pitch", .unit = "0 to 1", .token = 559, .sent_back = true},
    {.property = "/controls/engines/engine[0]/mixture", .unit = "0 to 1", .token = 560, .sent_back = true},
};

// read_packet takes the packet's time from the first field, so the time's row must come first.
static_assert(rows[0].property == time_property);

// Tokens with no row, each with a one-line reason.
constexpr UnfedToken unfed[] = {
    {.token = 612, .why = "the c172p's attitude indicator has no adjustment of its symbol"},
    {.token = 550, .why = "FlightGear sends no bearing of the station from the nose, only from north"},
    {.token = 46, .why = "it only parks the RMI's narrow pointer, which is not fed either"},
    {.token = 355, .why = "the c172p's distance readout has a selector of its own, not a choice of two radios"},
    {.token = 425, .why = "the c172p's engine has no fuel pressure"},
    {.token = 289, .why = "the c172p has two tanks, left (fed as the front) and right (fed as the rear)"},
    {.token = 307, .why = "the c172p's selector has left, right and both; the panel's has front, rear and centre"},
};

// A property's rows agree on its type, and a token has one row.
constexpr bool rows_agree(std::span<const PropertyRow> all)
{
    // All pairs are checked at compile time. Two rows may share a property, as the magnetos and
    // the time do, but then they must agree on type and on sent_back. The XML takes the first
    // row's type, and property_text uses every matching row.
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            if (all[i].token == all[j].token) return false;
            if (all[i].property == all[j].property &&
                (all[i].type != all[j].type || all[i].sent_back != all[j].sent_back)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(rows_agree(rows));

// Each property appears once, where its first row appears, so the time's field comes first and the
// two magneto rows share one field.
std::vector<std::string_view> unique_properties()
{
    std::vector<std::string_view> properties;
    for (const PropertyRow& row : rows) {
        if (std::find(properties.begin(), properties.end(), row.property) == properties.end()) {
            properties.push_back(row.property);
        }
    }
    return properties;
}

// Callers pass only properties taken from the table; no result is given for an unknown one.
const PropertyRow& first_row_of(std::string_view property)
{
    return *std::find_if(std::begin(rows), std::end(rows), [&](const PropertyRow& row) { return row.property == property; });
}

// The type names used in the generic protocol's chunk elements.
std::string_view type_name(PropertyType type)
{
    switch (type) {
    case PropertyType::number: return "float";
    case PropertyType::flag: return "bool";
    case PropertyType::whole: return "int";
    case PropertyType::text: return "string";
    }
    return "float";
}

std::string_view output_format(std::string_view property, PropertyType type)
{
    // The time gets three decimals; other numbers use %f, six decimals, and flags and wholes go
    // out as integers.
    if (property == time_property) return "%.3f";
    switch (type) {
    case PropertyType::number: return "%f";
    case PropertyType::flag:
    case PropertyType::whole: return "%d";
    case PropertyType::text: return "%s";
    }
    return "%f";
}

// " token 80 (bank): degrees; positive: left wing down, ... From
// FlightGear's degrees; positive: right wing down, times -1. "
std::string row_comment(const PropertyRow& row)
{
    // The row's token must be in gauge_tokens(), since at() is used to look it up.
    const Token& token = gauge_tokens().at(row.token);
    std::ostringstream comment;
    comment << " " << describe(token) << ": " << token.unit << ". From FlightGear's " << row.unit;
    if (row.bit >= 0) comment << ", bit " << row.bit;
    if (row.factor != 1) comment << ", times " << row.factor;
    if (row.offset != 0) comment << ", plus " << row.offset;
    comment << (row.sent_back ? "; a control: its changes go back. " : ". ");
    return comment.str();
}

void add_output(pugi::xml_node generic, const std::vector<std::string_view>& properties)
{
    // Each chunk is preceded by one comment for each row that reads it, so a shared property lists
    // all its tokens.
    pugi::xml_node section = generic.append_child("output");
    section.append_child("line_separator").text() = "newline";
    section.append_child("var_separator").text() = ",";
    for (std::string_view property : properties) {
        for (const PropertyRow& row : rows) {
            if (row.property == property) section.append_child(pugi::node_comment).set_value(row_comment(row).c_str());
        }
        const PropertyRow& row = first_row_of(property);
        pugi::xml_node chunk = section.append_child("chunk");
        // The chunk's name is the last part of the path, such as "indicated-speed-kt"; a property
        // with no slash uses the whole string, since npos + 1 is 0.
        chunk.append_child("name").text() = std::string(property.substr(property.rfind('/') + 1)).c_str();
        chunk.append_child("type").text() = std::string(type_name(row.type)).c_str();
        chunk.append_child("node").text() = std::string(property).c_str();
        chunk.append_child("format").text() = std::string(output_format(property, row.type)).c_str();
    }
}

}  // namespace

std::span<const PropertyRow> property_rows()
{
    return rows;
}

std::span<const UnfedToken> unfed_tokens()
{
    return unfed;
}

const std::vector<std::string_view>& packet_properties()
{
    // Built on the first call and kept for the life of the program.
    static const std::vector<std::string_view> properties = unique_properties();
    return properties;
}

std::size_t packet_field(const PropertyRow& row)
{
    const std::vector<std::string_view>& all = packet_properties();
    // Gives the property's field index, or the list's size when the property is not in it.
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), row.property) - all.begin());
}

PropertyType property_type(std::string_view property)
{
    return first_row_of(property).type;
}

std::vector<const Token*> fed_tokens()
{
    std::vector<const Token*> tokens;
    // In the token table's order, keeping only tokens that a row feeds.
    for (const Token& token : gauge_tokens().all()) {
        if (row_of_token(token.number)) tokens.push_back(&token);
    }
    return tokens;
}

const PropertyRow* row_of_token(std::uint32_t token)
{
    // At most one row can match, since rows_agree rules out a repeated token.
    const auto found = std::find_if(std::begin(rows), std::end(rows), [&](const PropertyRow& row) { return row.token == token; });
    return found == std::end(rows) ? nullptr : &*found;
}

std::optional<HostValue> token_value(const PropertyRow& row, const HostValue& property_value)
{
    const Token& token = gauge_tokens().at(row.token);
    // Text reaches only text tokens; text for any other kind gives no value, and read_packet then
    // refuses the packet.
    if (const std::string* words = std::get_if<std::string>(&property_value)) {
        if (token.kind != TokenKind::text) return std::nullopt;
        return *words;
    }
    const double number = std::get<double>(property_value);
    // A bit row takes one bit of the whole number. Magnetos at 3 give 1 to token 399 (bit 1) and 1
    // to 400 (bit 0); at 2 they give 1 and 0. Other rows are scaled: a roll of 15 with factor -1
    // gives -15.
    const double value = row.bit >= 0 ? double((static_cast<std::int64_t>(number) >> row.bit) & 1)
                                      : number * row.factor + row.offset;
    // Checked after scaling, since a finite field times a large factor can overflow.
    if (!std::isfinite(value)) return std::nullopt;
    switch (token.kind) {
    case TokenKind::number: return value;
    // Whole tokens are rounded and clamped into the uint32 range: -3.7 gives 0 and 2.6 gives 3.
    case TokenKind::whole: return static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 4294967295.0));
    // A text token fed a number gives no value.
    case TokenKind::text: break;
    }
    return std::nullopt;
}

std::string property_text(std::string_view property, const VariableStore& variables)
{
    // Turns token values back into the property's value. Bit rows are added together, while for
    // the other rows the last matching row decides the value.
    double value = 0;
    PropertyType type = PropertyType::number;
    for (const PropertyRow& row : rows) {
        if (row.property != property) continue;
        type = row.type;
        const double token = variables.number(row.token);
        if (row.bit >= 0) {
            // Magnetos with 399 = 1 and 400 = 0 give 2 (left); a NaN token counts as off.
            value += (token != 0 && std::isfinite(token)) ? double(1 << row.bit) : 0.0;
        } else {
            // The inverse of token_value's scaling: a flaps token of 8191.5 gives 0.5, and a bank
            // of -15 gives a roll of 15.
            value = (token - row.offset) / row.factor;
        }
    }
    // A non-finite result, such as one from a missing or infinite token, is sent as 0.
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    // Flags use 0.5 as the threshold: a gear token of 16383 gives 1, so "1"; a panel-norm of 0.3
    // gives "0".
    if (type == PropertyType::flag) return value >= 0.5 ? "1" : "0";
    if (type == PropertyType::whole) {
        std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    } else {
        // Nine significant digits hold a float's value: 1013.25 goes out as "1013.25".
        std::snprintf(buffer, sizeof buffer, "%.9g", value);
    }
    return buffer;
}

std::string protocol_xml()
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    document.append_child(pugi::node_comment)
        .set_value(" gaugehost's link with FlightGear, written by build/native/bin/flightgear_protocol from "
                   "host/flightgear/properties.cpp: what the panel's gauges read, one packet a line. The "
                   "changes of the panel's controls go back through FlightGear's property server. "
                   "docs/flightgear.md says how to use it. ");
    // Output only: a generic section inside PropertyList, with a chunk per packet property in
    // packet order.
    add_output(document.append_child("PropertyList").append_child("generic"), packet_properties());
    std::ostringstream text;
    // Saved as text indented by two spaces per level.
    document.save(text, "  ");
    return text.str();
}

}  // namespace host
