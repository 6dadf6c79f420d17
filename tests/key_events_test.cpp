// The host carries out the key events that the modules send: a click on a
// gauge changes the host value that the gauge shows (or the panel window it
// names), as the simulator would, and the next frame shows the change.

#include "host/model/key_events.h"
#include "tests/host_test.h"
#include "tests/win32/recorded_calls.h"
#include "win32/environment.h"

#include <limits>
#include <string>
#include <vector>

namespace {

using host::KeyEvent;

// Sets a value in the token's own kind.
void set_in_kind(host::VariableStore& variables, std::uint32_t token, double value)
{
    if (variables.tokens().at(token).kind == host::TokenKind::whole) {
        variables.set_integer(token, static_cast<std::uint32_t>(value));
    } else {
        variables.set(token, value);
    }
}

// --- A click, the event it sends, the token before and after -------------------------

struct ClickCase {
    const char* name;
    const char* gauge;
    int x, y;  // gauge pixels
    std::uint32_t event;
    std::uint32_t token;
    double before;
    double after;
};

class ClickChangesToken : public HostTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickChangesToken, AsTheHostWould)
{
    const ClickCase& row = GetParam();
    host::PlacedGauge& gauge = host.place(load(row.gauge == std::string("gpsro") ? "Tolvane" : "Brimsett"), row.gauge);
    set_in_kind(host.variables(), row.token, row.before);
    const std::vector<KeyEvent> sent = events_from(gauge, row.x, row.y);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().id, row.event);
    EXPECT_NEAR(host.variables().number(row.token), row.after, 1e-9);
}

constexpr double notch = 16383.0 / 3;

INSTANTIATE_ON_BOTH_BACKENDS(
    ClickChangesToken,
    ::testing::Values(
        // Toggle switches: the module's click function, or the area's own event
        ClickCase{"AvionicsOn", "Avionics_Switch", 15, 23, 66293, 740, 0, 1},
        ClickCase{"AvionicsOff", "Avionics_Switch", 15, 23, 66293, 740, 1, 0},
        ClickCase{"BeaconOn", "Beacon_Lights_Switch", 15, 23, 66239, 368, 0, 1},
        ClickCase{"LandingLightsOn", "Landing_Lights_Switch", 15, 23, 65751, 14, 0, 1},
        ClickCase{"NavLightsOn", "Nav_Lights_Switch", 15, 23, 66379, 619, 0, 1},
        ClickCase{"PanelLightsOn", "Panel_Lights_Switch", 15, 23, 65750, 10, 0, 1},
        ClickCase{"PitotHeatOn", "Pitot_Heat", 15, 23, 65858, 13, 0, 1},
        ClickCase{"StrobesOn", "Strobe_Lights_Switch", 15, 23, 65560, 11, 0, 1},
        ClickCase{"BatteryOn", "Battery_Switch", 27, 17, 66241, 364, 0, 1},
        ClickCase{"StarterOn", "Starter_Switch", 15, 23, 66300, 401, 0, 1},
        ClickCase{"StarterOff", "Starter_Switch", 15, 23, 66300, 401, 1, 0},
        // Magnetos: off, right, left, both; the right magneto is 400
        ClickCase{"MagnetosOffToRight", "Magnetos_Switch", 20, 50, 65635, 400, 0, 1},
        ClickCase{"MagnetosRightToOff", "Magnetos_Switch", 70, 50, 65634, 400, 1, 0},
        // Fuel selector faces
        ClickCase{"FuelRear", "Fuel_Selector", 36, 62, 65958, 307, 2, 3},
        ClickCase{"FuelCentre", "Fuel_Selector", 61, 33, 65961, 307, 2, 6},
        ClickCase{"FuelOff", "Fuel_Selector", 36, 11, 65955, 307, 2, 0},
        ClickCase{"FuelFront", "Fuel_Selector", 11, 36, 65957, 307, 3, 2},
        ClickCase{"TankRear", "Tank_Selector", 62, 38, 65958, 307, 2, 3},
        // Flaps a notch at a time, within up and full; the wheels handle
        ClickCase{"FlapsDownANotch", "Flaps", 25, 45, 65758, 329, 0, notch},
        ClickCase{"FlapsUpANotch", "Flaps", 130, 45, 65759, 329, notch, 0},
        ClickCase{"FlapsStayFull", "Flaps", 25, 45, 65758, 329, 16383, 16383},
        ClickCase{"FlapsStayUp", "Flaps", 130, 45, 65759, 329, 0, 0},
        ClickCase{"WheelsUp", "Landing_Gear", 15, 20, 66079, 331, 16383, 0},
        ClickCase{"WheelsDown", "Landing_Gear", 15, 75, 66080, 331, 0, 16383},
        // Levers: the click's height, 16384 at the top, as a fraction of travel
        ClickCase{"ThrottleHalf", "Thrust_Controls", 83, 165, 65697, 558, 0, 0.5},
        ClickCase{"PropellerFull", "Thrust_Controls", 207, 47, 65767, 559, 0, 1},
        ClickCase{"MixtureLow", "Thrust_Controls", 297, 252, 65773, 560, 1, 712.0 / 16384},
        // Knobs: one millibar, one symbol step, one degree
        ClickCase{"PressureUp", "Altimeter", 45, 245, 65883, 75, 1013, 1014},
        ClickCase{"PressureDown", "Altimeter", 20, 245, 65884, 75, 1013, 1012},
        ClickCase{"PressureStaysOnTheScale", "Altimeter", 45, 245, 65883, 75, 1085, 1085},
        ClickCase{"SymbolUp", "Attitude", 132, 259, 66318, 612, 0, 5},
        ClickCase{"SymbolDown", "Attitude", 117, 259, 66319, 612, 0, -5},
        ClickCase{"SymbolStaysAtItsTop", "Attitude", 132, 259, 66318, 612, 50, 50},
        ClickCase{"BugUpPastNorth", "Directionnal_Gyro", 266, 270, 65879, 855, 359, 0},
        ClickCase{"BugDownPastNorth", "Directionnal_Gyro", 240, 270, 65880, 855, 0, 359},
        ClickCase{"GyroUp", "Directionnal_Gyro", 44, 270, 65877, 84, 90, 91},
        ClickCase{"GyroDownPastNorth", "Directionnal_Gyro", 20, 270, 65878, 84, 0, 359},
        ClickCase{"StripGyroUp", "Gyro_Compass", 66, 145, 65877, 84, 10, 11},
        ClickCase{"CourseUp", "VOR1_Indicator", 47, 265, 65663, 854, 90, 91},
        ClickCase{"CourseDownPastNorth", "VOR1_Indicator", 18, 265, 65662, 854, 0, 359},
        ClickCase{"AdfCardUp", "ADF_Indicator", 46, 268, 65881, 22, 0, 1},
        ClickCase{"AdfCardDown", "ADF_Indicator", 15, 268, 65882, 22, 0, 359},
        ClickCase{"DmeSecondRadio", "Bendix_DME", 58, 44, 66286, 355, 1, 2},
        ClickCase{"DmeFirstRadio", "Bendix_DME", 58, 44, 66286, 355, 2, 1},
        // The GPS readout's navigation button: the GPS or the radio
        ClickCase{"GpsToRadio", "gpsro", 386, 140, 66375, 848, 1, 0},
        ClickCase{"RadioToGps", "gpsro", 386, 140, 66375, 848, 0, 1}));

// The scenario of one click, end to end: the avionics switch's key event,
// the token flipped, the other lever image at the next frame, and the click
// heard through the host's main window.
class HostApplies : public HostTest, public ::testing::WithParamInterface<NoRow> {};
ON_BOTH_BACKENDS(HostApplies);

TEST_P(HostApplies, AvionicsClickFlipsTheSwitchAndClicks)
{
    win32::environment().reset();
    host::Host running;  // a fresh host, whose main window the sound player finds
    host::PlacedGauge& avionics =
        running.place(running.load(module_path("Brimsett", backend())), "Avionics_Switch");
    running.run_frame();
    const auto lever = [&] { return std::get<host::IconShows>(avionics.element(frame::ElementKind::icon)->shows); };
    EXPECT_EQ(lever().bitmap_id, 30u);

    running.mouse(avionics, 15, 23);
    EXPECT_EQ(running.services().key_events(), (std::vector<KeyEvent>{{66293, 0}}));
    EXPECT_EQ(running.variables().number(740), 1.0);
    EXPECT_EQ(plays_heard(), 1u);
    running.run_frame();
    EXPECT_EQ(lever().bitmap_id, 31u);
}

TEST_P(HostApplies, MainWindowIsOfTheClassThePlayerSeeks)
{
    win32::environment().reset();
    const host::Host running;
    ASSERT_EQ(win32::environment().windows.size(), 1u);
    EXPECT_EQ(win32::environment().windows.front().class_name, "FS98MAIN");
}

// The fuel selector's correction is taken at once: the next frame shows the
// front tank and sends nothing more.
TEST_P(HostApplies, SelectorCorrectionSelectsTheFrontTank)
{
    host::PlacedGauge& selector = host.place(load("Brimsett"), "Fuel_Selector");
    host.variables().set_integer(307, 4);
    host.run_frame();
    host.run_frame();
    EXPECT_EQ(host.services().key_events(), (std::vector<KeyEvent>{{65957, 0}}));
    EXPECT_EQ(host.variables().number(307), 2.0);
    EXPECT_EQ(std::get<host::IconShows>(selector.element(frame::ElementKind::icon)->shows).image, 0);
}

// Every key event that a mouse area of either module names is one the host
// knows; the events that module code sends are seen in the table above.
TEST_P(HostApplies, EveryAreaEventHasARow)
{
    for (const char* name : {"Brimsett", "Tolvane"}) {
        for (const host::GaugeDescription& gauge : load(name).gauges()) {
            for (const host::MouseArea& area : gauge.mouse_areas) {
                if (area.key_event == 0) continue;
                EXPECT_FALSE(host::effects_of(area.key_event).empty()) << gauge.name << " " << area.key_event;
            }
        }
    }
}

// --- Panel windows: a view button's keys and the GPS readout's button ---------------

struct WindowCase {
    const char* name;
    const char* gauge;
    const char* text;
    int x, y;
    std::uint32_t ident;
    bool shown_before;
    bool shown_after;
};

class ClickOpensWindow : public HostTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ClickOpensWindow, AsTheButtonSays)
{
    const WindowCase& row = GetParam();
    const bool tolvane = row.gauge == std::string("gpsro");
    host::PlacedGauge& gauge = host.place(load(tolvane ? "Tolvane" : "Brimsett"), row.gauge, row.text);
    if (row.shown_before) host.services().trigger_key_event(66507, row.ident);
    host.mouse(gauge, row.x, row.y);
    EXPECT_EQ(host.services().panel_window_shown(row.ident), row.shown_after);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    ClickOpensWindow,
    ::testing::Values(WindowCase{"OpenOpens", "Fuel_Zoom", "oGPS_PANEL", 9, 9, 225, false, true},
                      WindowCase{"OpenKeepsOpen", "Fuel_Zoom", "oGPS_PANEL", 9, 9, 225, true, true},
                      WindowCase{"CloseCloses", "Close_Subpanel", "cRADIO_STACK_PANEL", 9, 9, 50, true, false},
                      WindowCase{"ToggleOpens", "View_Radios", "tRADIO_STACK_PANEL", 9, 9, 50, false, true},
                      WindowCase{"ToggleCloses", "View_Radios", "tRADIO_STACK_PANEL", 9, 9, 50, true, false},
                      WindowCase{"NoTextTogglesTheMainPanel", "Show_Yoke", "", 9, 9, 0, false, true},
                      WindowCase{"GpsButtonOpensTheGpsWindow", "gpsro", "", 250, 140, 225, false, true}));

// --- Events straight to the host: limits, wraps and values -----------------------------

struct Setting {
    std::uint32_t token;
    double value;
};

struct EventCase {
    const char* name;
    KeyEvent event;
    std::vector<Setting> before;
    std::vector<Setting> after;
};

class EventChangesTokens : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventChangesTokens, AsTheTableSays)
{
    const EventCase& row = GetParam();
    host::VariableStore variables;
    host::PanelServices services(variables);
    for (const Setting& setting : row.before) set_in_kind(variables, setting.token, setting.value);
    EXPECT_EQ(services.trigger_key_event(row.event.id, row.event.value), 1u);
    EXPECT_EQ(services.key_events(), std::vector<KeyEvent>{row.event});
    for (const Setting& setting : row.after) {
        EXPECT_NEAR(variables.number(setting.token), setting.value, 1e-9) << "token " << setting.token;
    }
}

const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
constexpr double adjustment_per_degree = 65536.0 / 360;

INSTANTIATE_TEST_SUITE_P(
    Host, EventChangesTokens,
    ::testing::Values(
        EventCase{"MagnetosRightToLeft", {65635, 0}, {{399, 0}, {400, 1}}, {{399, 1}, {400, 0}}},
        EventCase{"MagnetosLeftToBoth", {65635, 0}, {{399, 1}, {400, 0}}, {{399, 1}, {400, 1}}},
        EventCase{"MagnetosStayAtBoth", {65635, 0}, {{399, 1}, {400, 1}}, {{399, 1}, {400, 1}}},
        EventCase{"MagnetosBothToLeft", {65634, 0}, {{399, 1}, {400, 1}}, {{399, 1}, {400, 0}}},
        EventCase{"MagnetosStayOff", {65634, 0}, {}, {{399, 0}, {400, 0}}},
        EventCase{"SwitchAtTwoTurnsOn", {66293, 0}, {{740, 2}}, {{740, 1}}},
        EventCase{"SwitchNotANumberTurnsOn", {66293, 0}, {{740, not_a_number}}, {{740, 1}}},
        EventCase{"PressureSettingBringsInchesAndAltitude",
                  {65883, 0},
                  {{75, 1013}, {76, 29.91}, {74, 3000}},
                  {{75, 1014}, {76, 1014 * 0.02953}, {74, 3027.3}}},
        EventCase{"PressureSettingNotANumberStartsAtTheScale", {65884, 0}, {{75, not_a_number}}, {{75, 950}}},
        EventCase{"GyroAdjustmentWrapsWithTheHeading",
                  {65877, 0},
                  {{85, 65536 - adjustment_per_degree / 2}, {84, 359.5}},
                  {{85, adjustment_per_degree / 2}, {84, 0.5}}},
        EventCase{"BugFromInfinityCountsFromNorth", {65879, 0}, {{855, infinity}}, {{855, 1}}},
        EventCase{"DmeSourceOutOfRangeComesBack", {66286, 0}, {{355, 7}}, {{355, 2}}},
        EventCase{"ThrottleLargestValueIsFullTravel", {65697, 0xFFFFFFFF}, {}, {{558, 1}}},
        EventCase{"ThrottleValueZeroIsClosed", {65697, 0}, {{558, 1}}, {{558, 0}}},
        EventCase{"CentreTankSelected", {65961, 0}, {{307, 2}}, {{307, 6}}},
        EventCase{"AutopilotChangesNothing", {65894, 0}, {{740, 1}}, {{740, 1}}},
        EventCase{"UnknownEventChangesNothing", {12345, 7}, {{740, 1}}, {{740, 1}}}),
    RowName{});

// A host whose table lacks the token (a test module's) records the event and keeps no value.
TEST(KeyEventTable, TokenTheHostLacksIsLeftAlone)
{
    static constexpr host::Token only_airspeed[] = {{61, host::TokenKind::number, "indicated airspeed", "knots", {}}};
    host::VariableStore variables{host::TokenTable(only_airspeed)};
    host::PanelServices services(variables);
    EXPECT_NO_THROW(services.trigger_key_event(66293, 0));
    EXPECT_EQ(variables.value(740), nullptr);
}

// Each row's token is one the gauges read, of a kind an event can set.
TEST(KeyEventTable, RowsNameTokensOfTheTable)
{
    for (const host::KeyEventEffect& effect : host::key_event_effects()) {
        for (const std::uint32_t token : {effect.token, effect.from}) {
            if (token == 0) continue;
            const host::Token* row = host::gauge_tokens().find(token);
            ASSERT_NE(row, nullptr) << effect.event << " " << token;
            EXPECT_NE(row->kind, host::TokenKind::text) << effect.event << " " << token;
        }
    }
}

}  // namespace
