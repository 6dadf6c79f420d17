// The fuel, electrical, suction and warning indicators driven as the host
// drives them: tank quantities, currents and the selector in; needle aim
// points and lamps out.

#include "tests/instrument_checks.h"

#include <cmath>
#include <limits>

namespace {

using namespace instrument_checks;
using frame::ElementKind;

constexpr std::uint32_t front_tank = 291;
constexpr std::uint32_t centre_tank = 289;
constexpr std::uint32_t rear_tank = 297;
using token_number::fuel_selector;
constexpr std::uint32_t blink_clock = 604;
constexpr std::uint32_t load_current = 751;
constexpr std::uint32_t voltage = 753;
constexpr std::uint32_t suction = 353;
constexpr std::uint32_t stall_warning = 67;

// Tank quantity the tests treat as full; tanks not under test get it so that only the tank a case
// aims at can read low.
constexpr double full = 8388608;
using hostile::inf;
using hostile::nan;

class SystemsFixture : public BrimsettTest {
protected:
    // Looks the gauge up through shown() and returns its icon element's image index, which the
    // lamp tests compare with lit or dark; std::get throws std::bad_variant_access if that
    // element's shows holds another alternative.
    int lamp_image(const char* gauge_name)
    {
        return std::get<host::IconShows>(shown(gauge_name).element(ElementKind::icon)->shows).image;
    }
};

using SystemIndicators = OnBoth<SystemsFixture>;
ON_BOTH_BACKENDS(SystemIndicators);

// --- Dials ----------------------------------------------------------------------------

class SystemNeedleAim : public SystemsFixture, public ::testing::WithParamInterface<AimCase> {};

TEST_P(SystemNeedleAim, PointsAtTheTablePoint)
{
    expect_aim(GetParam());
}

// Out-of-range inputs land where the cases say: the centre tank at -5000 aims at the empty point
// 200, 220, the voltmeter at infinity at the same point as 35, and an ammeter NaN at the zero
// point 100, 50.
INSTANTIATE_ON_BOTH_BACKENDS(
    SystemNeedleAim,
    ::testing::Values(AimCase{"CentreTankEmpty", "Fuel_Quantity", 0, centre_tank, 0, 200, 220},
                      AimCase{"CentreTankNegativeAtStop", "Fuel_Quantity", 0, centre_tank, -5000, 200, 220},
                      AimCase{"CentreTankTwoGallons", "Fuel_Quantity", 0, centre_tank, 479349, 176, 214},
                      AimCase{"CentreTankFull", "Fuel_Quantity", 0, centre_tank, full, 224, 214},
                      AimCase{"RearTankTwelveGallons", "Fuel_Quantity", 1, rear_tank, 3871665, 133, 21},
                      AimCase{"RearTankSixteenGallons", "Fuel_Quantity", 1, rear_tank, 5162220, 117, 33},
                      AimCase{"RearTankFull", "Fuel_Quantity", 1, rear_tank, full, 163, 103},
                      AimCase{"FrontTankTwoGallons", "Fuel_Quantity", 2, front_tank, 479349, 56, 214},
                      AimCase{"FrontTankFull", "Fuel_Quantity", 2, front_tank, full, 104, 214},
                      AimCase{"AmmeterMinus38AtLeftStop", "Ammeter", 0, load_current, -38, 40, 78},
                      AimCase{"AmmeterZero", "Ammeter", 0, load_current, 0, 100, 50},
                      AimCase{"Ammeter45AtRightStop", "Ammeter", 0, load_current, 45, 150, 78},
                      AimCase{"AmmeterNaNReadsZero", "Ammeter", 0, load_current, nan, 100, 50},
                      AimCase{"VoltmeterNegativeAtStop", "Voltmeter", 0, voltage, -3, 54, 91},
                      AimCase{"Voltmeter20", "Voltmeter", 0, voltage, 20, 118, 69},
                      AimCase{"Voltmeter35AtStop", "Voltmeter", 0, voltage, 35, 148, 89},
                      AimCase{"VoltmeterHugeAtStop", "Voltmeter", 0, voltage, inf, 148, 89},
                      AimCase{"SuctionMinusOne", "Suction_Indicator", 0, suction, -1, 61, 133},
                      AimCase{"SuctionZero", "Suction_Indicator", 0, suction, 0, 46, 126},
                      AimCase{"SuctionFive", "Suction_Indicator", 0, suction, 5, 75, 20},
                      AimCase{"SuctionAboveTenAtStop", "Suction_Indicator", 0, suction, 10.5, 104, 125}));

// Checks that the suction scale is not clamped at zero or at minus one: -0.5 must aim halfway
// between the headings for -1 and 0, within 1e-9, so the scale is linear there, and -2 must turn
// further than -1.
TEST_P(SystemIndicators, SuctionNeedleStillMovesBelowZero)
{
    host.variables().set(suction, -1);
    const double at_minus_one = needle(shown("Suction_Indicator")).heading_degrees;
    host.variables().set(suction, 0);
    const double at_zero = needle(shown("Suction_Indicator")).heading_degrees;
    host.variables().set(suction, -0.5);
    EXPECT_NEAR(needle(shown("Suction_Indicator")).heading_degrees, (at_minus_one + at_zero) / 2, 1e-9);
    host.variables().set(suction, -2);
    EXPECT_LT(needle(shown("Suction_Indicator")).heading_degrees, at_minus_one);
}

// --- Low_Fuel_Lamp --------------------------------------------------------------------

constexpr int lit = 0;
constexpr int dark = -1;

// One low-fuel case: the selector position, the three tank quantities, the blink clock and the
// icon image expected, lit or dark.
struct LowFuelCase {
    const char* name;
    std::uint32_t selector;
    double front, rear, centre;
    double clock;
    int image;
};

class LowFuelLamp : public SystemsFixture, public ::testing::WithParamInterface<LowFuelCase> {};

// Selector 2 watches the front tank, 3 the rear and 6 the centre; 0 lights the lamp at every phase
// even with full tanks, while 1, 4 and an unknown value stay dark with empty tanks. The front
// threshold is strict: 419430 is not low, 419429.5 is, a negative quantity is low and NaN is not.
TEST_P(LowFuelLamp, WatchesTheSelectedTank)
{
    const LowFuelCase& c = GetParam();
    host.variables().set_integer(fuel_selector, c.selector);
    host.variables().set(front_tank, c.front);
    host.variables().set(rear_tank, c.rear);
    host.variables().set(centre_tank, c.centre);
    host.variables().set(blink_clock, c.clock);
    EXPECT_EQ(lamp_image("Low_Fuel_Lamp"), c.image);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    LowFuelLamp,
    ::testing::Values(LowFuelCase{"FrontLowLitInTheSecondHalfOfTheCycle", 2, 400000, full, full, 10.3, lit},
                      LowFuelCase{"FrontLowDarkInTheFirstHalf", 2, 400000, full, full, 10.1, dark},
                      LowFuelCase{"FrontLowDarkAtTheMiddle", 2, 400000, full, full, 10.25, dark},
                      LowFuelCase{"FrontLowDarkAtTheCycleStart", 2, 400000, full, full, 10.0, dark},
                      LowFuelCase{"FrontExactlyAtTheThresholdIsNotLow", 2, 419430, full, full, 10.3, dark},
                      LowFuelCase{"FrontJustBelowTheThresholdIsLow", 2, 419429.5, full, full, 10.3, lit},
                      LowFuelCase{"FrontNegativeIsLow", 2, -5, full, full, 10.3, lit},
                      LowFuelCase{"FrontWithoutValueIsNotLow", 2, nan, full, full, 10.3, dark},
                      LowFuelCase{"RearSelectedWhileTheFrontIsEmpty", 3, 0, full, full, 10.3, dark},
                      LowFuelCase{"RearLow", 3, full, 100, full, 10.4, lit},
                      LowFuelCase{"CentreLow", 6, full, full, 0, 0.3, lit},
                      LowFuelCase{"CentreSelectedWhileTheRearIsEmpty", 6, full, 0, full, 0.3, dark},
                      LowFuelCase{"OffLitWithFullTanks", 0, full, full, full, 10.1, lit},
                      LowFuelCase{"OffLitAtEveryPhase", 0, full, full, full, 10.3, lit},
                      LowFuelCase{"Position1WithEmptyTanksIsDark", 1, 0, 0, 0, 10.3, dark},
                      LowFuelCase{"Position4WithEmptyTanksIsDark", 4, 0, 0, 0, 10.3, dark},
                      LowFuelCase{"UnknownPositionIsDark", 0xFFFFFFFF, 0, 0, 0, 10.3, dark},
                      LowFuelCase{"NegativeClockSecondHalfLit", 2, 400000, full, full, -0.1, lit},
                      LowFuelCase{"NegativeClockFirstHalfDark", 2, 400000, full, full, -0.3, dark},
                      LowFuelCase{"NegativeClockMiddleDark", 2, 400000, full, full, -0.25, dark},
                      LowFuelCase{"NegativeClockManyCyclesBack", 2, 400000, full, full, -10.2, lit},
                      LowFuelCase{"ClockWithoutValueLightsALowTankSteadily", 2, 400000, full, full, nan, lit},
                      LowFuelCase{"InfiniteClockLightsALowTankSteadily", 2, 400000, full, full, inf, lit},
                      LowFuelCase{"HugeClockStillBlinks", 2, 400000, full, full, 1e15 + 0.375, lit}));

// The lamp blinks with a cycle of 0.5, before the clock's zero as after it.
TEST_P(SystemIndicators, LowFuelLampBlinksEvenlyAcrossTheClocksZero)
{
    // Selector 2 with an empty front tank makes the lamp blink; the gauge is placed once and kept,
    // so every frame below updates the same placement.
    host.variables().set_integer(fuel_selector, 2);
    host.variables().set(front_tank, 0);
    host::PlacedGauge& lamp = host.place(brimsett, "Low_Fuel_Lamp");
    int lit_frames = 0;
    // Steps -40 to 39 at 0.0625 sweep the clock from -2.5 to 2.4375: 80 frames, ten whole cycles,
    // five on each side of zero.
    for (int step = -40; step < 40; ++step) {
        const double clock = step * 0.0625;  // eight frames per cycle
        host.variables().set(blink_clock, clock);
        host.run_frame();
        const bool is_lit = std::get<host::IconShows>(lamp.element(ElementKind::icon)->shows).image == lit;
        // Floor keeps the phase in [0, 0.5) for negative clocks too, e.g. -0.1 gives floor(-0.2) =
        // -1 and phase 0.4; the expectation uses the same strict > 0.25 as the cases.
        const double phase = clock - std::floor(clock / 0.5) * 0.5;
        EXPECT_EQ(is_lit, phase > 0.25) << clock;
        lit_frames += is_lit;
    }
    EXPECT_EQ(lit_frames, 30);  // 3 of every 8 frames: phases 0.3125, 0.375 and 0.4375
}

// --- Stall_Warning_Light --------------------------------------------------------------

struct StallCase {
    const char* name;
    double warning;
    int image;
};

class StallLamp : public SystemsFixture, public ::testing::WithParamInterface<StallCase> {};

// Only a warning strictly above zero lights the lamp: 1e-9 and infinity are lit, while 0, -1 and
// NaN, for which every comparison is false, stay dark.
TEST_P(StallLamp, LitWhileTheWarningIsAboveZero)
{
    host.variables().set(stall_warning, GetParam().warning);
    EXPECT_EQ(lamp_image("Stall_Warning_Light"), GetParam().image);
}

INSTANTIATE_ON_BOTH_BACKENDS(StallLamp, ::testing::Values(StallCase{"On", 1, lit},
                                                          StallCase{"BarelyOn", 1e-9, lit},
                                                          StallCase{"InfinitelyOn", inf, lit},
                                                          StallCase{"Off", 0, dark},
                                                          StallCase{"Negative", -1, dark},
                                                          StallCase{"NaN", nan, dark}));

// Selector 0 lights the low-fuel lamp whatever the tanks and clock, and a warning of 1 lights the
// stall lamp, so both icons start drawn. After failure key 20 is set and a frame runs, only the
// icons vanish; the descriptor cases give both icons a failure entry keyed 20 and the static bases
// none.
TEST_P(SystemIndicators, LampsGoOutWithTheElectricalFailure)
{
    host.variables().set_integer(fuel_selector, 0);  // lit steadily
    host.variables().set(stall_warning, 1);
    host::PlacedGauge& low_fuel = shown("Low_Fuel_Lamp");
    host::PlacedGauge& stall = shown("Stall_Warning_Light");
    EXPECT_TRUE(low_fuel.element(ElementKind::icon)->drawn());
    EXPECT_TRUE(stall.element(ElementKind::icon)->drawn());
    host.set_failure(20, true);
    host.run_frame();
    EXPECT_FALSE(low_fuel.element(ElementKind::icon)->drawn());
    EXPECT_FALSE(stall.element(ElementKind::icon)->drawn());
    EXPECT_TRUE(low_fuel.element(ElementKind::static_image)->drawn());  // the dark lamp stays
    EXPECT_TRUE(stall.element(ElementKind::static_image)->drawn());
}

// --- Descriptors ----------------------------------------------------------------------

using Failures = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // key, action

// One descriptor case: test name, gauge name, expected default width, tooltip id (0 for the
// voltmeter) and layers from bottom to top; the bitmap ids in the layers are those whose sizes
// BitmapsAreBuiltInAtTheirSizes checks.
struct GaugeLayers {
    const char* name;
    const char* gauge;
    std::uint32_t default_width_mm;
    std::uint32_t tooltip;
    std::vector<Layer> layers;
};

constexpr auto needle_kind = ElementKind::needle;
constexpr auto image = ElementKind::static_image;
constexpr auto icon = ElementKind::icon;

// Failure pairs shared by the fuel, ammeter and voltmeter needles; the suction needle lists {2, 0}
// and {4, 0} instead, and the lamp icons carry key 20 with action 3.
const Failures gauge_failures = {{2, 0}, {20, 2}};

class SystemLayers : public SystemsFixture, public ::testing::WithParamInterface<GaugeLayers> {};

TEST_P(SystemLayers, StackFromBottomToTopAndAnswerNoClick)
{
    const GaugeLayers& c = GetParam();
    host::PlacedGauge& gauge = shown(c.gauge);
    expect_layers(gauge.description(), c.default_width_mm, c.layers);
    expect_tooltip_only(gauge, 2, 2, c.tooltip);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    SystemLayers,
    ::testing::Values(GaugeLayers{"FuelQuantity", "Fuel_Quantity", 100, 43814,
                                  {{image, 340, 0, 0, 0x4003, {}},
                                   {needle_kind, 350, 200, 173, 0x4083, gauge_failures},
                                   {needle_kind, 350, 140, 65, 0x4083, gauge_failures},
                                   {needle_kind, 350, 80, 173, 0x4083, gauge_failures},
                                   {image, 360, 0, 0, 0x3, {}}}},
                      GaugeLayers{"Ammeter", "Ammeter", 100, 43787,
                                  {{image, 70, 0, 0, 0x4003, {}},
                                   {needle_kind, 80, 100, 137, 0x4083, gauge_failures},
                                   {image, 90, 0, 0, 0x3, {}}}},
                      GaugeLayers{"VoltmeterWithoutTooltip", "Voltmeter", 100, 0,
                                  {{image, 1270, 0, 0, 0x4003, {}},
                                   {needle_kind, 1280, 100, 137, 0x4083, gauge_failures},
                                   {image, 1290, 0, 0, 0x3, {}}}},
                      GaugeLayers{"Suction", "Suction_Indicator", 100, 43878,
                                  {{image, 1100, 0, 0, 0x4003, {}},
                                   {needle_kind, 1110, 75, 75, 0x4083, {{2, 0}, {4, 0}}},
                                   {image, 1120, 0, 0, 0x3, {}}}},
                      GaugeLayers{"LowFuelLamp", "Low_Fuel_Lamp", 40, 43819,
                                  {{image, 1370, 0, 0, 0x3, {}}, {icon, 1380, 0, 0, 0x7, {{20, 3}}}}},
                      GaugeLayers{"StallWarningLight", "Stall_Warning_Light", 19, 43918,
                                  {{image, 2090, 0, 0, 0x3, {}}, {icon, 2100, 0, 0, 0x3, {{2, 0}, {20, 3}}}}}));

// Each row names a gauge, a layer index matching the needle rows in the descriptor cases, and the
// pivot expected for that needle; the three fuel needles share 19, 7.
TEST_P(SystemIndicators, NeedlesTurnAboutTheirPivots)
{
    expect_pivots(brimsett, {
        {"Fuel_Quantity", 1, 19, 7},
        {"Fuel_Quantity", 2, 19, 7},
        {"Fuel_Quantity", 3, 19, 7},
        {"Ammeter", 1, 0, 2},
        {"Voltmeter", 1, 0, 2},
        {"Suction_Indicator", 1, 32, 9},
    });
}

// Each entry is a bitmap id with its width and height; within each lamp the base and icon sizes
// match (15 by 15, 19 by 19), and each dial's bottom and top layers share one size.
TEST_P(SystemIndicators, BitmapsAreBuiltInAtTheirSizes)
{
    expect_bitmaps(brimsett, {
        {70, 200, 200},   {80, 70, 4},      {90, 200, 200},   {340, 280, 280},
        {350, 74, 14},    {360, 280, 280},  {1100, 150, 150}, {1110, 90, 18},
        {1120, 150, 150}, {1270, 200, 200}, {1280, 70, 4},    {1290, 200, 200},
        {1370, 15, 15},   {1380, 15, 15},   {2090, 19, 19},   {2100, 19, 19},
    });
}

}  // namespace
