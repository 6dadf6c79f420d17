// The turn coordinator and the vertical speed indicator, driven as the host
// drives them: rate of turn, slip and vertical speed in; needle directions
// and the ball's offset out.

#include "instruments/instruments.h"
#include "tests/instrument_checks.h"

namespace {

using namespace instrument_checks;
using frame::AreaKind;
using frame::ElementKind;

// Token numbers of slip, rate of turn and vertical speed in the host's variable table.
constexpr std::uint32_t slip = 69;
constexpr std::uint32_t rate_of_turn = 70;
constexpr std::uint32_t vertical_speed = 65;

// Host units of vertical speed (metres per second times 256) for feet per minute.
double host_units(double feet_per_minute)
{
    // Worked: 1000 ft/min is 16.667 ft/s, or 5.08 m/s, and 5.08 × 256 = 1300.48 host units. 500
    // ft/min gives 650.24.
    return feet_per_minute / 60.0 / 3.28084 * 256.0;
}

class TurnAndClimbFixture : public BrimsettTest {
protected:
    const host::NeedleShows& turn_needle() const
    {
        return needle(turn);
    }
    const host::SliderShows& ball() const
    {
        // std::get throws std::bad_variant_access if the slider element shows anything but
        // SliderShows.
        return std::get<host::SliderShows>(turn.element(ElementKind::slider)->shows);
    }
    const host::NeedleShows& climb_needle() const
    {
        return needle(climb);
    }

    // Both gauges are placed when the fixture is built, turn first, so every test sees the two
    // together.
    host::PlacedGauge& turn = host.place(brimsett, "Turn_Coordinator");
    host::PlacedGauge& climb = host.place(brimsett, "Vertical_Speed");
};

using TurnAndClimb = OnBoth<TurnAndClimbFixture>;
ON_BOTH_BACKENDS(TurnAndClimb);

TEST_P(TurnAndClimb, ElementsAndMouseAreasInTheirOrder)
{
    using K = ElementKind;
    // The slider lists slip for both of its sources, which is why SlipBall sees one input move the
    // ball both across and down.
    expect_elements(brimsett, turn.description(), {
        {0, K::static_image, 100, {200, 200}, {0, 0}, {0, 0}, 0x4003, {}, {}},
        {1, K::slider, 120, {26, 38}, {87, 94}, {0, 0}, 0x4083, {slip, slip}, {}},
        {2, K::static_image, 130, {186, 60}, {7, 82}, {0, 0}, 0x3, {}, {}},
        {3, K::needle, 110, {162, 70}, {100, 146}, {50, 35}, 0x4083, {rate_of_turn}, {{18, 1}, {20, 2}}},
        {4, K::static_image, 150, {200, 200}, {0, 0}, {0, 0}, 0x3, {}, {}},
    });
    const auto& ball = turn.description().elements[1].element.as<host::SliderFields>();
    // Across, the ball moves half a pixel per unit of slip. Down, it moves -10/32768 of a pixel
    // per unit of slip squared, as SlipBall traces.
    EXPECT_EQ(ball.x_scale, 0.5);
    EXPECT_EQ(ball.y_scale, -10.0 / 32768);
    // Two parent areas split the face at y = 90, so rows 0..89 and 90..134 carry different
    // tooltips. Neither area has a child, so nothing on this gauge is clickable.
    expect_mouse_areas(turn.description(), {
        gauge_parent(0),
        {AreaKind::parent, {0, 0, 200, 90}, frame::cursor_none, 43889, 0, 0},
        end_of_parent(),
        {AreaKind::parent, {0, 90, 200, 45}, frame::cursor_none, 43873, 0, 0},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });

    expect_elements(brimsett, climb.description(), {
        {0, K::static_image, 260, {280, 280}, {0, 0}, {0, 0}, 0x4003, {}, {}},
        {1, K::needle, 270, {176, 20}, {141, 141}, {66, 10}, 0x4083, {vertical_speed}, {{19, 1}, {3, 2}}},
        {2, K::static_image, 280, {280, 280}, {0, 0}, {0, 0}, 0x3, {}, {}},
    });
    expect_mouse_areas(climb.description(), {gauge_parent(43894), end_of_parent(), end_of_list()});
}

TEST_P(TurnAndClimb, TooltipsOnlyAndNoClicks)
{
    EXPECT_EQ(turn.mouse().tooltip_at(100, 40), 43889u);
    EXPECT_EQ(turn.mouse().tooltip_at(100, 120), 43873u);
    // y = 160 lies below the lower area, which ends at 135, so there is no tooltip.
    EXPECT_EQ(turn.mouse().tooltip_at(100, 160), 0u);
    EXPECT_EQ(climb.mouse().tooltip_at(141, 141), 43894u);
    // No click area is hit even where a tooltip shows.
    EXPECT_EQ(host.mouse(turn, 100, 40).area, nullptr);
    EXPECT_EQ(host.mouse(climb, 141, 141).area, nullptr);
}

struct TurnCase {
    const char* name;
    double host_rate;
    double value;    // the callback's result as the host takes it
    double heading;  // of the needle, clockwise from straight up
};

class TurnNeedle : public TurnAndClimbFixture, public ::testing::WithParamInterface<TurnCase> {};

// The rows fix the mapping. value is host_rate / 256, so 768 gives 3, and the needle turns 10
// degrees per unit, giving 30 degrees. The needle stops at ±45 degrees (±4.5 units, host rate
// ±1152), while value runs on past the stop: 1216 gives 4.75 and 2560 gives 10.
TEST_P(TurnNeedle, TurnsTenDegreesPerUnitBetweenItsStops)
{
    const TurnCase& c = GetParam();
    frame_with(rate_of_turn, c.host_rate);
    EXPECT_NEAR(turn_needle().value, c.value, 1e-12);
    EXPECT_NEAR(turn_between(turn_needle().heading_degrees, c.heading), 0, 1e-9);
}

// HugeRate shows the callback's value held at 1e9. A NaN rate counts as 0 rather than reaching the
// heading.
INSTANTIATE_ON_BOTH_BACKENDS(
    TurnNeedle,
    ::testing::Values(TurnCase{"Straight", 0, 0, 0}, TurnCase{"Right768", 768, 3, 30},
                      TurnCase{"BetweenTheEntries", 128, 0.5, 5},
                      TurnCase{"LeftStopEntry", -1152, -4.5, -45}, TurnCase{"RightStopEntry", 1152, 4.5, 45},
                      TurnCase{"BetweenTheStopEntries", 1216, 4.75, 45},
                      TurnCase{"PastTheRightStop", 2560, 10, 45}, TurnCase{"PastTheLeftStop", -2560, -10, -45},
                      TurnCase{"HugeRate", 1e300, 1e9, 45},
                      TurnCase{"NotANumberCountsZero", not_a_number, 0, 0}));

TEST_P(TurnAndClimb, TurnNeedleAimsAtItsStops)
{
    frame_with(rate_of_turn, -5000);
    // The two stops aim at points 33 pixels either side of x = 100, both at y = 113.
    expect_aims_at(turn_needle(), 67, 113);
    frame_with(rate_of_turn, 5000);
    expect_aims_at(turn_needle(), 133, 113);
}

struct BallCase {
    const char* name;
    double slip;
    double right, down;  // pixels from the ball's rest
};

class SlipBall : public TurnAndClimbFixture, public ::testing::WithParamInterface<BallCase> {};

// Worked: slip 100 gives 100 × 0.5 = 50 across and -10/32768 × 100² = -3.0517578125 down. Slip 10
// gives 5 and -0.030517578125. Negative slip mirrors x and keeps y, since y follows the square.
TEST_P(SlipBall, SlidesOnAParabola)
{
    const BallCase& c = GetParam();
    frame_with(slip, c.slip);
    EXPECT_NEAR(ball().offset.x, c.right, 1e-9);
    EXPECT_NEAR(ball().offset.y, c.down, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(SlipBall,
                             ::testing::Values(BallCase{"AtRest", 0, 0, 0},
                                               BallCase{"Right100", 100, 50, -3.0517578125},
                                               BallCase{"Left100", -100, -50, -3.0517578125},
                                               BallCase{"Right10", 10, 5, -0.030517578125},
                                               BallCase{"NotANumberStaysAtRest", not_a_number, 0, 0}));

TEST_P(TurnAndClimb, HugeSlipKeepsTheBallFinite)
{
    // 1e200 squared would overflow a double, yet both offsets must stay finite and y must stay
    // negative.
    frame_with(slip, 1e200);
    EXPECT_TRUE(std::isfinite(ball().offset.x));
    EXPECT_TRUE(std::isfinite(ball().offset.y));
    EXPECT_LT(ball().offset.y, 0);
}

struct ClimbCase {
    const char* name;
    double host_units;
    int x, y;  // the face point the needle aims at
};

class ClimbNeedle : public TurnAndClimbFixture, public ::testing::WithParamInterface<ClimbCase> {};

// Aim points are face pixels around the pivot (141, 141). Level aims at (20, 142), on the left;
// +1000 ft/min aims straight up and -1000 straight down; ±2000 aim near the right-hand side, just
// above and below the centre line.
TEST_P(ClimbNeedle, PointsAtTheTablePointsAndStopsAt2000)
{
    const ClimbCase& c = GetParam();
    frame_with(vertical_speed, c.host_units);
    expect_aims_at(climb_needle(), c.x, c.y);
}

// Inputs beyond ±2000 ft/min (about ±2600.96 host units) hold at the 2000 points.
// TableValueOfClimb2000 is host_units(2000) written out, and NaN reads as level.
INSTANTIATE_ON_BOTH_BACKENDS(
    ClimbNeedle,
    ::testing::Values(ClimbCase{"Level", 0, 20, 142}, ClimbCase{"Climb1000", host_units(1000), 141, 20},
                      ClimbCase{"Descent1000", host_units(-1000), 141, 260},
                      ClimbCase{"Climb2000", host_units(2000), 262, 121},
                      ClimbCase{"Descent2000", host_units(-2000), 263, 163},
                      ClimbCase{"PastTheClimbStop", 5000, 262, 121},
                      ClimbCase{"PastTheDescentStop", -5000, 263, 163},
                      ClimbCase{"TableValueOfClimb2000", 2600.9599167692827, 262, 121},
                      ClimbCase{"NotANumberCountsLevel", not_a_number, 20, 142}));

TEST_P(TurnAndClimb, Climb500LiesHalfwayBetweenZeroAnd1000)
{
    frame_with(vertical_speed, 0);
    const double level = climb_needle().heading_degrees;
    frame_with(vertical_speed, host_units(1000));
    const double thousand = climb_needle().heading_degrees;
    // 650.24 is exactly host_units(500), half of 1300.48. Landing within 0.01 degree of halfway
    // shows straight interpolation between the level and 1000 ft/min points.
    frame_with(vertical_speed, 650.24);  // about 500 ft/min
    EXPECT_NEAR(turn_between(level, climb_needle().heading_degrees), turn_between(level, thousand) / 2, 0.01);
}

// The painted dials: the needles' directions at the marked values cross a
// mark of the face.
TEST_P(TurnAndClimb, DialMarksLieWhereTheNeedlesPoint)
{
    // Each check samples the face bitmap 120 pixels from the pivot along the needle's heading and
    // requires a brightness of at least 200, a painted mark.
    const std::optional<host::Bitmap> climb_face = host::load_bitmap(brimsett, bitmap::vertical_speed_face);
    ASSERT_TRUE(climb_face);
    // Nine rates, every 500 ft/min from -2000 to 2000.
    for (int rate = -2000; rate <= 2000; rate += 500) {
        frame_with(vertical_speed, host_units(rate));
        EXPECT_GE(brightness(bitmap_pixel(*climb_face, {141, 141}, climb_needle().heading_degrees, 120)), 200u)
            << rate << " ft/min";
    }
    const std::optional<host::Bitmap> turn_face = host::load_bitmap(brimsett, bitmap::turn_face);
    ASSERT_TRUE(turn_face);
    for (double rate : {-768.0, 0.0, 768.0}) {  // standard rate either way, and straight
        frame_with(rate_of_turn, rate);
        // The turn face is sampled 118 pixels from its pivot (100, 146). ±768 host units is ±3
        // units, or ±30 degrees.
        EXPECT_GE(brightness(bitmap_pixel(*turn_face, {100, 146}, turn_needle().heading_degrees, 118)), 200u)
            << rate;
    }
}

}  // namespace
