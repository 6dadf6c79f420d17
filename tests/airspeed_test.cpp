// The airspeed indicators, driven as the host drives them: token 61 in,
// needle heading and aim point out.

#include "tests/instrument_checks.h"

#include <cmath>

namespace {

using instrument_checks::BrimsettTest;
using instrument_checks::expect_aims_at;

constexpr std::uint32_t indicated_airspeed = 61;
constexpr frame::Point needle_position = {141, 141};

class AirspeedFixture : public BrimsettTest {
protected:
    host::NeedleShows needle_at(const char* gauge_name, double knots)
    {
        host::PlacedGauge& gauge = host.place(brimsett, gauge_name);
        host.variables().set(indicated_airspeed, knots);
        host.run_frame();
        return needle(gauge);
    }
};

using Airspeed = OnBoth<AirspeedFixture>;
ON_BOTH_BACKENDS(Airspeed);

struct AimCase {
    const char* name;
    const char* gauge;
    double knots;
    double x, y;
};

class AirspeedAim : public AirspeedFixture, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AirspeedAim, NeedlePointsAtTheTablePoint)
{
    const AimCase& c = GetParam();
    const host::NeedleShows needle = needle_at(c.gauge, c.knots);
    expect_aims_at(needle, c.x, c.y);
    EXPECT_NEAR(needle.heading_degrees, instrument_checks::heading_from(needle_position, c.x, c.y), 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AirspeedAim,
    ::testing::Values(AimCase{"KnotsZeroStraightUp", "Airspeed_Kts", 0, 141, 71},
                      AimCase{"MphZeroStraightUp", "Airspeed_Mph", 0, 141, 71},
                      AimCase{"Knots90", "Airspeed_Kts", 90, 154, 216},
                      AimCase{"KnotsStop170", "Airspeed_Kts", 170, 100, 82},
                      AimCase{"KnotsStop171", "Airspeed_Kts", 171, 100, 82},
                      AimCase{"KnotsStop250", "Airspeed_Kts", 250, 100, 82},
                      AimCase{"Mph110Mark", "Airspeed_Mph", 110 * 0.8688, 136, 216},
                      AimCase{"MphStop200Mark", "Airspeed_Mph", 173.76, 118, 78},
                      AimCase{"MphStopBeyond", "Airspeed_Mph", 400, 118, 78}));

struct BetweenCase {
    const char* name;
    const char* gauge;
    double knots;
    double lower_knots, upper_knots;
    double fraction;  // of the way from the lower to the upper entry
};

class AirspeedBetween : public AirspeedFixture, public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(AirspeedBetween, NeedleTurnsInProportionBetweenEntries)
{
    const BetweenCase& c = GetParam();
    const double lower = needle_at(c.gauge, c.lower_knots).heading_degrees;
    const double upper = needle_at(c.gauge, c.upper_knots).heading_degrees;
    instrument_checks::expect_turned_between(needle_at(c.gauge, c.knots).heading_degrees, lower, upper, c.fraction);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AirspeedBetween,
    ::testing::Values(BetweenCase{"Knots45MidwayBetween40And50", "Airspeed_Kts", 45, 40, 50, 0.5},
                      BetweenCase{"Mph100EightyPercentFrom60To110", "Airspeed_Mph", 86.88, 52.128, 95.568, 0.8},
                      BetweenCase{"Knots95HalfwayPastStraightDown", "Airspeed_Kts", 95, 90, 100, 0.5}));

TEST_P(Airspeed, BadSpeedsLeaveTheNeedleOnTheDial)
{
    EXPECT_NEAR(needle_at("Airspeed_Kts", std::nan("")).heading_degrees, 0.0, 1e-9);
    expect_aims_at(needle_at("Airspeed_Kts", 1e300), 100, 82);
    const double below_zero = needle_at("Airspeed_Kts", -10).heading_degrees;
    EXPECT_GT(below_zero, 350.0);  // keeps turning counterclockwise past the zero mark
}

TEST_P(Airspeed, FailuresReachTheNeedleOnly)
{
    host::PlacedGauge& gauge = host.place(brimsett, "Airspeed_Kts");
    host.set_failure(6, true);
    host.set_failure(3, true);
    host.run_frame();
    ASSERT_EQ(gauge.elements().size(), 3u);
    EXPECT_TRUE(gauge.elements()[0].failures.empty());  // face
    const auto& bound = gauge.elements()[1].failures;   // needle
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0].key, 6u);
    EXPECT_EQ(bound[0].action, 1u);
    EXPECT_EQ(bound[1].key, 3u);
    EXPECT_EQ(bound[1].action, 2u);
    EXPECT_TRUE(gauge.elements()[2].failures.empty());  // cover

    host.set_failure(6, false);
    host.run_frame();
    ASSERT_EQ(gauge.elements()[1].failures.size(), 1u);
    EXPECT_EQ(gauge.elements()[1].failures[0].key, 3u);
}

TEST_P(Airspeed, FaceNeedleCoverInDrawingOrderWithoutClicks)
{
    for (const char* name : {"Airspeed_Kts", "Airspeed_Mph"}) {
        host::PlacedGauge& gauge = host.place(brimsett, name);
        host.run_frame();
        ASSERT_EQ(gauge.elements().size(), 3u) << name;
        EXPECT_EQ(gauge.elements()[0].element.bitmap_id, std::string(name) == "Airspeed_Kts" ? 490u : 290u);
        EXPECT_EQ(gauge.elements()[1].element.bitmap_id, 300u);
        EXPECT_EQ(gauge.elements()[2].element.bitmap_id, 310u);
        EXPECT_EQ(gauge.mouse().tooltip_at(140, 140), 43778u);
        EXPECT_EQ(host.mouse(gauge, 140, 140).area, nullptr);
        EXPECT_EQ(gauge.description().default_width_mm, 100u);
    }
}

TEST_P(Airspeed, BitmapsAreBuiltInAtTheirSizes)
{
    instrument_checks::expect_bitmaps(brimsett, {{290, 280, 280}, {300, 120, 22}, {310, 280, 280}, {490, 280, 280}});
    EXPECT_FALSE(host::load_bitmap(brimsett, 291));
}

}  // namespace
