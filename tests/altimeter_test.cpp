// The altimeter, driven as the host drives it: altitude and pressure
// settings in; pointer directions, disc turns, the knob and key events out.

#include "instruments/instruments.h"
#include "tests/instrument_checks.h"

namespace {

using namespace instrument_checks;
using frame::AreaKind;
using frame::ElementKind;

constexpr std::uint32_t altitude = 74;
constexpr std::uint32_t millibars = 75;
constexpr std::uint32_t inches = 76;

class AltimeterFixture : public BrimsettTest {
protected:
    const host::SpriteShows& disc(std::size_t nth) const
    {
        return std::get<host::SpriteShows>(gauge.element(ElementKind::sprite, nth)->shows);
    }

    host::PlacedGauge& gauge = host.place(brimsett, "Altimeter");
};

using Altimeter = OnBoth<AltimeterFixture>;
ON_BOTH_BACKENDS(Altimeter);

enum Needle { ten_thousands, thousands, hundreds, knob };
enum Disc { inch_disc, millibar_disc };

TEST_P(Altimeter, ElementsAndMouseAreasInTheirOrder)
{
    using K = ElementKind;
    expect_elements(brimsett, gauge.description(), {
        {0, K::static_image, 410, {280, 280}, {0, 0}, {0, 0}, 0x4003, {}, {}},
        {1, K::sprite, 420, {256, 256}, {191, 118}, {125, 140}, 0x4083, {0, 0, inches}, {}, {45, 44}},
        {2, K::sprite, 430, {256, 256}, {48, 118}, {159, 140}, 0x4083, {0, 0, millibars}, {}, {45, 44}},
        {3, K::needle, 460, {177, 113}, {141, 140}, {56, 59}, 0x4083, {altitude}, {{3, 1}, {7, 1}}},
        {4, K::needle, 450, {77, 34}, {141, 140}, {0, 17}, 0x4083, {altitude}, {{3, 1}, {7, 1}}},
        {5, K::needle, 440, {120, 30}, {141, 140}, {12, 15}, 0x4083, {altitude}, {{3, 1}, {7, 1}}},
        {6, K::static_image, 470, {280, 280}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {7, K::needle, 480, {51, 51}, {33, 246}, {28, 28}, 0x83, {millibars}, {}},
    });
    expect_mouse_areas(gauge.description(), {
        gauge_parent(43783),
        {AreaKind::parent, {8, 220, 50, 50}, frame::cursor_none, 43834, 0, 0},
        {AreaKind::child, {0, 0, 25, 50}, frame::cursor_down_arrow, 0, repeating_mask, 65884},
        {AreaKind::child, {25, 0, 25, 50}, frame::cursor_up_arrow, 0, repeating_mask, 65883},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });
    const auto& sprite = gauge.description().elements[1].element.as<host::SpriteFields>();
    EXPECT_EQ(sprite.rotation_scale, 120.0);
    EXPECT_EQ(sprite.x_scale, 1.0);
    EXPECT_EQ(sprite.texture_scale_x, 1.0f);
    EXPECT_EQ(sprite.texture_scale_y, 1.0f);
    EXPECT_EQ(gauge.description().elements[2].element.as<host::SpriteFields>().rotation_scale, 2.0);
}

struct DiscCase {
    const char* name;
    std::uint32_t token;
    double setting;
    Disc disc;
    double value;    // the callback's result
    double degrees;  // the disc's turn, counterclockwise
};

class AltimeterDisc : public AltimeterFixture, public ::testing::WithParamInterface<DiscCase> {};

TEST_P(AltimeterDisc, TurnsBySettingHeldWithinItsPrintedRange)
{
    const DiscCase& c = GetParam();
    frame_with(c.token, c.setting);
    EXPECT_NEAR(disc(c.disc).rotation_value, c.value, 1e-9);
    EXPECT_NEAR(disc(c.disc).rotation_degrees, c.degrees, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AltimeterDisc,
    ::testing::Values(DiscCase{"Inches2992", inches, 29.92, inch_disc, 0.32, 38.4},
                      DiscCase{"Inches30", inches, 30.0, inch_disc, 0.4, 48},
                      DiscCase{"InchesZeroMark", inches, 29.6, inch_disc, 0, 0},
                      DiscCase{"InchesLowestMark", inches, 28.1, inch_disc, -1.5, -180},
                      DiscCase{"InchesBelowRange", inches, 27.5, inch_disc, -1.5, -180},
                      DiscCase{"InchesHighestMark", inches, 31.1, inch_disc, 1.5, 180},
                      DiscCase{"InchesAboveRange", inches, 32.0, inch_disc, 1.5, 180},
                      DiscCase{"InchesNotANumber", inches, not_a_number, inch_disc, -1.5, -180},
                      DiscCase{"InchesInfinite", inches, infinity, inch_disc, 1.5, 180},
                      DiscCase{"Millibars1013", millibars, 1013, millibar_disc, 13, 26},
                      DiscCase{"MillibarsZeroMark", millibars, 1000, millibar_disc, 0, 0},
                      DiscCase{"MillibarsLowestMark", millibars, 950, millibar_disc, -50, -100},
                      DiscCase{"MillibarsBelowRange", millibars, 900, millibar_disc, -50, -100},
                      DiscCase{"MillibarsHighestMark", millibars, 1085, millibar_disc, 85, 170},
                      DiscCase{"MillibarsAboveRange", millibars, 1100, millibar_disc, 85, 170},
                      DiscCase{"MillibarsNotANumber", millibars, not_a_number, millibar_disc, -50, -100},
                      DiscCase{"MillibarsHugeNegative", millibars, -1e300, millibar_disc, -50, -100}));

struct PointerCase {
    const char* name;
    double feet;
    double ten_thousands, thousands, hundreds;  // directions, clockwise from straight up
};

class AltimeterPointers : public AltimeterFixture, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(AltimeterPointers, TurnHalfATurnPerTableSpanAndOnPastIt)
{
    const PointerCase& c = GetParam();
    frame_with(altitude, c.feet);
    EXPECT_NEAR(turn_between(needle(gauge, ten_thousands).heading_degrees, c.ten_thousands), 0, 1e-9);
    EXPECT_NEAR(turn_between(needle(gauge, thousands).heading_degrees, c.thousands), 0, 1e-9);
    EXPECT_NEAR(turn_between(needle(gauge, hundreds).heading_degrees, c.hundreds), 0, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AltimeterPointers,
    ::testing::Values(PointerCase{"Zero", 0, 0, 0, 0},
                      PointerCase{"BetweenTheEntries", 250, 0.9, 9, 90},
                      PointerCase{"SecondEntryOfTheHundreds", 500, 1.8, 18, 180},
                      PointerCase{"HundredsOneTurn", 1000, 3.6, 36, 0},
                      PointerCase{"Feet2750", 2750, 9.9, 99, 270},
                      PointerCase{"ThousandsStraightDown", 5000, 18, 180, 0},
                      PointerCase{"Feet10000", 10000, 36, 0, 0},
                      PointerCase{"PastTheTenThousandsEntry", 60000, 216, 0, 0},
                      PointerCase{"BelowSeaLevel", -100, -0.36, -3.6, -36}));

TEST_P(Altimeter, PointersAimAtTheirTablePoints)
{
    frame_with(altitude, 0);
    for (Needle pointer : {ten_thousands, thousands, hundreds}) expect_aims_at(needle(gauge, pointer), 141, 90);
    frame_with(altitude, 500);
    expect_aims_at(needle(gauge, hundreds), 141, 190);
}

struct KnobCase {
    const char* name;
    double millibars;
    double direction;
};

class AltimeterKnob : public AltimeterFixture, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(AltimeterKnob, TurnsHalfATurnPer57Millibars)
{
    frame_with(millibars, GetParam().millibars);
    EXPECT_NEAR(turn_between(needle(gauge, knob).heading_degrees, GetParam().direction), 0, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(AltimeterKnob,
                             ::testing::Values(KnobCase{"Mark1013PointsRight", 1013, 90},
                                               KnobCase{"Mark1070PointsLeft", 1070, 270},
                                               KnobCase{"HalfwayPointsDown", 1041.5, 180},
                                               KnobCase{"OnPastTheSecondEntry", 1127, 90},
                                               KnobCase{"Below1013", 984.5, 0}));

class AltimeterClick : public AltimeterFixture, public ::testing::WithParamInterface<ClickCase> {};

// The knob's halves: x 8 to 32 and 33 to 57, y 220 to 269.
TEST_P(AltimeterClick, KnobHalvesSendTheirEventsAndNothingBesideThem)
{
    expect_click(GetParam());
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AltimeterClick,
    ::testing::Values(ClickCase{"LeftHalf", "Altimeter", 8, 220, frame::mouse_left_click, {65884}},
                      ClickCase{"LeftHalfHeld", "Altimeter", 32, 269, frame::mouse_left_repeat, {65884}},
                      ClickCase{"RightHalf", "Altimeter", 33, 220, frame::mouse_left_click, {65883}},
                      ClickCase{"RightHalfHeld", "Altimeter", 57, 269, frame::mouse_left_repeat, {65883}},
                      ClickCase{"LeftOfTheKnob", "Altimeter", 7, 240, frame::mouse_left_click, {}},
                      ClickCase{"RightOfTheKnob", "Altimeter", 58, 240, frame::mouse_left_click, {}},
                      ClickCase{"AboveTheKnob", "Altimeter", 20, 219, frame::mouse_left_click, {}},
                      ClickCase{"BelowTheKnob", "Altimeter", 45, 270, frame::mouse_left_click, {}},
                      ClickCase{"Dial", "Altimeter", 141, 140, frame::mouse_left_click, {}}));

TEST_P(Altimeter, TooltipsOfTheGaugeAndTheKnob)
{
    EXPECT_EQ(gauge.mouse().tooltip_at(141, 140), 43783u);
    EXPECT_EQ(gauge.mouse().tooltip_at(33, 245), 43834u);
}

TEST_P(Altimeter, FailuresFreezeThePointersOnly)
{
    frame_with(altitude, 1000);
    frame_with(millibars, 1000);
    host.set_failure(7, true);
    host.variables().set(altitude, 2000);
    frame_with(millibars, 1013);
    EXPECT_NEAR(needle(gauge, thousands).heading_degrees, 36, 1e-9);
    EXPECT_NEAR(needle(gauge, knob).heading_degrees, 90, 1e-9);
    EXPECT_NEAR(disc(millibar_disc).rotation_degrees, 26, 1e-9);
}

// The painted discs: the mark of a setting stands at the window's index
// when the host turns the disc for that setting, and a setting between
// marks shows none there.
struct DiscMarkCase {
    const char* name;
    std::uint32_t token;
    double setting;
    int index_x;  // a face pixel on the marks, level with the index
    bool mark;
};

class AltimeterDiscMark : public AltimeterFixture, public ::testing::WithParamInterface<DiscMarkCase> {};

TEST_P(AltimeterDiscMark, SettingsMarkStandsAtTheIndex)
{
    const DiscMarkCase& c = GetParam();
    frame_with(c.token, c.setting);
    expect_painted_mark(gauge, c.index_x + 0.5, 140, c.mark);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AltimeterDiscMark,
    ::testing::Values(DiscMarkCase{"Inches2990", inches, 29.90, 228, true},
                      DiscMarkCase{"Inches3000", inches, 30.00, 228, true},
                      DiscMarkCase{"Inches2991BetweenMarks", inches, 29.91, 228, false},
                      DiscMarkCase{"Millibars1013", millibars, 1013, 55, true},
                      DiscMarkCase{"Millibars1000", millibars, 1000, 55, true},
                      DiscMarkCase{"Millibars10135BetweenMarks", millibars, 1013.5, 55, false}));

// The painted dial: the 100-ft pointer's direction for each hundred feet
// crosses a long mark of the face.
TEST_P(Altimeter, HundredsMarksLieWhereThePointerPoints)
{
    const std::optional<host::Bitmap> face = host::load_bitmap(brimsett, bitmap::altimeter_face);
    ASSERT_TRUE(face);
    for (int feet = 0; feet < 1000; feet += 100) {
        frame_with(altitude, feet);
        const std::uint32_t mark = bitmap_pixel(*face, {141, 140}, needle(gauge, hundreds).heading_degrees, 118);
        EXPECT_GE(brightness(mark), 200u) << feet << " ft";
    }
}

}  // namespace
