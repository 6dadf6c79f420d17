// The GPS readout driven as the host drives it: GPS values and the tick
// counter in, texts, the deviation bar and clicks out.

#include "tests/host_test.h"

#include <cmath>
#include <limits>

namespace {

using frame::ElementKind;

using token_number::tick_counter;
constexpr std::uint32_t ground_speed = 832;   // m/s
constexpr std::uint32_t distance = 835;       // m
constexpr std::uint32_t bearing = 836;        // radians
constexpr std::uint32_t cross_track = 837;    // m, positive: steer right
constexpr std::uint32_t next_waypoint = 839;  // host text
constexpr std::uint32_t desired_track = 847;  // degrees
constexpr std::uint32_t navigation_source = 848;

using hostile::inf;
using hostile::nan;

// The readout's texts in drawing order.
enum Text {
    cross_track_text,
    source_text,
    desired_track_text,
    next_waypoint_text,
    time_en_route_text,
    ground_speed_text,
    distance_text,
    bearing_text,
    scale_text,
};

struct Button {
    int x, y;  // a point inside it, in gauge pixels
};
constexpr Button mode_down = {442, 127};
constexpr Button mode_up = {477, 127};
constexpr Button gps_window = {250, 140};
constexpr Button navigation = {386, 140};
constexpr Button scale_toggle = {455, 63};
constexpr Button idle = {450, 23};

class GpsReadoutFixture : public HostTest {
protected:
    // One frame at the given host tick.
    void frame_at(double tick)
    {
        host.variables().set(tick_counter, tick);
        host.run_frame();
    }
    // One frame far enough on from the last that every text is due.
    void frame() { frame_at(ticks += 1000); }

    const host::StringShows& shows(Text text) const
    {
        return std::get<host::StringShows>(readout.element(ElementKind::string, text)->shows);
    }
    std::string text(Text which) const { return shows(which).text; }
    const host::ElementState& bar() const { return *readout.element(ElementKind::slider); }
    const host::SliderShows& bar_shows() const { return std::get<host::SliderShows>(bar().shows); }
    const host::IconShows& scale_icon() const
    {
        return std::get<host::IconShows>(readout.element(ElementKind::icon)->shows);
    }

    std::optional<std::uint32_t> click(Button button) { return host.mouse(readout, button.x, button.y).result; }

    // The mode as the readout shows it: the bar in mode 1, else the cross-track text's kind.
    int shown_mode()
    {
        frame();
        if (!bar().hidden) return 1;
        return text(cross_track_text).starts_with("XTK") ? 2 : 3;
    }
    void set_mode(int mode)
    {
        click(mode_down);
        click(mode_down);
        for (int i = 1; i < mode; ++i) click(mode_up);
    }
    // 1: five miles full scale, shown as "5"; 2: one mile, shown as "1".
    void set_scale(int scale)
    {
        set_mode(1);
        frame();
        if (text(scale_text) != (scale == 1 ? "5" : "1")) click(scale_toggle);
    }

    const host::Module& tolvane = load("Tolvane");
    host::PlacedGauge& readout = host.place(tolvane, "gpsro");
    double ticks = 0;
};

using GpsReadout = OnBoth<GpsReadoutFixture>;
ON_BOTH_BACKENDS(GpsReadout);

// --- Descriptors ------------------------------------------------------------------

struct ElementRow {
    ElementKind kind;
    std::uint32_t bitmap_id;
    int x, y;
    int width, height;  // strings only
    std::uint32_t characters;
    std::uint32_t image_flags;
};

TEST_P(GpsReadout, ElementsStackInTheirOrderWithTheirLooks)
{
    constexpr std::uint32_t none = 0xFFFFFFFF;
    const ElementRow rows[] = {
        {ElementKind::static_image, 4096, 0, 0, 0, 0, 0, 0x1},
        {ElementKind::string, none, 250, 15, 155, 23, 12, 0x8006},
        {ElementKind::icon, 4112, 90, 15, 0, 0, 0, 0x7},
        {ElementKind::slider, 4128, 244, 16, 0, 0, 0, 0x7},
        {ElementKind::string, none, 360, 90, 50, 23, 3, 0x8006},
        {ElementKind::string, none, 230, 90, 130, 23, 10, 0x8006},
        {ElementKind::string, none, 85, 90, 130, 23, 10, 0x8006},
        {ElementKind::string, none, 250, 65, 155, 23, 12, 0x8006},
        {ElementKind::string, none, 85, 65, 155, 23, 12, 0x8006},
        {ElementKind::string, none, 250, 40, 155, 23, 12, 0x8006},
        {ElementKind::string, none, 85, 40, 155, 23, 12, 0x8006},
        {ElementKind::string, none, 92, 20, 10, 20, 1, 0x8006},
    };
    set_mode(2);  // every element shown
    frame();
    ASSERT_EQ(readout.elements().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        const ElementRow& row = rows[i];
        const host::Element& element = readout.elements()[i].element;
        EXPECT_EQ(readout.elements()[i].depth, static_cast<int>(i));  // each lies over the one before
        EXPECT_EQ(element.kind, row.kind);
        EXPECT_EQ(element.bitmap_id, row.bitmap_id);
        EXPECT_EQ(element.position.x, row.x);
        EXPECT_EQ(element.position.y, row.y);
        EXPECT_EQ(element.image_flags & ~frame::image_hidden, row.image_flags);
        EXPECT_EQ(element.owner, readout.description().address);
        if (i == 0) {
            EXPECT_TRUE(element.failures.empty());
        } else {
            ASSERT_EQ(element.failures.size(), 2u);  // read up to the record of key 0
            EXPECT_EQ(element.failures[0].key, 20u);
            EXPECT_EQ(element.failures[0].action, 3u);
            EXPECT_EQ(element.failures[1].key, 21u);
            EXPECT_EQ(element.failures[1].action, 3u);
        }
        if (row.kind != ElementKind::string) continue;
        const host::StringFields& string = element.as<host::StringFields>();
        EXPECT_EQ(string.box.width, row.width);
        EXPECT_EQ(string.box.height, row.height);
        EXPECT_EQ(string.character_count, row.characters);
        EXPECT_EQ(string.font_face, "Glass Gauge");
        EXPECT_EQ(string.font_weight, 400u);
        EXPECT_EQ(string.character_set, 1u);
        EXPECT_EQ(string.format_flags, 0x25u);
        EXPECT_EQ(string.text_colour, 0x0000FFu);
        EXPECT_EQ(string.background_colour, 0u);
        EXPECT_EQ(string.highlight_colour, 0x0000FFu);
        EXPECT_EQ(element.sources[0].token, 0u);
        EXPECT_EQ(element.sources[1].token, 0u);
        EXPECT_EQ(element.sources[2].token, tick_counter);
    }
    const host::Element& icon = readout.elements()[2].element;
    EXPECT_EQ(icon.as<host::IconFields>().image_count, 1u);
    EXPECT_EQ(icon.as<host::IconFields>().scale, 0.0);
    const host::Element& slider = readout.elements()[3].element;
    EXPECT_EQ(slider.as<host::SliderFields>().x_scale, 28.0);
    EXPECT_EQ(slider.as<host::SliderFields>().y_scale, 0.0);
    EXPECT_EQ(slider.sources[0].token, 0u);
    EXPECT_EQ(slider.sources[1].token, 0u);
    EXPECT_EQ(readout.description().default_width_mm, 497u);
    EXPECT_EQ(readout.description().default_height, 0u);
}

TEST_P(GpsReadout, FailuresTwentyAndTwentyOneReachEveryElementButTheFace)
{
    host.set_failure(20, true);
    host.set_failure(21, true);
    frame();
    EXPECT_TRUE(readout.elements()[0].failures.empty());
    for (std::size_t i = 1; i < readout.elements().size(); ++i) EXPECT_EQ(readout.elements()[i].failures.size(), 2u);
}

struct AreaRow {
    int x, y, width, height;
    std::int32_t cursor;
};

TEST_P(GpsReadout, SixButtonsAnswerALeftClickThroughTheirFunctions)
{
    const AreaRow rows[] = {
        {430, 100, 25, 55, frame::cursor_down_arrow}, {465, 100, 25, 55, frame::cursor_up_arrow},
        {235, 130, 30, 20, frame::cursor_hand},       {371, 130, 30, 20, frame::cursor_hand},
        {440, 53, 30, 20, frame::cursor_hand},        {440, 13, 20, 20, frame::cursor_hand},
    };
    const auto& children = readout.mouse().children();
    ASSERT_EQ(children.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("area " + std::to_string(i + 1));
        const host::MouseArea& area = children[i].area;
        EXPECT_EQ(children[i].box.x, rows[i].x);
        EXPECT_EQ(children[i].box.y, rows[i].y);
        EXPECT_EQ(children[i].box.width, rows[i].width);
        EXPECT_EQ(children[i].box.height, rows[i].height);
        EXPECT_EQ(area.cursor, rows[i].cursor);
        EXPECT_EQ(area.click_mask, frame::mouse_left_click);
        EXPECT_EQ(area.tooltip_id, 0u);
        EXPECT_EQ(area.key_event, 0u);
        EXPECT_NE(area.function, 0u);
    }
    ASSERT_EQ(readout.mouse().parents().size(), 1u);
    EXPECT_EQ(readout.mouse().parents()[0].area.tooltip_id, 0u);
}

// --- Texts --------------------------------------------------------------------------

struct TextCase {
    const char* name;
    std::uint32_t token;
    double value;
    Text text;
    const char* expected;
};

class GpsReadoutText : public GpsReadoutFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(GpsReadoutText, ShowsTheValueInItsFormat)
{
    const TextCase& c = GetParam();
    host.variables().set(c.token, c.value);
    frame();
    EXPECT_EQ(text(c.text), c.expected);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    GpsReadoutText,
    ::testing::Values(
        TextCase{"Bearing1RadianIs57", bearing, 1.0, bearing_text, "BRG 057"},
        TextCase{"Bearing355", bearing, 6.2, bearing_text, "BRG 355"},
        TextCase{"NegativeBearingTurnsIntoTheCircle", bearing, -0.5, bearing_text, "BRG 331"},
        TextCase{"BearingPastTheCounterRangeTurnsIntoTheCircle", bearing, 1e12, bearing_text, "BRG 160"},
        // The remainder of a quotient far past 2^64 is exact on both builds.
        TextCase{"HugeBearingTurnsIntoTheCircle", bearing, 1e300, bearing_text, "BRG 200"},
        TextCase{"HugeNegativeBearingTurnsIntoTheCircle", bearing, -1e300, bearing_text, "BRG 160"},
        TextCase{"BearingPastTwoToThe64TurnsIntoTheCircle", bearing, 1e19, bearing_text, "BRG 168"},
        TextCase{"NoBearingIsZero", bearing, nan, bearing_text, "BRG 000"},
        TextCase{"Distance200kmWithoutDecimal", distance, 200000, distance_text, "DIS  108 NM"},
        TextCase{"Distance183kmWithDecimal", distance, 183000, distance_text, "DIS 98.8 NM"},
        TextCase{"DistanceJustBelow100", distance, 185000, distance_text, "DIS 99.9 NM"},
        TextCase{"DistanceJustAbove100", distance, 185200, distance_text, "DIS  100 NM"},
        TextCase{"HugeDistanceCutToTwelve", distance, 1e12, distance_text, "DIS 54000000"},
        TextCase{"InfiniteDistanceHeldAtTheFarthest", distance, inf, distance_text, "DIS 54000000"},
        TextCase{"NoDistanceIsZero", distance, nan, distance_text, "DIS  0.0 NM"},
        TextCase{"GroundSpeed120Knots", ground_speed, 61.75, ground_speed_text, "GS 120 KT"},
        TextCase{"NegativeGroundSpeedIsZero", ground_speed, -5, ground_speed_text, "GS   0 KT"},
        TextCase{"NoGroundSpeedIsZero", ground_speed, nan, ground_speed_text, "GS   0 KT"},
        TextCase{"HugeGroundSpeedHeldAtTheLargestNumberAndCut", ground_speed, 1e12, ground_speed_text,
                 "GS 429496729"},
        TextCase{"Track070", desired_track, 70, desired_track_text, "DTK 070"},
        TextCase{"Track359", desired_track, 359.99, desired_track_text, "DTK 359"},
        TextCase{"NegativeTrackTurnsIntoTheCircle", desired_track, -10, desired_track_text, "DTK 350"},
        TextCase{"TinyNegativeTrackIsZero", desired_track, -1e-20, desired_track_text, "DTK 000"},
        TextCase{"TrackPastTheCounterRangeTurnsIntoTheCircle", desired_track, 5e9, desired_track_text, "DTK 320"},
        TextCase{"HugeNegativeTrackTurnsIntoTheCircle", desired_track, -1e19, desired_track_text, "DTK 080"},
        TextCase{"NoTrackIsZero", desired_track, nan, desired_track_text, "DTK 000"},
        TextCase{"SourceExactlyOneIsTheGps", navigation_source, 1.0, source_text, "GPS"},
        TextCase{"Source099IsTheRadio", navigation_source, 0.99, source_text, "NAV"},
        TextCase{"Source2IsTheRadio", navigation_source, 2.0, source_text, "NAV"},
        TextCase{"NoSourceIsTheRadio", navigation_source, nan, source_text, "NAV"}));

struct TimeCase {
    const char* name;
    double speed;     // m/s
    double distance;  // m
    const char* expected;
};

class GpsReadoutTime : public GpsReadoutFixture, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(GpsReadoutTime, ShowsTheTimeToTheWaypoint)
{
    const TimeCase& c = GetParam();
    host.variables().set(ground_speed, c.speed);
    host.variables().set(distance, c.distance);
    frame();
    EXPECT_EQ(text(time_en_route_text), c.expected);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    GpsReadoutTime,
    ::testing::Values(TimeCase{"FiftyMetresASecondOver200km", 50, 200000, "ETE 01:06:40"},
                      TimeCase{"ThreeMetresASecondIsTooSlow", 3.0, 200000, "ETE 00:00:00"},
                      TimeCase{"StandingStill", 0, 200000, "ETE 00:00:00"},
                      TimeCase{"Arrived", 50, 0, "ETE 00:00:00"},
                      TimeCase{"HundredHoursCutToTwelve", 10, 3.6e6, "ETE 100:00:0"},
                      TimeCase{"NegativeDistanceIsZero", 50, -200000, "ETE 00:00:00"},
                      TimeCase{"NoDistanceIsZero", 50, nan, "ETE 00:00:00"},
                      TimeCase{"NoSpeedIsZero", nan, 200000, "ETE 00:00:00"},
                      TimeCase{"HugeDistanceHeldAtTheLargestCountAndCut", 50, 1e300, "ETE 1193046:"}));

TEST_P(GpsReadout, NextWaypointShowsTheHostTextCutToTenCharacters)
{
    struct Case {
        const char* ident;  // null: no text from the host
        const char* expected;
    };
    for (const Case& c : {Case{"KPAE", " -> KPAE"}, Case{"", " -> "}, Case{"ABCDEFGHIJKL", " -> ABCDEF"},
                          Case{nullptr, " -> "}}) {
        if (c.ident) {
            host.variables().set_text(next_waypoint, c.ident);
        } else {
            host.variables().clear(next_waypoint);
        }
        frame();
        EXPECT_EQ(text(next_waypoint_text), c.expected) << (c.ident ? c.ident : "null");
    }
}

struct CrossTrackCase {
    const char* name;
    int mode;
    double metres;
    const char* expected;
};

class GpsReadoutCrossTrack : public GpsReadoutFixture, public ::testing::WithParamInterface<CrossTrackCase> {};

TEST_P(GpsReadoutCrossTrack, ShowsTheErrorOrTheSteeringCue)
{
    const CrossTrackCase& c = GetParam();
    set_mode(c.mode);
    host.variables().set(cross_track, c.metres);
    frame();
    EXPECT_EQ(text(cross_track_text), c.expected);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    GpsReadoutCrossTrack,
    ::testing::Values(CrossTrackCase{"LeftInCrossTrackMode", 2, -2500, "XTK -1.4 NM"},
                      CrossTrackCase{"LeftInSteeringMode", 3, -2500, "FLY L  1.4nm"},
                      CrossTrackCase{"RightInSteeringMode", 3, 1000, "FLY R  0.5nm"},
                      CrossTrackCase{"OnCourseSteersRight", 3, 0, "FLY R  0.0nm"},
                      CrossTrackCase{"HugeErrorCutToTwelve", 2, -1e12, "XTK -5400000"},
                      CrossTrackCase{"HugeSteeringCueCutToTwelve", 3, 1e12, "FLY R 540000"},
                      CrossTrackCase{"InfiniteErrorHeldAtTheFarthest", 2, -inf, "XTK -5400000"},
                      CrossTrackCase{"NoErrorReadingIsOnCourse", 3, nan, "FLY R  0.0nm"}));

TEST_P(GpsReadout, TextsStayWithinTheirCharactersWhateverTheValues)
{
    for (double value : {nan, -nan, 1e300, -1e300, std::numeric_limits<double>::infinity()}) {
        for (std::uint32_t token : {ground_speed, distance, bearing, cross_track, desired_track, navigation_source}) {
            host.variables().set(token, value);
        }
        for (int mode = 1; mode <= 3; ++mode) {
            set_mode(mode);
            frame();
            for (const host::ElementState& state : readout.elements()) {
                const auto* shown = std::get_if<host::StringShows>(&state.shows);
                if (!shown) continue;
                EXPECT_LE(shown->text.size(), state.element.as<host::StringFields>().character_count)
                    << shown->text;
            }
            EXPECT_FALSE(std::isnan(bar_shows().x_value));
        }
    }
}

TEST_P(GpsReadout, CrossTrackTextRestsInModeOne)
{
    set_mode(2);
    host.variables().set(cross_track, -2500);
    frame();
    const double due = shows(cross_track_text).value;
    set_mode(1);
    host.variables().set(cross_track, 1000);
    frame();
    EXPECT_EQ(text(cross_track_text), "XTK -1.4 NM");
    EXPECT_EQ(shows(cross_track_text).value, due);
}

// --- Deviation bar and scale ------------------------------------------------------

struct BarCase {
    const char* name;
    int scale;  // 1: 5 NM full scale, 2: 1 NM
    double metres;
    double units;
};

class GpsReadoutBar : public GpsReadoutFixture, public ::testing::WithParamInterface<BarCase> {};

TEST_P(GpsReadoutBar, MovesTwentyEightPixelsPerUnitWithinFullScale)
{
    const BarCase& c = GetParam();
    set_scale(c.scale);
    host.variables().set(cross_track, c.metres);
    frame();
    EXPECT_NEAR(bar_shows().x_value, c.units, 1e-9);
    EXPECT_NEAR(bar_shows().offset.x, c.units * 28, 1e-9);
    EXPECT_EQ(bar_shows().offset.y, 0.0);
    EXPECT_FALSE(bar().hidden);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    GpsReadoutBar,
    ::testing::Values(BarCase{"OneMileScale400m", 2, 400, 1.08}, BarCase{"OneMileScalePinnedRight", 2, 2000, 5},
                      BarCase{"OneMileScalePinnedLeft", 2, -2000, -5}, BarCase{"FiveMileScale2000m", 1, 2000, 1.08},
                      BarCase{"FiveMileScalePinned", 1, 20000, 5}, BarCase{"NoErrorReadingCentresTheBar", 1, nan, 0}));

TEST_P(GpsReadout, BarScaleAndIndicatorShowInModeOneOnly)
{
    set_mode(1);
    frame();
    EXPECT_FALSE(bar().hidden);
    EXPECT_EQ(scale_icon().image, 0);
    EXPECT_EQ(scale_icon().bitmap_id, 4112u);
    EXPECT_EQ(text(scale_text), "5");
    EXPECT_EQ(click(scale_toggle), 0u);
    frame();
    EXPECT_EQ(text(scale_text), "1");
    for (int mode : {2, 3}) {
        set_mode(mode);
        frame();
        EXPECT_TRUE(bar().hidden) << mode;
        EXPECT_EQ(scale_icon().value, -1.0) << mode;
        EXPECT_EQ(scale_icon().image, -1) << mode;
        EXPECT_EQ(text(scale_text), "") << mode;
    }
    set_mode(1);
    click(scale_toggle);
    frame();
    EXPECT_FALSE(bar().hidden);
    EXPECT_EQ(text(scale_text), "5");
}

// --- Buttons --------------------------------------------------------------------------

TEST_P(GpsReadout, AFreshModuleShowsTheBarAtFiveMilesFullScale)
{
    frame();
    EXPECT_FALSE(bar().hidden);
    EXPECT_EQ(text(scale_text), "5");
}

TEST_P(GpsReadout, ModeButtonsStopAtBothEnds)
{
    set_mode(1);
    EXPECT_EQ(click(mode_down), 0u);
    EXPECT_EQ(shown_mode(), 1);
    EXPECT_EQ(click(mode_up), 0u);
    EXPECT_EQ(shown_mode(), 2);
    click(mode_up);
    EXPECT_EQ(shown_mode(), 3);
    EXPECT_EQ(click(mode_up), 0u);
    EXPECT_EQ(shown_mode(), 3);
    click(mode_down);
    EXPECT_EQ(shown_mode(), 2);
    click(mode_down);
    click(mode_down);
    EXPECT_EQ(shown_mode(), 1);
}

TEST_P(GpsReadout, WindowButtonReturnsTheToggleResult)
{
    EXPECT_EQ(click(gps_window), 1u);
    EXPECT_TRUE(host.services().panel_window_shown(225));
    EXPECT_EQ(click(gps_window), 0u);
    EXPECT_FALSE(host.services().panel_window_shown(225));
    EXPECT_TRUE(host.services().key_events().empty());
}

TEST_P(GpsReadout, NavigationButtonSendsItsEvent)
{
    EXPECT_EQ(click(navigation), 0u);
    EXPECT_EQ(host.services().key_events(), (std::vector<host::KeyEvent>{{66375, 0}}));
}

TEST_P(GpsReadout, IdleButtonChangesNothing)
{
    set_mode(2);
    EXPECT_EQ(click(idle), 0u);
    EXPECT_EQ(shown_mode(), 2);
    EXPECT_TRUE(host.services().key_events().empty());
    EXPECT_FALSE(host.services().panel_window_shown(225));
}

// --- Refresh throttle --------------------------------------------------------------

TEST_P(GpsReadout, TextsWaitForTheirTick)
{
    set_mode(2);
    host.variables().set(distance, 1000);
    host.variables().set(cross_track, 1000);
    frame_at(1000);
    EXPECT_EQ(shows(distance_text).value, 1009.0);
    EXPECT_EQ(shows(cross_track_text).value, 1003.0);
    const std::string distance_before = text(distance_text);
    const std::string cross_track_before = text(cross_track_text);

    host.variables().set(distance, 150000);
    host.variables().set(cross_track, -1000);
    frame_at(1002);
    EXPECT_EQ(text(distance_text), distance_before);
    EXPECT_EQ(text(cross_track_text), cross_track_before);
    EXPECT_EQ(shows(distance_text).value, 1009.0);

    frame_at(1003);  // the cross-track text is due every 3 ticks
    EXPECT_EQ(text(cross_track_text), "XTK -0.5 NM");
    EXPECT_EQ(shows(cross_track_text).value, 1006.0);
    EXPECT_EQ(text(distance_text), distance_before);

    frame_at(1009);  // the others every 9
    EXPECT_EQ(text(distance_text), "DIS 81.0 NM");
    EXPECT_EQ(shows(distance_text).value, 1018.0);
}

TEST_P(GpsReadout, ARestartedTickCounterRefreshesEveryTextAtOnce)
{
    set_mode(2);
    frame_at(100000);
    for (std::uint32_t token : {ground_speed, distance, cross_track, desired_track}) host.variables().set(token, 100);
    host.variables().set(bearing, 1.0);
    host.variables().set(navigation_source, 1.0);
    host.variables().set_text(next_waypoint, "KPAE");
    frame_at(0);
    EXPECT_EQ(text(cross_track_text), "XTK  0.1 NM");
    EXPECT_EQ(text(bearing_text), "BRG 057");
    EXPECT_EQ(text(distance_text), "DIS  0.1 NM");
    EXPECT_EQ(text(ground_speed_text), "GS 194 KT");
    EXPECT_EQ(text(time_en_route_text), "ETE 00:00:01");
    EXPECT_EQ(text(next_waypoint_text), " -> KPAE");
    EXPECT_EQ(text(desired_track_text), "DTK 100");
    EXPECT_EQ(text(source_text), "GPS");
    EXPECT_EQ(shows(cross_track_text).value, 3.0);
    EXPECT_EQ(shows(bearing_text).value, 9.0);
}

struct ThrottleCase {
    const char* name;
    double first, second;  // ticks of two frames
    bool refreshed;         // at the second
};

class GpsReadoutThrottle : public GpsReadoutFixture, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(GpsReadoutThrottle, RefreshesWhenDueOrWellBeforeDue)
{
    const ThrottleCase& c = GetParam();
    host.variables().set(desired_track, 10);
    frame_at(c.first);
    host.variables().set(desired_track, 20);
    frame_at(c.second);
    EXPECT_EQ(text(desired_track_text), c.refreshed ? "DTK 020" : "DTK 010");
}

INSTANTIATE_ON_BOTH_BACKENDS(
    GpsReadoutThrottle,
    ::testing::Values(ThrottleCase{"JustBeforeDue", 1000, 1008, false}, ThrottleCase{"Due", 1000, 1009, true},
                      ThrottleCase{"EighteenBeforeDue", 1000, 991, false},
                      ThrottleCase{"NineteenBeforeDueIsARestart", 1000, 990, true},
                      ThrottleCase{"DueTickBelowEighteenWrapsSoEverySmallTickRefreshes", 0, 5, true},
                      ThrottleCase{"CounterPassingTheTopWraps", 4294967290.0, 4294967295.0, true},
                      ThrottleCase{"TickBeyondTheRangeRunsOnModulo", 1000, 4294967296.0 + 1005, false},
                      ThrottleCase{"NoTickCountsAsZero", 1000, nan, true},
                      ThrottleCase{"NegativeTickCountsAsZero", 5, -3, true}));

}  // namespace
