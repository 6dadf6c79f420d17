/*
 * Holds the fixed table of host tokens that the gauges read, and turns token numbers and value
 * texts into table rows and typed host values. A static_assert checks at compile time that every
 * row's number is nonzero and unique, so a lookup by number has at most one answer. read_whole and
 * read_number accept a text only when all of it parses, and errors throw TokenError with messages
 * built from describe and what_it_takes. TokenTable::setting splits TOKEN=VALUE and chains named
 * with parse_value.
 */
#include "host/model/tokens.h"

#include <algorithm>
#include <charconv>

namespace host {
namespace {

// Short aliases keep most table rows on one line.
constexpr TokenKind number = TokenKind::number;
constexpr TokenKind whole = TokenKind::whole;
constexpr TokenKind text = TokenKind::text;
constexpr Between steps = Between::steps;
constexpr Between around_degrees = Between::around_degrees;
constexpr Between around_radians = Between::around_radians;

// By instrument family, in the order their gauges list them; a token that
// several families read stands where it is first read.
constexpr Token gauge_token_rows[] = {
    // GPS readout
    {1, number, "tick counter", "host ticks", {"gpsro"}},
    {832, number, "GPS ground speed", "metres per second", {"gpsro"}},
    {835, number, "distance to the active waypoint", "metres", {"gpsro"}},
    {836, number, "bearing to the active waypoint", "radians", {"gpsro"}, around_radians},
    {837, number, "cross-track error", "metres; positive: the aircraft must steer right to regain the course",
     {"gpsro"}},
    {839, text, "next waypoint identifier", "the waypoint's name", {"gpsro"}},
    {847, number, "desired track", "degrees", {"gpsro"}, around_degrees},
    {848, number, "navigation source", "exactly 1: the GPS drives the navigation display; else the radio",
     {"gpsro"}, steps},

    // Airspeed indicators
    {61, number, "indicated airspeed", "knots", {"Airspeed_Kts", "Airspeed_Mph"}},

    // Altimeter
    {74, number, "indicated altitude", "feet", {"Altimeter"}},
    {75, number, "pressure setting in millibars", "millibars", {"Altimeter"}},
    {76, number, "pressure setting in inches", "inches of mercury", {"Altimeter"}},

    // Attitude indicator
    {78, number, "pitch", "degrees; positive: nose up", {"Attitude"}},
    {80, number, "bank", "degrees; positive: left wing down, the horizon turning clockwise", {"Attitude"}},
    {612, number, "miniature aircraft height", "host units; positive raises the symbol 0.2 pixel per unit",
     {"Attitude"}},

    // Turn coordinator and vertical speed indicator
    {69, number, "slip ball position", "host units; positive moves the ball right 0.5 pixel per unit",
     {"Turn_Coordinator"}},
    {70, number, "rate of turn",
     "host units, 256 per degree a second (10 degrees of the needle); positive: turning right",
     {"Turn_Coordinator"}},
    {65, number, "vertical speed", "metres per second times 256; positive: climbing", {"Vertical_Speed"}},

    // Heading instruments
    {84, number, "gyro heading", "degrees, 0 to 360", {"Directionnal_Gyro", "Gyro_Compass", "RMI"}, around_degrees},
    {85, number, "gyro adjustment", "host units; 65536/6 turn a knob half a turn",
     {"Directionnal_Gyro", "Gyro_Compass"}},
    {855, number, "heading bug setting", "degrees", {"Directionnal_Gyro"}, around_degrees},
    {83, number, "magnetic compass heading", "degrees, 0 to 360", {"Magnetic_Compass"}, around_degrees},

    // Radio navigation indicators
    {849, number, "course deviation", "full scale -1 to +1; rising swings the needle's lower end right",
     {"VOR1_Indicator"}},
    {850, number, "glide slope deviation", "full scale -1 to +1; -1 swings the needle up, +1 down",
     {"VOR1_Indicator"}},
    {852, number, "glide slope flag", "image of the flag, 0 or 1", {"VOR1_Indicator"}, steps},
    {853, number, "navigation flag", "image of the flag, 0 or 1", {"VOR1_Indicator"}, steps},
    {854, number, "selected course", "degrees", {"VOR1_Indicator"}, around_degrees},
    {22, number, "ADF card setting", "degrees", {"ADF_Indicator"}, around_degrees},
    {39, number, "ADF bearing", "degrees from the nose, clockwise", {"ADF_Indicator", "RMI"}, around_degrees},
    {550, number, "narrow pointer bearing", "degrees from the nose, clockwise", {"RMI"}, around_degrees},
    {46, whole, "navigation flags", "bit 7 (0x80) set parks the RMI's narrow pointer", {"RMI"}},

    // Distance readout
    {372, number, "DME distance", "nautical miles; negative: no distance", {"Bendix_DME"}},
    {373, number, "DME ground speed", "knots", {"Bendix_DME"}},
    {374, number, "DME time", "minutes", {"Bendix_DME"}},
    {355, whole, "DME source", "1 the first navigation radio, 2 the second", {"Bendix_DME"}},

    // Engine instruments
    {390, number, "engine speed", "revolutions per minute", {"Tachometer"}},
    {391, number, "manifold pressure", "pounds per square foot", {"Manifold_Pressure"}},
    {425, number, "fuel pressure", "pounds per square foot", {"Oil_Temp_Press"}},
    {562, number, "oil pressure", "pounds per square foot", {"Oil_Temp_Press"}},
    {561, number, "oil temperature", "degrees Rankine", {"Oil_Temp_Press"}},
    {415, number, "cylinder head temperature", "degrees Rankine", {"CHT_Indicator", "Carb_Temperature"}},
    {341, number, "air temperature", "degrees Celsius", {"Carb_Temperature"}},

    // Fuel, electrical and warning indicators
    {291, number, "front tank quantity", "fraction of the tank, 8388608 full", {"Fuel_Quantity", "Low_Fuel_Lamp"}},
    {289, number, "centre tank quantity", "fraction of the tank, 8388608 full", {"Fuel_Quantity", "Low_Fuel_Lamp"}},
    {297, number, "rear tank quantity", "fraction of the tank, 8388608 full", {"Fuel_Quantity", "Low_Fuel_Lamp"}},
    {307, whole, "fuel selector position", "0 off, 2 front tank, 3 rear tank, 6 centre tank",
     {"Low_Fuel_Lamp", "Fuel_Selector", "Tank_Selector"}},
    {604, number, "blink clock", "host units; the low fuel lamp's cycle is 0.5", {"Low_Fuel_Lamp"}},
    {751, number, "electrical load current", "amperes", {"Ammeter"}},
    {753, number, "electrical system voltage", "volts", {"Voltmeter"}},
    {353, number, "suction", "the face's units, 0 to 10", {"Suction_Indicator"}},
    {67, number, "stall warning", "greater than 0 while the warning is on", {"Stall_Warning_Light"}, steps},

    // Hour meter
    {607, number, "engine running time", "seconds", {"Hourmeter"}},

    // Toggle switches
    {740, number, "avionics master switch", "0 off, 1 on", {"Avionics_Switch"}, steps},
    {368, number, "beacon lights", "0 off, 1 on", {"Beacon_Lights_Switch"}, steps},
    {14, number, "landing lights", "0 off, 1 on", {"Landing_Lights_Switch"}, steps},
    {619, number, "navigation lights", "0 off, 1 on", {"Nav_Lights_Switch"}, steps},
    {10, number, "panel lights", "0 off, 1 on", {"Panel_Lights_Switch"}, steps},
    {13, number, "pitot heat", "0 off, 1 on", {"Pitot_Heat"}, steps},
    {11, number, "strobe lights", "0 off, 1 on", {"Strobe_Lights_Switch"}, steps},
    {364, number, "battery switch", "0 off, 1 on", {"Battery_Switch"}, steps},
    {401, number, "starter", "0 off, 1 on", {"Starter_Switch"}, steps},

    // Selectors and levers
    {399, number, "left magneto", "0 off, 1 on", {"Magnetos_Switch"}, steps},
    {400, number, "right magneto", "0 off, 1 on", {"Magnetos_Switch"}, steps},
    {329, number, "flap handle position", "0 up to 16383 full flap", {"Flaps"}},
    {331, number, "wheels handle position", "0 up to 16383 down", {"Landing_Gear"}},
    {558, number, "throttle lever", "fraction of full travel, 0 to 1", {"Thrust_Controls"}},
    {559, number, "propeller lever", "fraction of full travel, 0 to 1", {"Thrust_Controls"}},
    {560, number, "mixture lever", "fraction of full travel, 0 to 1", {"Thrust_Controls"}},
};

// This pairwise check is used only by the static_assert below, so it runs while compiling.
constexpr bool each_number_once(std::span<const Token> tokens)
{
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].number == 0) return false;  // 0 names no host value
        for (std::size_t j = i + 1; j < tokens.size(); ++j) {
            if (tokens[i].number == tokens[j].number) return false;
        }
    }
    return true;
}
// Adding a row with a repeated number or the number 0 stops the build.
static_assert(each_number_once(gauge_token_rows));

// The table views the array without copying it, and the array has static storage, so the span
// stays valid.
constexpr TokenTable gauge_table{gauge_token_rows};

// Values above this are refused in named before the narrowing cast, so no number wraps.
constexpr std::uint32_t largest_whole = 0xFFFFFFFF;

// Wraps a text in double quotes for messages, so an empty text or one with spaces shows plainly.
std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// A whole number in decimal digits alone: no sign, space or prefix.
template <typename Whole> bool read_whole(std::string_view text, Whole& value)
{
    // The digit check refuses an empty text, signs, spaces and prefixes before conversion starts.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value too large for Whole gives result_out_of_range and fails, and a partial parse fails
    // the end check. For example, "4294967296" fails for a uint32_t but succeeds for a uint64_t.
    return error == std::errc() && end == text.data() + text.size();
}

double read_number(const Token& token, std::string_view text)
{
    // C's notation allows one sign; the conversion below takes only the minus.
    std::string_view unsigned_text = text;
    // std::from_chars does not take a leading plus, so one is stripped here.
    if (unsigned_text.starts_with('+')) unsigned_text.remove_prefix(1);
    double value = 0;
    const char* end = unsigned_text.data() + unsigned_text.size();
    const auto [used, error] = std::from_chars(unsigned_text.data(), end, value);
    // Without this, stripping the plus would let "+-5" parse as -5.
    const bool signed_twice = text.starts_with('+') && unsigned_text.starts_with('-');
    // An out-of-range result that used the whole text means the notation was sound but the
    // magnitude does not fit, whether too large or too small, so it gets its own message.
    if (error == std::errc::result_out_of_range && used == end) {
        throw TokenError(describe(token) + " takes " + what_it_takes(token) + "; " + std::string(text) +
                         " does not fit a 64-bit float");
    }
    // Anything else is refused with the text quoted, such as trailing characters, an empty text,
    // or "0x1" (which stops after the 0).
    if (error != std::errc() || used != end || signed_twice) {
        throw TokenError(describe(token) + " takes " + what_it_takes(token) + ", not " + quoted(text));
    }
    return value;
}

}  // namespace

const Token* TokenTable::find(std::uint32_t number) const
{
    // The search is linear because the rows follow the gauges' listing order and are not sorted by
    // number.
    const auto found = std::find_if(tokens_.begin(), tokens_.end(), [&](const Token& t) { return t.number == number; });
    return found == tokens_.end() ? nullptr : &*found;
}

const Token& TokenTable::at(std::uint32_t number) const
{
    const Token* token = find(number);
    if (!token) throw TokenError("token " + std::to_string(number) + " is read by no gauge this host knows");
    return *token;
}

const Token& TokenTable::named(std::string_view number) const
{
    std::uint64_t value = 0;
    // The text is read into 64 bits, so a number just past the 32-bit range reaches the range
    // message below. Digits too many even for 64 bits fail here as no token number.
    if (!read_whole(number, value)) throw TokenError(quoted(number) + " is no token number");
    // For example, "0" and "4294967296" both get this message, while "61" goes on to at.
    if (value == 0 || value > largest_whole) {
        throw TokenError("token numbers run from 1 to 4294967295, not " + std::string(number));
    }
    return at(static_cast<std::uint32_t>(value));
}

std::pair<const Token*, HostValue> TokenTable::setting(std::string_view setting) const
{
    // The first equals sign splits the setting; any later ones stay in the value, so "839=A=B"
    // sets the text "A=B".
    const std::size_t equals = setting.find('=');
    if (equals == std::string_view::npos) throw TokenError("wants TOKEN=VALUE, not " + quoted(setting));
    // An empty token part, as in "=5", fails in named as no token number.
    const Token& token = named(setting.substr(0, equals));
    return {&token, parse_value(token, setting.substr(equals + 1))};
}

const TokenTable& gauge_tokens()
{
    return gauge_table;
}

bool fits(const Token& token, const HostValue& value)
{
    switch (token.kind) {
    case TokenKind::number:
        return std::holds_alternative<double>(value);
    case TokenKind::whole:
        return std::holds_alternative<std::uint32_t>(value);
    case TokenKind::text:
        return std::holds_alternative<std::string>(value);
    }
    // This is reached only if kind holds a value outside its enumerators.
    return false;
}

HostValue parse_value(const Token& token, std::string_view text)
{
    switch (token.kind) {
    case TokenKind::number:
        return read_number(token, text);
    case TokenKind::whole:
        // The value is read straight into 32 bits, so digits above 4294967295 fail here and get
        // the kind's message.
        if (std::uint32_t value = 0; read_whole(text, value)) return value;
        throw TokenError(describe(token) + " takes " + what_it_takes(token) + ", not " + quoted(text));
    case TokenKind::text:
        // Any text, the empty one included, is taken as it stands.
        break;
    }
    return std::string(text);
}

std::string describe(const Token& token)
{
    return "token " + std::to_string(token.number) + " (" + std::string(token.name) + ")";
}

std::string what_it_takes(const Token& token)
{
    // The stated range matches the bounds that read_whole enforces through uint32_t.
    const char* taken = token.kind == TokenKind::number ? "a number"
                        : token.kind == TokenKind::whole ? "a whole number from 0 to 4294967295"
                                                         : "a text";
    // For example, a number row with the unit "knots" gives "a number (knots)".
    return taken + (" (" + std::string(token.unit) + ")");
}

}  // namespace host
