// Flight recordings: the reader takes a CSV of times, token values, key
// events and clicks, names the line and cell of anything wrong in one line,
// and gives each token its value at any time. The sample flight is what its
// generator writes, stays within each instrument's sane range, and played
// through the host it leaves the aircraft as its story says.

#include "host/core/module_loader.h"
#include "host/flight/flight.h"
#include "tests/files.h"
#include "tests/host_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using host::Flight;
using host::FlightClick;
using host::HostValue;
using host::KeyEvent;

const std::filesystem::path sample_flight = GAUGE_SAMPLE_FLIGHT;

// --- Bad input: one line naming the place ---------------------------------------------

struct BadCase {
    const char* name;
    std::string text;
    std::string message;
};

class BadRecording : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRecording, IsRefusedInOneLineNamingThePlace)
{
    try {
        Flight::parse(GetParam().text, "f.csv");
        ADD_FAILURE() << "read without a complaint";
    } catch (const host::FlightError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, BadRecording,
    ::testing::Values(
        BadCase{"Empty", "", "f.csv:1: no header row: it names the columns, \"time\" first"},
        BadCase{"FirstColumnNotTime", "seconds,61\n0,1\n", "f.csv:1:1: the first column is \"time\", not \"seconds\""},
        BadCase{"TokenNoGaugeReads", "time,62\n0,1\n",
                "f.csv:1:2: token 62 is read by no gauge this host knows; a column is \"events\", \"clicks\" or a "
                "token's number"},
        BadCase{"ColumnNotANumber", "time,speed\n",
                "f.csv:1:2: \"speed\" is no token number; a column is \"events\", \"clicks\" or a token's number"},
        BadCase{"TokenTwice", "time,61,61 again\n",
                "f.csv:1:3: a second column of token 61 (indicated airspeed)"},
        BadCase{"EventsTwice", "time,events,events\n", "f.csv:1:3: a second \"events\" column"},
        BadCase{"HeaderOnly", "time,61\n", "f.csv:1: no rows after the header"},
        BadCase{"RowTooLong", "time,61\n0,1,2\n",
                "f.csv:2: a row of 3 cells under a header of 2 (a cell that holds a comma is quoted)"},
        BadCase{"NumberOfWrongForm", "time,61\n0,100\n1,fast\n",
                "f.csv:3:2: token 61 (indicated airspeed) takes a number (knots), not \"fast\""},
        BadCase{"WholeNumberWithAFraction", "time,74,307\n0,0,2.5\n",
                "f.csv:2:3: token 307 (fuel selector position) takes a whole number from 0 to 4294967295 (0 off, 2 "
                "front tank, 3 rear tank, 6 centre tank), not \"2.5\""},
        BadCase{"NegativeTime", "time,61\n-1,0\n", "f.csv:2:1: the time is seconds from 0, not \"-1\""},
        BadCase{"TimeWithAUnit", "time,61\n1s,0\n", "f.csv:2:1: the time is seconds from 0, not \"1s\""},
        BadCase{"TimeGoesBack", "time,61\n2,0\n1,0\n", "f.csv:3:1: the time 1 is earlier than the row before"},
        BadCase{"TimeNotANumber", "time,61\n0,0\nnan,0\n", "f.csv:3:1: the time is seconds from 0, not \"nan\""},
        BadCase{"TimeEndless", "time,61\n0,0\ninf,0\n", "f.csv:3:1: the time is seconds from 0, not \"inf\""},
        BadCase{"EventNotANumber", "time,events\n0,66293 on\n",
                "f.csv:2:2: \"on\" is no key event: EVENT or EVENT=VALUE, whole numbers"},
        BadCase{"EventZero", "time,events\n0,0\n", "f.csv:2:2: \"0\" is no key event: EVENT or EVENT=VALUE, whole numbers"},
        BadCase{"EventValueTooLarge", "time,events\n0,65697=4294967296\n",
                "f.csv:2:2: \"65697=4294967296\" is no key event: EVENT or EVENT=VALUE, whole numbers"},
        BadCase{"ClickWithoutY", "time,clicks\n0,Flaps@25\n",
                "f.csv:2:2: \"Flaps@25\" is no click: GAUGE@X,Y, X and Y whole numbers"},
        BadCase{"ClickWithoutGauge", "time,clicks\n0,\"@1,2\"\n",
                "f.csv:2:2: \"@1,2\" is no click: GAUGE@X,Y, X and Y whole numbers"},
        BadCase{"QuoteNeverCloses", "time,839\n0,\"KP\n", "f.csv:2: a quoted cell does not close"},
        BadCase{"QuoteInsideACell", "time,839\n0,K\"P\n",
                "f.csv:2: the quotes of a cell do not close where the cell ends"}),
    RowName{});

TEST(FlightFile, MissingOrTooLargeIsRefused)
{
    EXPECT_THROW(Flight::read_file(::testing::TempDir() + "no_such_flight.csv"), host::FlightError);
    const std::filesystem::path large = ::testing::TempDir() + "large_flight.csv";
    write_file(large, "");
    std::filesystem::resize_file(large, Flight::largest_file + 1);
    try {
        Flight::read_file(large);
        ADD_FAILURE() << "read a file larger than a recording may be";
    } catch (const host::FlightError& error) {
        EXPECT_EQ(std::string(error.what()), large.string() + ": larger than a flight recording may be (64 MiB)");
    }
    std::filesystem::remove(large);
}

// A recording of a million rows, a few seconds apart each (17 MB), reads
// whole and quickly: the reader keeps no more than its samples.
TEST(FlightFile, AMillionRowsAreRead)
{
    constexpr int rows = 1'000'000;
    std::string text = "time,61,84\n";
    text.reserve(std::size_t(rows) * 18);
    for (int row = 0; row < rows; ++row) {
        text += std::to_string(row * 3) + "," + std::to_string(row % 200) + ".5," + std::to_string(row % 360) + "\n";
    }
    const Flight flight = Flight::parse(text, "long.csv");
    EXPECT_EQ(flight.rows(), std::size_t(rows));
    EXPECT_EQ(flight.duration(), (rows - 1) * 3.0);
    host::VariableStore variables;
    flight.set_values(variables, 1.5);
    EXPECT_EQ(variables.number(61), 1.0);
}

// --- Values between samples ---------------------------------------------------------------

// Airspeed moves in a line, the heading the short way round north, a switch
// and the selector step, the waypoint's name steps; empty cells hold no
// sample. Blank lines and a CRLF line end are nothing.
const std::string recording = "time,61 indicated airspeed,84,740,307,839,events,clicks\r\n"
                              "0,100,350,0,2,ONE,66241,\n"
                              "\n"
                              "10,120,10,1,3,\"TW,O\",,\"Avionics_Switch@15,23 Flaps@-1,0\"\n"
                              "20,,20,,,,65697=8192 66293,\n";

struct ValueCase {
    const char* name;
    double time;
    std::uint32_t token;
    HostValue value;
};

class ValueAtTime : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueAtTime, FollowsTheSamples)
{
    const ValueCase& row = GetParam();
    const Flight flight = Flight::parse(recording, "f.csv");
    host::VariableStore variables;
    flight.set_values(variables, row.time);
    const HostValue* value = variables.value(row.token);
    ASSERT_NE(value, nullptr);
    if (const auto* number = std::get_if<double>(&row.value)) {
        ASSERT_TRUE(std::holds_alternative<double>(*value));
        EXPECT_NEAR(std::get<double>(*value), *number, 1e-9);
    } else {
        EXPECT_EQ(*value, row.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ValueAtTime,
    ::testing::Values(ValueCase{"SpeedHalfWay", 5, 61, 110.0}, ValueCase{"SpeedAtASample", 10, 61, 120.0},
                      ValueCase{"SpeedHoldsAfterItsLastSample", 15, 61, 120.0},
                      ValueCase{"SpeedBeforeTheStartIsTheFirst", -3, 61, 100.0},
                      ValueCase{"SpeedAtNotANumberIsAtTheStart", std::nan(""), 61, 100.0},
                      ValueCase{"HeadingAcrossNorth", 5, 84, 0.0}, ValueCase{"HeadingPastNorth", 7.5, 84, 5.0},
                      ValueCase{"HeadingAfterTheEnd", 100, 84, 20.0}, ValueCase{"SwitchSteps", 9.9, 740, 0.0},
                      ValueCase{"SwitchOn", 10, 740, 1.0}, ValueCase{"SelectorSteps", 9.9, 307, std::uint32_t{2}},
                      ValueCase{"SelectorRear", 15, 307, std::uint32_t{3}},
                      ValueCase{"NameSteps", 9.9, 839, std::string("ONE")},
                      ValueCase{"NameWithAComma", 10, 839, std::string("TW,O")}),
    RowName{});

TEST(FlightRecording, ActionsComeInTheirRowsOrder)
{
    const Flight flight = Flight::parse(recording, "f.csv");
    EXPECT_EQ(flight.rows(), 3u);
    EXPECT_EQ(flight.duration(), 20.0);
    const auto start = flight.actions_between(-1, 0);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].events, (std::vector<KeyEvent>{{66241, 0}}));
    const auto middle = flight.actions_between(0, 10);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].clicks, (std::vector<FlightClick>{{"Avionics_Switch", 15, 23}, {"Flaps", -1, 0}}));
    const auto end = flight.actions_between(10, 25);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].events, (std::vector<KeyEvent>{{65697, 8192}, {66293, 0}}));
    EXPECT_TRUE(flight.actions_between(20, 1000).empty());
}

// --- The sample flight ------------------------------------------------------------------

TEST(SampleFlight, IsWhatItsGeneratorWrites)
{
    const std::string generator =
        (std::filesystem::path(host::module_beside_program("x")).parent_path() / "sample_flight").string();
    FILE* pipe = popen(generator.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string written;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) written.append(chunk, got);
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_TRUE(written == file_text(sample_flight)) << "regenerate: " << generator << " > " << sample_flight;
}

struct Range {
    std::uint32_t token;
    double low, high;
};

constexpr double psf_per_psi = 144;
constexpr double full_tank = 8388608;

// What an instrument of this aircraft may show in a short local flight.
constexpr Range sane[] = {
    {1, 0, 18 * 600},     {61, 0, 130},        {74, 300, 4000},       {65, -1400, 1400},   // 1,000 ft/min
    {78, -10, 15},        {80, -30, 30},       {70, -1152, 1152},     {69, -52, 52},       // within the stops
    {84, 0, 360},         {83, 0, 360},        {855, 0, 360},         {390, 0, 2800},
    {391, 0, 31 * 70.7262}, {425, 0, 10 * psf_per_psi}, {562, 0, 100 * psf_per_psi},
    {561, 459.67 + 32, 459.67 + 245},           {415, 491.67, 491.67 + 260 * 1.8},  // Rankine
    {341, -10, 20},       {607, 0, 600},       {751, -25, 25},        {753, 0, 30},        {353, 0, 10},
    {291, 0, full_tank},  {289, 0, full_tank}, {297, 0, full_tank},   {604, 0, 600},       {67, 0, 1},
    {558, 0, 1},          {559, 0, 1},         {560, 0, 1},           {832, 0, 70},        {835, 0, 60000},
    {836, 0, 2 * std::numbers::pi},            {837, -20000, 20000},  {847, 0, 360},       {849, -1, 1},
    {853, 0, 1},          {372, -1, 30},       {373, 0, 150},         {374, 0, 60},        {550, 0, 360},
    {39, 0, 360},         {75, 950, 1085},     {76, 28.1, 31.1},      {854, 0, 360},       {22, 0, 360},
    {848, 1, 1},          {852, 0, 0},         {850, 0, 0},           {355, 1, 2},         {46, 0, 0},
};

TEST(SampleFlight, StaysWithinSaneRanges)
{
    const Flight flight = Flight::read_file(sample_flight);
    EXPECT_GE(flight.duration(), 180.0);
    EXPECT_GE(flight.rows(), 180u);
    host::VariableStore variables;
    for (double time = 0; time <= flight.duration(); time += 0.5) {
        flight.set_values(variables, time);
        for (const host::Token* token : flight.tokens()) {
            if (token->kind == host::TokenKind::text) continue;
            const auto range = std::ranges::find(sane, token->number, &Range::token);
            ASSERT_NE(range, std::end(sane)) << "no sane range for " << host::describe(*token);
            const double value = variables.number(token->number);
            EXPECT_TRUE(value >= range->low && value <= range->high)
                << host::describe(*token) << " at " << time << " s: " << value;
        }
    }
}

// Played through the host, from a cold aircraft: the rows' key events and
// clicks work the controls as the story goes.
struct Moment {
    double time;
    std::uint32_t token;
    double value;
};

constexpr double take_off_notch = 16383.0 / 3;
constexpr double low_fuel = 419430;

constexpr Moment story[] = {
    {60, 364, 1},  {60, 368, 1},  {60, 740, 1},      {60, 619, 1},     {60, 399, 1},  {60, 400, 1},
    {60, 401, 0},  {60, 331, 16383}, {60, 307, 2},   {60, 329, 0},     {100, 329, take_off_notch},
    {100, 14, 1},  {100, 11, 1},  {100, 13, 1},      {140, 331, 0},    {140, 329, 0}, {420, 307, 3},
    {420, 297, 0.85 * full_tank},
};

class SamplePlayback : public HostTest, public ::testing::WithParamInterface<NoRow> {};
ON_BOTH_BACKENDS(SamplePlayback);

TEST_P(SamplePlayback, WorksTheControlsAsTheStoryGoes)
{
    const Flight flight = Flight::read_file(sample_flight);
    const host::Module& brimsett = load("Brimsett");
    std::map<std::string, host::PlacedGauge*> gauges;
    double front_when_selected = full_tank;
    for (int second = 0; second <= flight.duration(); ++second) {
        flight.set_values(host.variables(), second);
        for (const host::FlightActions& actions : flight.actions_between(second - 1, second)) {
            for (const KeyEvent& event : actions.events) host.services().trigger_key_event(event.id, event.value);
            for (const FlightClick& click : actions.clicks) {
                host::PlacedGauge*& gauge = gauges[click.gauge];
                if (!gauge) gauge = &host.place(brimsett, click.gauge);
                host.mouse(*gauge, click.x, click.y);
            }
        }
        if (host.variables().number(307) == 2) front_when_selected = host.variables().number(291);
        for (const Moment& moment : story) {
            if (moment.time != second) continue;
            const double value = host.variables().number(moment.token);
            if (moment.token == 297) {
                EXPECT_GT(value, moment.value) << "the rear tank at " << second << " s";
            } else {
                EXPECT_NEAR(value, moment.value, 1e-9) << "token " << moment.token << " at " << second << " s";
            }
        }
    }
    EXPECT_LT(front_when_selected, low_fuel);  // the front tank ran low before the pilot changed tanks
}

}  // namespace
