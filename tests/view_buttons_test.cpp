// The view buttons driven as the host drives them: a parameter text in,
// the face and tooltip after set-up, and the key events and panel window
// toggles of a click or a panel window event out. The parameter text's keys,
// comment characters and directories are seen through them.

#include "host/drawing/bitmaps.h"
#include "host/panel/demonstration.h"
#include "tests/host_test.h"

#include <array>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using host::KeyEvent;

constexpr const char* null_text = nullptr;  // the header's text address stays null

// Each KeyEvent pairs an id with a value. The value is a window ident for the open, close and
// toggle ids, and 0 for the three step ids.
constexpr std::uint32_t toggle_window = 66506;
constexpr std::uint32_t open_window = 66507;
constexpr std::uint32_t close_window = 66508;
constexpr std::uint32_t step_back = 66524;
constexpr std::uint32_t step_on = 66525;
constexpr std::uint32_t no_step = 66530;

// The cap on step events per click, whatever the size or sign of the p value.
constexpr int most_view_steps = 32;

std::vector<KeyEvent> repeated(std::uint32_t event, int times)
{
    // Makes times copies of one event with value 0, as the step keys send them.
    return std::vector<KeyEvent>(times, KeyEvent{event, 0});
}

class ViewButtonFixture : public HostTest {
protected:
    host::PlacedGauge& place(const char* gauge, const char* text)
    {
        // A null text becomes std::nullopt, so the host gets no text at all, while "" passes an
        // empty text; the rows expect the two to behave alike.
        return host.place(brimsett, gauge, text ? std::optional<std::string>(text) : std::nullopt);
    }

    // The key events of one click on the button's key.
    std::vector<KeyEvent> click(host::PlacedGauge& button) { return events_from(button, 9, 9); }

    std::uint32_t face(const host::PlacedGauge& button) const
    {
        // The face is the bitmap of the single element. The tooltip is taken from the first mouse
        // area, the gauge's parent area.
        return button.description().elements[0].element.bitmap_id;
    }
    std::uint32_t tooltip(const host::PlacedGauge& button) const
    {
        return button.description().mouse_areas[0].tooltip_id;
    }

    // Every placement in these tests uses this module, loaded when the fixture is built.
    const host::Module& brimsett = load("Brimsett");
};

using ViewButtons = OnBoth<ViewButtonFixture>;
ON_BOTH_BACKENDS(ViewButtons);

// --- Descriptors ----------------------------------------------------------------------

struct ButtonRow {
    const char* name;
    std::uint32_t face;
    int side;  // pixels of the face bitmap
    std::uint32_t tooltip;
    std::uint32_t key_event;  // 0: the click goes to the module
};

class ViewButtonLooks : public ViewButtonFixture, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(ViewButtonLooks, OneFaceAndOneKeyOnTheClickArea)
{
    const ButtonRow& row = GetParam();
    const host::PlacedGauge& button = place(row.name, "");
    const host::GaugeDescription& description = button.description();
    EXPECT_EQ(description.version, 800u);
    EXPECT_EQ(description.default_width_mm, 19u);
    // Exactly the buttons whose click goes to the module have a service routine; the three with a
    // fixed key event have none.
    EXPECT_EQ(description.service != 0, row.key_event == 0);

    ASSERT_EQ(description.elements.size(), 1u);
    const host::Element& face = description.elements[0].element;
    EXPECT_EQ(face.kind, frame::ElementKind::static_image);
    EXPECT_EQ(face.bitmap_id, row.face);
    EXPECT_EQ(face.position.x, 0);
    EXPECT_EQ(face.position.y, 0);
    EXPECT_EQ(face.image_flags, 0x3u);
    EXPECT_TRUE(face.failures.empty());
    EXPECT_TRUE(face.following.empty());

    const std::optional<host::Bitmap> bitmap = host::load_bitmap(brimsett, row.face);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, row.side);
    EXPECT_EQ(bitmap->height, row.side);

    const std::vector<host::MouseArea>& areas = description.mouse_areas;
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].kind, frame::AreaKind::parent);
    EXPECT_EQ(areas[0].box.width, 0);
    EXPECT_EQ(areas[0].tooltip_id, row.tooltip);
    const host::MouseArea& key = areas[1];
    EXPECT_EQ(key.kind, frame::AreaKind::child);
    // The key covers x and y from 3 to 15 inclusive (3 + 13 = 16, exclusive) on a 19-pixel face.
    EXPECT_EQ((std::array{key.box.x, key.box.y, key.box.width, key.box.height}), (std::array{3, 3, 13, 13}));
    EXPECT_EQ(key.cursor, frame::cursor_hand);
    EXPECT_EQ(key.click_mask, frame::mouse_left_click);
    EXPECT_EQ(key.key_event, row.key_event);
    // A module function is present exactly when there is no fixed key event.
    EXPECT_EQ(key.function != 0, row.key_event == 0);
    EXPECT_EQ(areas[2].kind, frame::AreaKind::end_of_parent);
    EXPECT_EQ(areas[3].kind, frame::AreaKind::end_of_list);
}

// The first seven buttons take face, tooltip and click from their text and show faces 1300 to 1360
// by default. The last three are fixed, and Map_Toggle's face is 12 pixels rather than 19.
INSTANTIATE_ON_BOTH_BACKENDS(
    ViewButtonLooks,
    ::testing::Values(ButtonRow{"Instrument_Zoom", 1300, 19, 0, 0}, ButtonRow{"Fuel_Zoom", 1310, 19, 0, 0},
                      ButtonRow{"Close_Subpanel", 1320, 19, 0, 0}, ButtonRow{"View_Radios", 1330, 19, 0, 0},
                      ButtonRow{"Show_Yoke", 1340, 19, 0, 0}, ButtonRow{"Landing_View_Toggle", 1350, 19, 0, 0},
                      ButtonRow{"Nav_Instruments_Toggle", 1360, 19, 0, 0},
                      ButtonRow{"Kneeboard_Toggle", 40, 19, 43923, 65876},
                      ButtonRow{"ATC_Toggle", 60, 19, 43924, 65564}, ButtonRow{"Map_Toggle", 50, 12, 43919, 66432}));

// The click area is the key, 3..15 each way; the bezel around it is dead.
TEST_P(ViewButtons, OnlyTheKeyAnswersAClick)
{
    host::PlacedGauge& button = place("Kneeboard_Toggle", "");
    // The corners (3,3) and (15,15) answer. (2,9) is one pixel left of the key and (9,16) one
    // pixel below it.
    for (const auto& [x, y, answers] : {std::tuple{3, 3, true}, std::tuple{15, 15, true}, std::tuple{2, 9, false},
                                        std::tuple{9, 16, false}}) {
        EXPECT_EQ(events_from(button, x, y).size(), answers ? 1u : 0u) << x << ", " << y;
    }
}

// --- Set-up: face and tooltip -----------------------------------------------------------

struct SetUpRow {
    const char* name;
    const char* gauge;
    const char* text;
    std::uint32_t face;
    std::uint32_t tooltip;
};

class ViewButtonSetUp : public ViewButtonFixture, public ::testing::WithParamInterface<SetUpRow> {};

TEST_P(ViewButtonSetUp, ChoosesFaceAndTooltipFromTheText)
{
    const SetUpRow& row = GetParam();
    const host::PlacedGauge& button = place(row.gauge, row.text);
    EXPECT_EQ(face(button), row.face);
    EXPECT_EQ(tooltip(button), row.tooltip);
}

// A key is one lower-case letter followed by its value. A blank is allowed before a number but not
// before a name, and # or ' ends the text. A face b must be one of 1300, 1310, ..., 1360 and only
// the first counts. Any other b value, including a negative, overlong or non-digit one, keeps the
// button's own face and also drops the tooltip, as the h keys after a bad b show. h takes a
// directory name, matched even with a tail, or a number from 40960 up; anything else gives 0.
INSTANTIATE_ON_BOTH_BACKENDS(
    ViewButtonSetUp,
    ::testing::Values(
        SetUpRow{"FaceAndTooltipByName", "Instrument_Zoom", "b1340 hTOGGLE_GPS_WINDOW tGPS_PANEL", 1340, 43911},
        SetUpRow{"LastFace", "Fuel_Zoom", "b1360", 1360, 0},
        SetUpRow{"BlankBeforeFaceNumber", "Fuel_Zoom", "b 1330", 1330, 0},
        SetUpRow{"FaceBetweenTheSevenKeepsFaceAndTooltip", "Instrument_Zoom", "b1305 hTOGGLE_GPS_WINDOW", 1300, 0},
        SetUpRow{"FaceAboveTheSeven", "Instrument_Zoom", "b1400 hTOGGLE_GPS_WINDOW", 1300, 0},
        SetUpRow{"FaceBelowTheSeven", "Show_Yoke", "b1290 h43911", 1340, 0},
        SetUpRow{"FaceNegative", "Show_Yoke", "b-1340 h43911", 1340, 0},
        SetUpRow{"FaceTooLongForThirtyTwoBits", "Show_Yoke", "b13000000000000000000 h43911", 1340, 0},
        SetUpRow{"FaceWithoutDigits", "Show_Yoke", "bX h43911", 1340, 0},
        SetUpRow{"OnlyTheFirstFaceCounts", "View_Radios", "b1310 b1320", 1310, 0},
        SetUpRow{"TooltipWithoutFace", "Instrument_Zoom", "hTOGGLE_GPS_WINDOW", 1300, 43911},
        SetUpRow{"TooltipByNumber", "Instrument_Zoom", "h43919", 1300, 43919},
        SetUpRow{"TooltipLowestHostId", "Instrument_Zoom", "h40960", 1300, 40960},
        SetUpRow{"TooltipBelowTheHostsIds", "Instrument_Zoom", "h40959", 1300, 0},
        SetUpRow{"TooltipNegative", "Instrument_Zoom", "h-43911", 1300, 0},
        SetUpRow{"TooltipNameWithATail", "Instrument_Zoom", "hTOGGLE_FUEL_WINDOW_LEFT", 1300, 43914},
        SetUpRow{"TooltipBlankBeforeName", "Instrument_Zoom", "h TOGGLE_GPS_WINDOW", 1300, 0},
        SetUpRow{"TooltipNameOutsideTheDirectory", "Instrument_Zoom", "hTOGGLE_MAP_WINDOW", 1300, 0},
        SetUpRow{"TooltipKeyAtTheEnd", "Instrument_Zoom", "h", 1300, 0},
        SetUpRow{"TooltipAfterAComment", "Close_Subpanel", "b1350 'note hTOGGLE_GPS_WINDOW", 1350, 0},
        SetUpRow{"EverythingCommentedOut", "Close_Subpanel", "#b1350 hTOGGLE_GPS_WINDOW", 1320, 0},
        SetUpRow{"KeysAreLowerCase", "Close_Subpanel", "B1350 H43911", 1320, 0},
        SetUpRow{"EmptyText", "Nav_Instruments_Toggle", "", 1360, 0},
        SetUpRow{"NullText", "Nav_Instruments_Toggle", null_text, 1360, 0},
        SetUpRow{"FixedButtonHasNoSetUp", "Kneeboard_Toggle", "b1340 h43911", 40, 43923}));

// Each tooltip name of the directory, in its order.
TEST_P(ViewButtons, TooltipDirectory)
{
    // The six names map to the consecutive ids 43910 to 43915 in this order.
    const std::pair<const char*, std::uint32_t> names[] = {
        {"TOGGLE_RADIO_WINDOW", 43910},    {"TOGGLE_GPS_WINDOW", 43911},  {"TOGGLE_THROTTLE_WINDOW", 43912},
        {"TOGGLE_COMPASS_WINDOW", 43913},  {"TOGGLE_FUEL_WINDOW", 43914}, {"TOGGLE_COLLECTIVE_WINDOW", 43915},
    };
    for (const auto& [name, id] : names) {
        // Each name goes into a fresh Fuel_Zoom placement as the text h followed by the name.
        EXPECT_EQ(tooltip(place("Fuel_Zoom", (std::string("h") + name).c_str())), id) << name;
    }
}

// --- Clicks ------------------------------------------------------------------------------

struct ClickRow {
    const char* name;
    const char* text;
    std::vector<KeyEvent> events;
};

class ViewButtonClick : public ViewButtonFixture, public ::testing::WithParamInterface<ClickRow> {};

// Whether the main panel (ident 0) shows after these events, from hidden.
bool main_panel_after(const std::vector<KeyEvent>& events)
{
    // Only the ident-0 window is simulated, starting hidden: open shows it, close hides it and
    // toggle flips it, in event order. Worked: {open 225, close 0, toggle 50, toggle 225} touches
    // ident 0 only through the close, so the result is hidden.
    bool shown = false;
    for (const KeyEvent& event : events) {
        // Step events also carry value 0, but their ids match none of the three checks below.
        if (event.value != 0) continue;
        if (event.id == open_window) shown = true;
        if (event.id == close_window) shown = false;
        if (event.id == toggle_window) shown = !shown;
    }
    return shown;
}

// The keys' events alone act on the windows: the host's toggle service is
// not called.
TEST_P(ViewButtonClick, SendsTheKeyEventsOfItsText)
{
    host::PlacedGauge& button = place("Close_Subpanel", GetParam().text);
    // A click sends every o key, then every c, then every t, each group in text order, and the p
    // steps last. So "t125 c10 o100 t150 o75" gives o100, o75, c10, t125, t150.
    EXPECT_EQ(click(button), GetParam().events);
    // The main window's state must follow from those events alone.
    EXPECT_EQ(host.services().panel_window_shown(0), main_panel_after(GetParam().events));
}

// A name outside the directory, or one after a blank, gives ident 0; a name with a tail still
// matches. A number takes a blank or a plus sign. A negative number or a bare key is skipped, and
// an overlong number holds at 2147483647. #, / and ' end the text even inside a value, so
// "tGPS/PANEL" leaves GPS, which is outside the directory and gives ident 0. p n sends n step_on
// or -n step_back events, capped at 32. p0 or a bare p sends one no_step, and only the first p
// counts.
INSTANTIATE_ON_BOTH_BACKENDS(
    ViewButtonClick,
    ::testing::Values(
        ClickRow{"ToggleByName", "tGPS_PANEL", {{toggle_window, 225}}},
        ClickRow{"OpenCloseThenToggleEachInTextOrder",
                 "oGPS_PANEL cMAIN_PANEL tRADIO_STACK_PANEL tGPS_PANEL",
                 {{open_window, 225}, {close_window, 0}, {toggle_window, 50}, {toggle_window, 225}}},
        ClickRow{"KeysInAnyOrderOfTheText",
                 "t125 c10 o100 t150 o75",
                 {{open_window, 100}, {open_window, 75}, {close_window, 10}, {toggle_window, 125},
                  {toggle_window, 150}}},
        ClickRow{"WholePanelDirectory",
                 "tMAIN_PANEL tRADIO_STACK_PANEL tCOMPASS_PANEL tANNUNCIATOR_PANEL tANNUNCIATOR2_PANEL "
                 "tCOLLECTIVE_PANEL tTHROTTLE_PANEL tMINI_CONTROLS_PANEL tIFR_MAIN_PANEL tGPS_PANEL "
                 "tOVERHEAD_PANEL",
                 {{toggle_window, 0}, {toggle_window, 50}, {toggle_window, 75}, {toggle_window, 125},
                  {toggle_window, 150}, {toggle_window, 200}, {toggle_window, 10}, {toggle_window, 100},
                  {toggle_window, 175}, {toggle_window, 225}, {toggle_window, 250}}},
        ClickRow{"IfrMainPanelIsNotTheMainPanel", "oIFR_MAIN_PANEL", {{open_window, 175}}},
        ClickRow{"Annunciator2BeforeAnnunciator", "oANNUNCIATOR2_PANEL", {{open_window, 150}}},
        ClickRow{"NameWithATail", "oMAIN_PANEL_LEFT", {{open_window, 0}}},
        ClickRow{"BlankBeforeNameIsTheMainPanel", "t GPS_PANEL", {{toggle_window, 0}}},
        ClickRow{"NameOutsideTheDirectoryIsTheMainPanel", "tFOO", {{toggle_window, 0}}},
        ClickRow{"BlankBeforeNumber", "t 42", {{toggle_window, 42}}},
        ClickRow{"PlusSign", "t+42", {{toggle_window, 42}}},
        ClickRow{"NegativeIdentSkipped", "t-5 t7", {{toggle_window, 7}}},
        ClickRow{"NumberTooLongHeldAtTheLargest", "o99999999999", {{open_window, 2147483647}}},
        ClickRow{"KeyAtTheEndSkipped", "tGPS_PANEL t", {{toggle_window, 225}}},
        ClickRow{"NumberSignComment", "# tGPS_PANEL", {}},
        ClickRow{"SlashComment", "x/y tGPS_PANEL", {}},
        ClickRow{"ApostropheComment", "'tGPS_PANEL", {}},
        ClickRow{"CommentEndsTheRepeats", "tGPS_PANEL # tMAIN_PANEL", {{toggle_window, 225}}},
        ClickRow{"CommentInsideAValue", "tGPS/PANEL tMAIN_PANEL", {{toggle_window, 0}}},
        ClickRow{"KeysAreLowerCase", "TGPS_PANEL", {}},
        ClickRow{"FaceAloneDoesNothing", "b1310", {}},
        ClickRow{"CloseOnEventAloneDoesNothing", "aMAIN_PANEL", {}},
        ClickRow{"StepsBack", "p-3", repeated(step_back, 3)},
        ClickRow{"StepsOn", "p2", repeated(step_on, 2)},
        ClickRow{"NoStep", "p0", {{no_step, 0}}},
        ClickRow{"BareStepKey", "p", {{no_step, 0}}},
        ClickRow{"OnlyTheFirstStepKeyCounts", "p2 p5", repeated(step_on, 2)},
        ClickRow{"StepsAtTheCap", "p32", repeated(step_on, most_view_steps)},
        ClickRow{"StepsPastTheCap", "p33", repeated(step_on, most_view_steps)},
        ClickRow{"StepsFarPastTheCap", "p2000000000", repeated(step_on, most_view_steps)},
        ClickRow{"StepsBackPastThirtyTwoBits", "p-99999999999", repeated(step_back, most_view_steps)},
        ClickRow{"WindowsBeforeSteps", "p1 tGPS_PANEL", {{toggle_window, 225}, {step_on, 0}}}));

TEST_P(ViewButtons, WithoutATextAClickTogglesTheMainPanel)
{
    for (const char* text : {"", null_text}) {
        host::PlacedGauge& button = place("Fuel_Zoom", text);
        // With no text, a click sends no key event yet still flips the main window: shown after
        // the first click, hidden after the second.
        EXPECT_TRUE(click(button).empty());
        EXPECT_TRUE(host.services().panel_window_shown(0));
        click(button);
        EXPECT_FALSE(host.services().panel_window_shown(0));
        host.remove(button);
    }
}

// --- Panel window events --------------------------------------------------------------------

struct EventRow {
    const char* name;
    const char* text;
    std::vector<KeyEvent> events;
};

class ViewButtonWindowEvent : public ViewButtonFixture, public ::testing::WithParamInterface<EventRow> {};

TEST_P(ViewButtonWindowEvent, ClosesTheWindowOfItsAKey)
{
    host::PlacedGauge& button = place("View_Radios", GetParam().text);
    // Cleared after placement, so only the window event's own key events are compared.
    host.services().clear_key_events();
    host.panel_window_event(button);
    EXPECT_EQ(host.services().key_events(), GetParam().events);
}

// Only the a key acts here. Its first value gives one close event, by name or by number. A
// negative value, a bare key, a comment or a missing text sends nothing.
INSTANTIATE_ON_BOTH_BACKENDS(
    ViewButtonWindowEvent,
    ::testing::Values(EventRow{"MainPanel", "aMAIN_PANEL", {{close_window, 0}}},
                      EventRow{"OnlyTheFirstCounts", "aGPS_PANEL aMAIN_PANEL", {{close_window, 225}}},
                      EventRow{"ByNumber", "tGPS_PANEL a75", {{close_window, 75}}},
                      EventRow{"NegativeSkipped", "a-3", {}},
                      EventRow{"KeyAtTheEnd", "a", {}},
                      EventRow{"NoAKey", "tGPS_PANEL", {}},
                      EventRow{"Commented", "#aMAIN_PANEL", {}},
                      EventRow{"EmptyText", "", {}},
                      EventRow{"NullText", null_text, {}}));

// Set-up acts on id 2 and the close on id 16; the update and discard
// services of every frame change nothing.
TEST_P(ViewButtons, OtherServicesChangeNothing)
{
    host::PlacedGauge& button = place("Show_Yoke", "aGPS_PANEL b1310 h43911");
    // The a key's close is sent only on a panel window event, so neither these frames nor the
    // removal below may send it.
    for (int frame = 0; frame < 3; ++frame) host.run_frame();
    EXPECT_TRUE(host.services().key_events().empty());
    EXPECT_EQ(face(button), 1310u);
    EXPECT_EQ(tooltip(button), 43911u);
    host.remove(button);
    EXPECT_TRUE(host.services().key_events().empty());
}

// The face chosen at set-up stays for the life of the module's gauge: a
// second placement with no b key keeps it.
TEST_P(ViewButtons, ChosenFaceStaysWithTheGauge)
{
    place("Landing_View_Toggle", "b1330 h43913");
    // This text has no b or h key, yet the second placement shows the first placement's face and
    // tooltip.
    const host::PlacedGauge& second = place("Landing_View_Toggle", "tGPS_PANEL");
    EXPECT_EQ(face(second), 1330u);
    EXPECT_EQ(tooltip(second), 43913u);
}

// The demonstration panel shows all seven faces, and at least one button
// shows a face other than its own: the faces come from the texts.
TEST_P(ViewButtons, DemonstrationTextsChooseEveryFace)
{
    const std::pair<const char*, std::uint32_t> buttons[] = {
        {"Instrument_Zoom", 1300}, {"Fuel_Zoom", 1310},           {"Close_Subpanel", 1320},
        {"View_Radios", 1330},     {"Show_Yoke", 1340},           {"Landing_View_Toggle", 1350},
        {"Nav_Instruments_Toggle", 1360},
    };
    std::set<std::uint32_t> faces;
    int chosen = 0;
    for (const auto& [name, own_face] : buttons) {
        const std::string text = host::demo_parameter_text(name);
        // This only checks that a 'b' character occurs somewhere in the text.
        EXPECT_NE(text.find('b'), std::string::npos) << name;
        const std::uint32_t shown = face(place(name, text.c_str()));
        faces.insert(shown);
        // Counts the buttons whose text moved them off their own face.
        chosen += shown != own_face;
    }
    // Seven distinct faces among seven buttons means each of 1300..1360 appears exactly once.
    EXPECT_EQ(faces.size(), std::size(buttons));
    EXPECT_GT(chosen, 0);
}

}  // namespace
