// The host's token table: a value text becomes a value of the token's own
// kind or is refused in one line that names the token and what it takes; the
// store takes nothing else; and every token a gauge reads is in the table.

#include "host/model/tokens.h"
#include "host/panel/demonstration.h"
#include "tests/host_test.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace {

// Token numbers as the messages below name them: 61 is indicated airspeed, which takes a number in
// knots, and 839 is the next waypoint identifier, which takes a text. fuel_selector is token 307
// in the messages and takes a whole number.
constexpr std::uint32_t airspeed = 61;         // a number
using token_number::fuel_selector;      // a whole number
constexpr std::uint32_t next_waypoint = 839;   // a text

using hostile::inf;

// Doubles compare by their bits, so that -0.0 and NaN are told apart.
bool same(const host::HostValue& a, const host::HostValue& b)
{
    // Only two doubles are compared bitwise. Under ==, a parsed NaN would never equal the expected
    // NaN, and +0.0 would pass the NegativeZero row.
    if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
        return std::bit_cast<std::uint64_t>(std::get<double>(a)) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    }
    // Values of different kinds fall to the variant's ==, which is false whenever the held
    // alternatives differ. So a parsed std::uint32_t 2 never matches the double 2.0, and each row
    // checks the kind as well as the value.
    return a == b;
}

// One row of the parameterised test: name labels the row, value is the exact expected result, and
// message is compared with the whole of what() when value is empty.
struct ValueCase {
    const char* name;
    std::uint32_t token;
    const char* text;
    std::optional<host::HostValue> value;  // none: refused with `message`
    std::string message = "";
};

class ValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueText, BecomesTheTokensKindOrIsRefusedInOneLine)
{
    const ValueCase& c = GetParam();
    // The token must be in the table; every row uses 61, 307 or 839.
    const host::Token& token = host::gauge_tokens().at(c.token);
    if (c.value) {
        EXPECT_TRUE(same(host::parse_value(token, c.text), *c.value));
        return;
    }
    try {
        host::parse_value(token, c.text);
        // This is reached only if parse_value returned, that is, a row meant to be refused was
        // accepted.
        FAIL() << "accepted";
    } catch (const host::TokenError& error) {
        // The whole line must match, so the token number, name, kind, unit and quoted text all
        // count.
        EXPECT_EQ(error.what(), c.message);
    }
}

// This is the prefix of a syntax refusal: the offending text is appended in double quotes, so
// "fast" ends in not "fast". RefusedValue appends the kind offered instead. A number out of a
// double's range uses a different shape, ending in "; TEXT does not fit a 64-bit float".
constexpr const char* takes_knots = "token 61 (indicated airspeed) takes a number (knots), not ";
// The range and the meanings of 0, 2, 3 and 6 are part of the message, so any change to the
// token's description changes every selector row.
constexpr const char* takes_selector = "token 307 (fuel selector position) takes a whole number from 0 to 4294967295 "
                                       "(0 off, 2 front tank, 3 rear tank, 6 centre tank), not ";

// A number takes a leading + or -, inf, nan and an exponent, but not blanks, hexadecimal, a comma,
// two signs or the empty text. 5e-324 reads as denorm_min. 2e-324 lies below the smallest nonzero
// double and 1e400 above the largest, and both are refused rather than rounded to 0 or infinity. A
// whole number takes plain digits up to 4294967295, with no sign or point. A text is kept byte for
// byte, including spaces and the empty text.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ValueText,
    ::testing::Values(
        ValueCase{"Number", airspeed, "105.5", 105.5},
        ValueCase{"NegativeZero", airspeed, "-0", -0.0},
        ValueCase{"PlusSign", airspeed, "+5", 5.0},
        ValueCase{"PlusInfinity", airspeed, "+inf", inf},
        ValueCase{"MinusInfinity", airspeed, "-inf", -inf},
        ValueCase{"NotANumber", airspeed, "nan", std::numeric_limits<double>::quiet_NaN()},
        ValueCase{"Exponent", airspeed, "1e300", 1e300},
        ValueCase{"SmallestStep", airspeed, "5e-324", std::numeric_limits<double>::denorm_min()},
        ValueCase{"PastTheLargestDouble", airspeed, "1e400", std::nullopt,
                  "token 61 (indicated airspeed) takes a number (knots); 1e400 does not fit a 64-bit float"},
        ValueCase{"BelowTheSmallestStep", airspeed, "2e-324", std::nullopt,
                  "token 61 (indicated airspeed) takes a number (knots); 2e-324 does not fit a 64-bit float"},
        ValueCase{"LeadingSpace", airspeed, " 5", std::nullopt, std::string(takes_knots) + "\" 5\""},
        ValueCase{"Hexadecimal", airspeed, "0x10", std::nullopt, std::string(takes_knots) + "\"0x10\""},
        ValueCase{"DecimalComma", airspeed, "1,5", std::nullopt, std::string(takes_knots) + "\"1,5\""},
        ValueCase{"TwoSigns", airspeed, "+-5", std::nullopt, std::string(takes_knots) + "\"+-5\""},
        ValueCase{"Empty", airspeed, "", std::nullopt, std::string(takes_knots) + "\"\""},
        ValueCase{"Word", airspeed, "fast", std::nullopt, std::string(takes_knots) + "\"fast\""},
        ValueCase{"Whole", fuel_selector, "2", std::uint32_t{2}},
        ValueCase{"LargestWhole", fuel_selector, "4294967295", std::uint32_t{4294967295}},
        ValueCase{"WholePastThirtyTwoBits", fuel_selector, "4294967296", std::nullopt,
                  std::string(takes_selector) + "\"4294967296\""},
        ValueCase{"NegativeWhole", fuel_selector, "-1", std::nullopt, std::string(takes_selector) + "\"-1\""},
        ValueCase{"WholeWithAPoint", fuel_selector, "2.0", std::nullopt,
                  std::string(takes_selector) + "\"2.0\""},
        ValueCase{"WholeWithASign", fuel_selector, "+2", std::nullopt, std::string(takes_selector) + "\"+2\""},
        ValueCase{"DigitsAreAText", next_waypoint, "1", std::string("1")},
        ValueCase{"EmptyText", next_waypoint, "", std::string()},
        ValueCase{"TextKeepsItsSpaces", next_waypoint, " KSEA ", std::string(" KSEA ")}),
    RowName{});

// A malformed TOKEN=VALUE setting and the exact one-line message it must produce.
struct SettingCase {
    const char* name;
    const char* setting;
    std::string message;
};

class BadSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(BadSetting, IsRefusedInOneLine)
{
    try {
        // Each row fails on the shape or on the token number, so the value 5 is never examined.
        host::gauge_tokens().setting(GetParam().setting);
        FAIL() << "accepted";
    } catch (const host::TokenError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

// The token part is checked in steps. An empty or signed number is not a token number at all. 0
// and anything past 32 bits fall outside 1..4294967295. 999 is a valid number that the table
// lacks.
INSTANTIATE_TEST_SUITE_P(
    Tokens, BadSetting,
    ::testing::Values(SettingCase{"NoEquals", "61", "wants TOKEN=VALUE, not \"61\""},
                      SettingCase{"NoToken", "=5", "\"\" is no token number"},
                      SettingCase{"SignedToken", "+61=5", "\"+61\" is no token number"},
                      SettingCase{"TokenZero", "0=5", "token numbers run from 1 to 4294967295, not 0"},
                      SettingCase{"TokenPastThirtyTwoBits", "4294967296=5",
                                  "token numbers run from 1 to 4294967295, not 4294967296"},
                      SettingCase{"TokenNoGaugeReads", "999=5", "token 999 is read by no gauge this host knows"}),
    RowName{});

TEST(Tokens, SettingGivesTheTokenAndItsValue)
{
    // setting returns the table's token and the value parsed as that token's kind. 839 takes a
    // text, so "1" stays the string "1" rather than becoming a number.
    const auto [token, value] = host::gauge_tokens().setting("839=1");
    EXPECT_EQ(token->number, next_waypoint);
    EXPECT_EQ(value, host::HostValue(std::string("1")));
}

struct StoreCase {
    const char* name;
    std::uint32_t token;
    host::HostValue value;
    std::string message;
};

// Each row hands set_value a HostValue of the wrong kind, or an unknown token, directly, with no
// text parsing involved.
class RefusedValue : public ::testing::TestWithParam<StoreCase> {};

TEST_P(RefusedValue, LeavesTheStoredValueAsItWas)
{
    const StoreCase& c = GetParam();
    host::VariableStore variables;
    // Known values are stored first, so a refused write can be seen to change nothing.
    variables.set(airspeed, 90.0);
    variables.set_integer(fuel_selector, 2);
    try {
        variables.set_value(c.token, c.value);
        FAIL() << "accepted";
    } catch (const host::TokenError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(variables.number(airspeed), 90.0);
    // The whole-number token reads back through number() as the double 2.0.
    EXPECT_EQ(variables.number(fuel_selector), 2.0);
}

// A kind mismatch ends its message with the kind offered, "a number" or "a text", where a parse
// refusal quotes the text instead.
INSTANTIATE_TEST_SUITE_P(
    Tokens, RefusedValue,
    ::testing::Values(StoreCase{"NumberForAWholeNumber", fuel_selector, 2.0, std::string(takes_selector) + "a number"},
                      StoreCase{"TextForANumber", airspeed, std::string("90"), std::string(takes_knots) + "a text"},
                      StoreCase{"NumberForAText", next_waypoint, 1.0,
                                "token 839 (next waypoint identifier) takes a text (the waypoint's name), not a number"},
                      StoreCase{"UnknownToken", 999, 1.0, "token 999 is read by no gauge this host knows"}),
    RowName{});

// Every token that a gauge's elements or callbacks read at the built-in
// flight state is in the table, which names that gauge among its readers.
class TokenReaders : public HostTest, public ::testing::WithParamInterface<NoRow> {};

TEST_P(TokenReaders, EveryTokenAGaugeReadsIsInTheTableWithThatGauge)
{
    // Gauges of both modules are checked one at a time: each is placed, run for one frame and
    // removed.
    for (const char* module_name : {"Brimsett", "Tolvane"}) {
        const host::Module& module = load(module_name);
        for (const host::GaugeDescription& description : module.gauges()) {
            // The state is reset before each gauge, so every gauge reads the same demonstration
            // values whatever the previous gauge wrote.
            host::set_demo_flight_state(host.variables());
            // Clearing here leaves only this gauge's lookups in the set.
            host.services().clear_looked_up();
            host::PlacedGauge& gauge = host.place(module, description.name, host::demo_parameter_text(description.name));
            host.run_frame();
            std::set<std::uint32_t> read = host.services().looked_up();
            for (const host::ElementState& state : gauge.elements()) {
                // Tokens named by element sources count even if the frame never looked them up.
                for (const host::ValueSource& source : state.element.sources) read.insert(source.token);
            }
            host.remove(gauge);
            // Token 0 lies outside the numbers 1..4294967295 that the table accepts, as BadSetting
            // shows, so it is dropped rather than reported.
            read.erase(0);
            for (const std::uint32_t number : read) {
                const host::Token* token = host::gauge_tokens().find(number);
                // ASSERT ends the whole test at the first unknown token, because *token is used
                // below.
                ASSERT_TRUE(token) << description.name << " reads token " << number;
                // read_by must list this gauge's name; describe() names the token in the failure.
                EXPECT_TRUE(std::find(token->read_by.begin(), token->read_by.end(), description.name) !=
                            token->read_by.end())
                    << host::describe(*token) << " does not name " << description.name;
            }
        }
    }
}

ON_BOTH_BACKENDS(TokenReaders);

}  // namespace
