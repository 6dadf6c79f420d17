// The heading instruments, driven as the host drives them: gyro and
// magnetic headings, the gyro adjustment and the bug setting in; the card's
// turn, the bug, the knobs, the strips' travel and key events out.

#include "instruments/instruments.h"
#include "tests/instrument_checks.h"

namespace {

using namespace instrument_checks;
using frame::AreaKind;
using frame::ElementKind;

// Variable tokens the gauges read. Each test sets them through host.variables() or frame_with
// before it checks what the gauges show.
constexpr std::uint32_t gyro_heading = 84;
constexpr std::uint32_t gyro_adjustment = 85;
constexpr std::uint32_t bug_setting = 855;
constexpr std::uint32_t magnetic_heading = 83;

// The gyro_adjustment value that turns its knob half a turn: 65536 / 6 ≈ 10922.67 units give 180
// degrees, and twice that brings the knob back to 0, as the HeadingKnobs cases check.
constexpr double half_turn_units = 65536.0 / 6;

// Places the three heading gauges for each test. The helpers read what the host shows for an
// element after a frame.
class HeadingFixture : public BrimsettTest {
protected:
    // Reads the shows of the gauge's moving-image element. std::get throws std::bad_variant_access
    // if that element holds another kind of shows.
    static const host::MovingImageShows& strip(const host::PlacedGauge& gauge)
    {
        return std::get<host::MovingImageShows>(gauge.element(ElementKind::moving_image)->shows);
    }
    // The gyro's sprite, the turning card, as it was last shown.
    const host::SpriteShows& card() const
    {
        return std::get<host::SpriteShows>(gyro.element(ElementKind::sprite)->shows);
    }

    // Base-class members, host and brimsett among them, are built before these initializers run,
    // so placing the gauges here is well ordered.
    host::PlacedGauge& gyro = host.place(brimsett, "Directionnal_Gyro");
    host::PlacedGauge& gyro_compass = host.place(brimsett, "Gyro_Compass");
    host::PlacedGauge& magnetic_compass = host.place(brimsett, "Magnetic_Compass");
};

using Heading = OnBoth<HeadingFixture>;
ON_BOTH_BACKENDS(Heading);

// Positions among the gyro's needle elements in description order: element 2 is the bug on
// bug_setting, element 4 the gyro_adjustment knob and element 5 the bug_setting knob.
enum GyroNeedle { bug, adjustment_knob, bug_knob };

TEST_P(Heading, ElementsAndMouseAreasInTheirOrder)
{
    using K = ElementKind;
    // Shared by the card sprite and the bug needle. The two knobs list no failures.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> gyro_failures = {{20, 1}, {11, 1}};
    expect_elements(brimsett, gyro.description(), {
        {0, K::static_image, 2030, {286, 295}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {1, K::sprite, 2040, {256, 256}, {15, 17}, {143, 145}, 0x4083, {0, 0, gyro_heading}, gyro_failures,
         {256, 256}},
        {2, K::needle, 2070, {25, 25}, {143, 145}, {12, 130}, 0x4083, {bug_setting}, gyro_failures},
        {3, K::static_image, 2060, {286, 295}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {4, K::needle, 2050, {48, 48}, {32, 270}, {24, 24}, 0x83, {gyro_adjustment}, {}},
        {5, K::needle, 2080, {48, 48}, {254, 270}, {24, 24}, 0x83, {bug_setting}, {}, {0, 0}, 2},
    });
    // The bug needle has no table. HeadingBug checks its value against bug less heading.
    EXPECT_TRUE(gyro.description().elements[2].element.as<host::NeedleFields>().table.empty());
    const auto& card = gyro.description().elements[1].element.as<host::SpriteFields>();
    // With unit scales the card turns one degree per degree of heading, which
    // CardTurnsCounterclockwiseByTheHeading checks at 90.
    EXPECT_EQ(card.rotation_scale, 1.0);
    EXPECT_EQ(card.x_scale, 1.0);
    EXPECT_EQ(card.y_scale, 1.0);
    // Each knob is a 48-wide parent split into two 24-wide repeating halves: the left half sends
    // the lower event and shows a down arrow, the right half the higher event with an up arrow.
    // Example: the bug knob spans x 230 to 277, so 230..253 sends 65880 and 254..277 sends 65879.
    expect_mouse_areas(gyro.description(), {
        gauge_parent(43828),
        {AreaKind::user, {0, 0, 0, 0}, frame::cursor_none, 12808, 0, 0},
        {AreaKind::parent, {230, 246, 48, 48}, frame::cursor_none, 43827, 0, 0},
        {AreaKind::child, {0, 0, 24, 48}, frame::cursor_down_arrow, 0, repeating_mask, 65880},
        {AreaKind::child, {24, 0, 24, 48}, frame::cursor_up_arrow, 0, repeating_mask, 65879},
        end_of_parent(),
        {AreaKind::parent, {8, 246, 48, 48}, frame::cursor_none, 43829, 0, 0},
        {AreaKind::child, {0, 0, 24, 48}, frame::cursor_down_arrow, 0, repeating_mask, 65878},
        {AreaKind::child, {24, 0, 24, 48}, frame::cursor_up_arrow, 0, repeating_mask, 65877},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });

    expect_elements(brimsett, gyro_compass.description(), {
        {0, K::static_image, 2000, {128, 165}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {1, K::moving_image, 2010, {638, 31}, {35, 14}, {0, 0}, 0x4083, {gyro_heading, 0}, {{12, 0}}, {62, 31}},
        {2, K::needle, 2020, {36, 36}, {60, 145}, {18, 18}, 0x83, {gyro_adjustment}, {}},
    });
    expect_mouse_areas(gyro_compass.description(), {
        gauge_parent(43828),
        {AreaKind::parent, {40, 127, 36, 36}, frame::cursor_none, 43829, 0, 0},
        {AreaKind::child, {0, 0, 18, 36}, frame::cursor_down_arrow, 0, repeating_mask, 65878},
        {AreaKind::child, {18, 0, 18, 36}, frame::cursor_up_arrow, 0, repeating_mask, 65877},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });

    expect_elements(brimsett, magnetic_compass.description(), {
        {0, K::static_image, 320, {111, 111}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {1, K::moving_image, 330, {531, 82}, {0, 0}, {0, 0}, 0x4083, {magnetic_heading, 0}, {{12, 0}}, {111, 111}},
    });
    // The magnetic compass has only its gauge area and no knobs, so a click on it sends nothing.
    expect_mouse_areas(magnetic_compass.description(), {gauge_parent(43895), end_of_parent(), end_of_list()});

    // Both strips run x from 360 at their left edge to 0 at their right, with y pinned at 360 at
    // both ends, so y never travels.
    for (const host::PlacedGauge* compass : {&gyro_compass, &magnetic_compass}) {
        const auto& strip = compass->description().elements[1].element.as<host::MovingImageFields>();
        EXPECT_EQ(strip.x_minimum, 360.0);
        EXPECT_EQ(strip.x_maximum, 0.0);
        EXPECT_EQ(strip.y_minimum, 360.0);
        EXPECT_EQ(strip.y_maximum, 360.0);
    }
}

// One bug row: the value is bug less heading, left unwrapped (10 − 350 = −340), while the rotation
// is that angle modulo a full turn (−340 → 20). A non-finite input gives 0, and infinity −
// infinity is NaN, so that row also expects 0.
struct BugCase {
    const char* name;
    double bug;
    double heading;
    double value;     // the callback's result as the host takes it
    double rotation;  // of the bug, clockwise from the top
};

class HeadingBug : public HeadingFixture, public ::testing::WithParamInterface<BugCase> {};

TEST_P(HeadingBug, TurnsByTheBugLessTheHeading)
{
    const BugCase& c = GetParam();
    // bug_setting is set directly first; frame_with then supplies the heading.
    host.variables().set(bug_setting, c.bug);
    frame_with(gyro_heading, c.heading);
    EXPECT_NEAR(needle(gyro, bug).value, c.value, 1e-9);
    EXPECT_NEAR(turn_between(needle(gyro, bug).rotation_degrees, c.rotation), 0, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    HeadingBug,
    ::testing::Values(BugCase{"AtTheTop", 0, 0, 0, 0}, BugCase{"RightOfTheTop", 90, 0, 90, 90},
                      BugCase{"BackAtTheTop", 90, 90, 0, 0}, BugCase{"Unwrapped", 10, 350, -340, 20},
                      BugCase{"BugNotANumber", not_a_number, 90, 0, 0},
                      BugCase{"HeadingNotANumber", 90, not_a_number, 0, 0},
                      BugCase{"BothInfinite", infinity, infinity, 0, 0}));

// A heading of 90 gives a card rotation of 90 with no shift, so the card turns in place about its
// centre.
TEST_P(Heading, CardTurnsCounterclockwiseByTheHeading)
{
    frame_with(gyro_heading, 90);
    EXPECT_NEAR(card().rotation_degrees, 90, 1e-9);
    EXPECT_EQ(card().shift.x, 0.0);
    EXPECT_EQ(card().shift.y, 0.0);
}

// One knob row. The bug knob turns 6 degrees per unit of bug_setting (15 → 90, 30 → 180, 60 → 0).
// The adjustment knob turns half a turn per half_turn_units, so −half_turn_units / 2 gives −90,
// read as 270.
struct KnobCase {
    const char* name;
    std::uint32_t token;
    double value;
    double heading;  // of the knob's index, clockwise from straight up
};

class HeadingKnobs : public HeadingFixture, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(HeadingKnobs, TurnHalfATurnPerTableSpan)
{
    const KnobCase& c = GetParam();
    frame_with(c.token, c.value);
    // bug_setting drives only the bug knob here; every other token in the cases is
    // gyro_adjustment.
    const host::NeedleShows& knob = needle(gyro, c.token == bug_setting ? bug_knob : adjustment_knob);
    EXPECT_NEAR(turn_between(knob.heading_degrees, c.heading), 0, 1e-9);
    // The gyro compass's only needle (element 2) also reads gyro_adjustment, so it must agree with
    // the gyro's knob.
    if (c.token == gyro_adjustment) {
        EXPECT_NEAR(turn_between(needle(gyro_compass, 0).heading_degrees, c.heading), 0, 1e-9);
    }
}

INSTANTIATE_ON_BOTH_BACKENDS(
    HeadingKnobs,
    ::testing::Values(KnobCase{"AdjustmentZero", gyro_adjustment, 0, 0},
                      KnobCase{"AdjustmentHalfTurn", gyro_adjustment, half_turn_units, 180},
                      KnobCase{"AdjustmentFullTurn", gyro_adjustment, 2 * half_turn_units, 0},
                      KnobCase{"AdjustmentQuarterBack", gyro_adjustment, -half_turn_units / 2, 270},
                      KnobCase{"BugQuarterTurn", bug_setting, 15, 90},
                      KnobCase{"BugHalfTurn", bug_setting, 30, 180},
                      KnobCase{"BugFullTurn", bug_setting, 60, 0}));

// One strip row. travel = (360 − heading) / 360, held to 0..1: 90 → 270 / 360 = 0.75, 0 → 1, 360 →
// 0.
struct StripCase {
    const char* name;
    double heading;
    double travel;  // 0: the strip's left edge in the window, 1: its right edge
};

class HeadingStrips : public HeadingFixture, public ::testing::WithParamInterface<StripCase> {};

TEST_P(HeadingStrips, TravelFrom360AtTheLeftTo0AtTheRight)
{
    const StripCase& c = GetParam();
    // The gyro compass reads gyro_heading and the magnetic compass magnetic_heading. Both get the
    // same heading, so one expected travel serves both.
    host.variables().set(gyro_heading, c.heading);
    frame_with(magnetic_heading, c.heading);
    EXPECT_NEAR(strip(gyro_compass).x_travel, c.travel, 1e-12);
    EXPECT_NEAR(strip(magnetic_compass).x_travel, c.travel, 1e-12);
    // y_minimum equals y_maximum, so the strip never moves vertically.
    EXPECT_EQ(strip(gyro_compass).y_travel, 0.0);
}

INSTANTIATE_ON_BOTH_BACKENDS(HeadingStrips,
                             ::testing::Values(StripCase{"North360", 360, 0}, StripCase{"East", 90, 0.75},
                                               StripCase{"South", 180, 0.5}, StripCase{"NorthZero", 0, 1},
                                               StripCase{"BelowZeroHeld", -10, 1},
                                               StripCase{"Past360Held", 400, 0},
                                               StripCase{"NotANumberCountsZero", not_a_number, 1}));

// Each case clicks or holds one point of a gauge and lists the events it must send; an empty list
// means the point must send nothing.
class HeadingClick : public HeadingFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(HeadingClick, KnobHalvesSendTheirEventsAndNothingBesideThem)
{
    expect_click(GetParam());
}

// The points probe each half's corners and the pixel just outside each edge. Example: the gyro
// knob's parent is at x 8, width 48, so 8..31 sends 65878, 32..55 sends 65877 and 56 sends
// nothing; y 245 lies one pixel above its top at 246.
INSTANTIATE_ON_BOTH_BACKENDS(
    HeadingClick,
    ::testing::Values(ClickCase{"BugDown", "Directionnal_Gyro", 230, 246, click, {65880}},
                      ClickCase{"BugDownHeld", "Directionnal_Gyro", 253, 293, held, {65880}},
                      ClickCase{"BugUp", "Directionnal_Gyro", 254, 246, click, {65879}},
                      ClickCase{"BugUpHeld", "Directionnal_Gyro", 277, 293, held, {65879}},
                      ClickCase{"LeftOfTheBugKnob", "Directionnal_Gyro", 229, 270, click, {}},
                      ClickCase{"RightOfTheBugKnob", "Directionnal_Gyro", 278, 270, click, {}},
                      ClickCase{"AboveTheBugKnob", "Directionnal_Gyro", 240, 245, click, {}},
                      ClickCase{"BelowTheBugKnob", "Directionnal_Gyro", 240, 294, click, {}},
                      ClickCase{"GyroDown", "Directionnal_Gyro", 8, 246, click, {65878}},
                      ClickCase{"GyroDownHeld", "Directionnal_Gyro", 31, 293, held, {65878}},
                      ClickCase{"GyroUp", "Directionnal_Gyro", 32, 246, click, {65877}},
                      ClickCase{"GyroUpHeld", "Directionnal_Gyro", 55, 293, held, {65877}},
                      ClickCase{"LeftOfTheGyroKnob", "Directionnal_Gyro", 7, 270, click, {}},
                      ClickCase{"RightOfTheGyroKnob", "Directionnal_Gyro", 56, 270, click, {}},
                      ClickCase{"AboveTheGyroKnob", "Directionnal_Gyro", 20, 245, click, {}},
                      ClickCase{"Card", "Directionnal_Gyro", 143, 145, click, {}},
                      ClickCase{"CompassDown", "Gyro_Compass", 40, 127, click, {65878}},
                      ClickCase{"CompassDownHeld", "Gyro_Compass", 57, 162, held, {65878}},
                      ClickCase{"CompassUp", "Gyro_Compass", 58, 127, click, {65877}},
                      ClickCase{"CompassUpHeld", "Gyro_Compass", 75, 162, held, {65877}},
                      ClickCase{"LeftOfTheCompassKnob", "Gyro_Compass", 39, 145, click, {}},
                      ClickCase{"RightOfTheCompassKnob", "Gyro_Compass", 76, 145, click, {}},
                      ClickCase{"AboveTheCompassKnob", "Gyro_Compass", 50, 126, click, {}},
                      ClickCase{"BelowTheCompassKnob", "Gyro_Compass", 50, 163, click, {}},
                      ClickCase{"MagneticCompass", "Magnetic_Compass", 55, 40, click, {}}));

// A point inside a knob's parent takes that parent's tooltip; elsewhere the gauge's own tooltip
// applies. Example: (60, 145) on the gyro compass lies inside the knob parent, which spans x
// 40..75 and y 127..162, so it gives 43829.
TEST_P(Heading, TooltipsOfTheGaugesAndTheirKnobs)
{
    EXPECT_EQ(gyro.mouse().tooltip_at(143, 145), 43828u);
    EXPECT_EQ(gyro.mouse().tooltip_at(254, 270), 43827u);
    EXPECT_EQ(gyro.mouse().tooltip_at(32, 270), 43829u);
    EXPECT_EQ(gyro_compass.mouse().tooltip_at(60, 60), 43828u);
    EXPECT_EQ(gyro_compass.mouse().tooltip_at(60, 145), 43829u);
    EXPECT_EQ(magnetic_compass.mouse().tooltip_at(55, 55), 43895u);
}

// The painted card and strips: at a heading, the card's mark for that
// heading stands under the top index, and the strips' mark for five degrees
// less stands its five degrees right of the lubber line; half way between
// marks, no mark stands there.
struct PaintedCase {
    // Case name, shown as the test's suffix.
    const char* name;
    // Used for all three gauges at once.
    double heading;
    // Whether a mark must be painted at the probed points.
    bool mark;
};

class HeadingPainted : public HeadingFixture, public ::testing::WithParamInterface<PaintedCase> {};

TEST_P(HeadingPainted, HeadingsComeToTheIndex)
{
    const PaintedCase& c = GetParam();
    // The bug turns by bug less heading, so adding 180 sets it at the bottom of the card, away
    // from the top index probed at y 145 − 117 = 28.
    host.variables().set(bug_setting, c.heading + 180);  // out of the way
    host.variables().set(magnetic_heading, c.heading);
    frame_with(gyro_heading, c.heading);
    // On the card's marks under the top index, and on the strips' marks for
    // five degrees less: 5 x 1.6 strip pixels right of the gyro compass's
    // lubber line, 5 x 420 / 360 right of the magnetic compass's.
    expect_painted_mark(gyro, 143, 145 - 117, c.mark);
    // 1.6 is the strip's 638-pixel width less its 62-pixel shown width, 576 pixels over 360
    // degrees. The lubber line sits at its x of 35 plus half of 62.
    expect_painted_mark(gyro_compass, 35 + 31 + 5 * 1.6, 16, c.mark);
    // 420 is the 531-pixel strip less its 111-pixel shown width, and 55.5 is half of 111.
    expect_painted_mark(magnetic_compass, 55.5 + 5 * 420.0 / 360, 18, c.mark);
}

// Marks fall every five degrees, so 0, 30 and 275 land on a mark, while 32.5 and 2.5 fall half way
// between two.
INSTANTIATE_ON_BOTH_BACKENDS(HeadingPainted,
                             ::testing::Values(PaintedCase{"North", 0, true}, PaintedCase{"Heading30", 30, true},
                                               PaintedCase{"Heading275", 275, true},
                                               PaintedCase{"Heading32AndAHalf", 32.5, false},
                                               PaintedCase{"Heading2AndAHalf", 2.5, false}));

}  // namespace
