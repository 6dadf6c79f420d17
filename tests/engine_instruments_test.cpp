// The engine instruments driven as the host drives them: engine values in
// the host's units in; needle aim points, the tachometer's thousands disk
// and the carburettor temperature out.

#include "tests/instrument_checks.h"

#include <limits>

namespace {

using namespace instrument_checks;
using frame::ElementKind;

constexpr std::uint32_t engine_rpm = 390;
constexpr std::uint32_t manifold_pressure = 391;    // pounds per square foot
constexpr std::uint32_t fuel_pressure = 425;        // pounds per square foot
constexpr std::uint32_t oil_pressure = 562;         // pounds per square foot
constexpr std::uint32_t oil_temperature = 561;      // degrees Rankine
constexpr std::uint32_t cylinder_head = 415;        // degrees Rankine
constexpr std::uint32_t air_temperature = 341;      // degrees Celsius

using hostile::nan;

class EngineFixture : public BrimsettTest {};

using EngineInstruments = OnBoth<EngineFixture>;
ON_BOTH_BACKENDS(EngineInstruments);

// --- Needles through their tables ---------------------------------------------------

class EngineNeedleAim : public EngineFixture, public ::testing::WithParamInterface<AimCase> {};

TEST_P(EngineNeedleAim, PointsAtTheTablePoint)
{
    expect_aim(GetParam());
}

INSTANTIATE_ON_BOTH_BACKENDS(
    EngineNeedleAim,
    ::testing::Values(AimCase{"TachometerZeroStraightUp", "Tachometer", 0, engine_rpm, 0, 140, 20},
                      AimCase{"TachometerFiveHundredStraightDown", "Tachometer", 0, engine_rpm, 500, 140, 260},
                      AimCase{"ManifoldZero", "Manifold_Pressure", 0, manifold_pressure, 0, 34, 92},
                      AimCase{"ManifoldHalfInchBelowZeroAtStop", "Manifold_Pressure", 0, manifold_pressure, -35.3664, 34, 92},
                      AimCase{"ManifoldFarBelowStop", "Manifold_Pressure", 0, manifold_pressure, -1e6, 34, 92},
                      AimCase{"Manifold15Inches", "Manifold_Pressure", 0, manifold_pressure, 1060.992, 37, 81},
                      AimCase{"Manifold50Inches", "Manifold_Pressure", 0, manifold_pressure, 3536.64, 262, 127},
                      AimCase{"Manifold150InchesAtStop", "Manifold_Pressure", 0, manifold_pressure, 10609.92, 28, 104},
                      AimCase{"ManifoldFarAboveStop", "Manifold_Pressure", 0, manifold_pressure, 1e9, 28, 104},
                      AimCase{"ManifoldNaNReadsZero", "Manifold_Pressure", 0, manifold_pressure, nan, 34, 92},
                      AimCase{"FuelPressure25Psi", "Oil_Temp_Press", 0, fuel_pressure, 3600, 162, 118},
                      AimCase{"FuelPressureAboveStop", "Oil_Temp_Press", 0, fuel_pressure, 4000, 162, 118},
                      AimCase{"FuelPressure10Psi", "Oil_Temp_Press", 0, fuel_pressure, 1440, 227, 203},
                      AimCase{"FuelPressureZero", "Oil_Temp_Press", 0, fuel_pressure, 0, 162, 250},
                      AimCase{"FuelPressureNegativeAtStop", "Oil_Temp_Press", 0, fuel_pressure, -1000, 162, 250},
                      AimCase{"OilPressureZero", "Oil_Temp_Press", 1, oil_pressure, 0, 118, 250},
                      AimCase{"OilPressure100Psi", "Oil_Temp_Press", 1, oil_pressure, 14400, 53, 182},
                      AimCase{"OilPressureAboveStop", "Oil_Temp_Press", 1, oil_pressure, 30000, 118, 117},
                      AimCase{"OilPressureNegativeAtStop", "Oil_Temp_Press", 1, oil_pressure, -10, 118, 250},
                      AimCase{"OilTemperature32F", "Oil_Temp_Press", 2, oil_temperature, 491.67, 20, 141},
                      AimCase{"OilTemperature200F", "Oil_Temp_Press", 2, oil_temperature, 659.67, 259, 110},
                      AimCase{"OilTemperature212F", "Oil_Temp_Press", 2, oil_temperature, 671.67, 261, 142},
                      AimCase{"Cht0C", "CHT_Indicator", 0, cylinder_head, 491.67, 44, 135},
                      AimCase{"ChtBelowZeroAtStop", "CHT_Indicator", 0, cylinder_head, 490.5, 44, 135},
                      AimCase{"Cht200C", "CHT_Indicator", 0, cylinder_head, 851.67, 157, 196},
                      AimCase{"Cht400CAtStop", "CHT_Indicator", 0, cylinder_head, 1211.67, 237, 136},
                      AimCase{"ChtNegativeRankineAtStop", "CHT_Indicator", 0, cylinder_head, -5, 44, 135}));

struct BetweenCase {
    const char* name;
    const char* gauge;
    std::size_t needle;
    std::uint32_t token;
    double value;
    double from, to;  // values of two neighbouring table points, in table order
    double fraction;  // of the way from the first to the second
};

class EngineNeedleBetween : public EngineFixture, public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(EngineNeedleBetween, TurnsInProportionBetweenPoints)
{
    const BetweenCase& c = GetParam();
    host.variables().set(c.token, c.from);
    const double from = needle(shown(c.gauge), c.needle).heading_degrees;
    host.variables().set(c.token, c.to);
    const double to = needle(shown(c.gauge), c.needle).heading_degrees;
    host.variables().set(c.token, c.value);
    expect_turned_between(needle(shown(c.gauge), c.needle).heading_degrees, from, to, c.fraction);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    EngineNeedleBetween,
    ::testing::Values(
        BetweenCase{"ManifoldSevenAndAHalfInches", "Manifold_Pressure", 0, manifold_pressure, 530.496, 0, 1060.992, 0.5},
        BetweenCase{"OilTemperature45F", "Oil_Temp_Press", 2, oil_temperature, 504.67, 499.67, 509.67, 0.5},
        BetweenCase{"FuelPressure5PsiOnADescendingTable", "Oil_Temp_Press", 0, fuel_pressure, 720, 1440, 0, 0.5},
        BetweenCase{"Cht100C", "CHT_Indicator", 0, cylinder_head, 671.67, 491.67, 851.67, 0.5}));

// --- Tachometer ---------------------------------------------------------------------

struct HundredsCase {
    const char* name;
    double rpm;
    double heading;  // on the face: 36 degrees per hundred
};

class TachometerHundreds : public EngineFixture, public ::testing::WithParamInterface<HundredsCase> {};

TEST_P(TachometerHundreds, NeedleTurnsOncePerThousand)
{
    host.variables().set(engine_rpm, GetParam().rpm);
    EXPECT_NEAR(needle(shown("Tachometer")).heading_degrees, GetParam().heading, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(TachometerHundreds,
                             ::testing::Values(HundredsCase{"At2350PointsAt3AndAHalf", 2350, 126},
                                               HundredsCase{"At999PointsJustShortOf0", 999, 359.64},
                                               HundredsCase{"At1000PointsAt0", 1000, 0},
                                               HundredsCase{"At4750PointsAt7AndAHalf", 4750, 270}));

struct DiskCase {
    const char* name;
    double rpm;
    double value;    // the callback's
    double degrees;  // anticlockwise
};

class TachometerDisk : public EngineFixture, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(TachometerDisk, ShowsTheThousands)
{
    const DiskCase& c = GetParam();
    host.variables().set(engine_rpm, c.rpm);
    const auto& disk = std::get<host::SpriteShows>(shown("Tachometer").element(ElementKind::sprite)->shows);
    EXPECT_DOUBLE_EQ(disk.rotation_value, c.value);
    EXPECT_NEAR(disk.rotation_degrees, c.degrees, 1e-9);
    EXPECT_EQ(disk.shift.x, 0);
    EXPECT_EQ(disk.shift.y, 0);
}

INSTANTIATE_ON_BOTH_BACKENDS(TachometerDisk,
                             ::testing::Values(DiskCase{"Stopped", 0, 0, 0},
                                               DiskCase{"At999Shows0", 999, 0, 0},
                                               DiskCase{"At1000Shows1", 1000, -1000, -90},
                                               DiskCase{"At1999Shows1", 1999, -1000, -90},
                                               DiskCase{"At2350Shows2", 2350, -2000, -180},
                                               DiskCase{"At3999Shows3", 3999, -3000, -270},
                                               DiskCase{"At4000TurnsOnWithTheSpeed", 4000, -4000, -360},
                                               DiskCase{"At4500HalfwayFrom0To1", 4500, -4500, -405},
                                               DiskCase{"At5000Shows1Again", 5000, -5000, -450},
                                               DiskCase{"NegativeShows0", -1500, 0, 0},
                                               DiskCase{"NaNShows0", nan, 0, 0}));

// --- Carb_Temperature ---------------------------------------------------------------

struct CarbCase {
    const char* name;
    double air_celsius;
    double head_rankine;
    double shown_celsius;
};

class CarbTemperature : public EngineFixture, public ::testing::WithParamInterface<CarbCase> {};

TEST_P(CarbTemperature, IsTheAirPlusATenthOfTheCylinderHead)
{
    const CarbCase& c = GetParam();
    host.variables().set(air_temperature, c.air_celsius);
    host.variables().set(cylinder_head, c.head_rankine);
    EXPECT_NEAR(needle(shown("Carb_Temperature")).value, c.shown_celsius, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(CarbTemperature,
                             ::testing::Values(CarbCase{"ColdEngineShowsTheAir", 7, 491.67, 7},
                                               CarbCase{"HeadAt100CAddsTen", 15, 671.67, 25},
                                               CarbCase{"FreezingAirHotHead", -10, 851.67, 10},
                                               CarbCase{"HeadAtAbsoluteZero", 0, 0, -27.315},
                                               CarbCase{"NoAirValueReadsZero", nan, 491.67, 0}));

TEST_P(EngineInstruments, CarbTemperatureNeedleStopsAtFiftyEitherWay)
{
    host.variables().set(cylinder_head, 491.67);
    host.variables().set(air_temperature, 55);
    expect_aims_at(needle(shown("Carb_Temperature")), 103, 30);
    host.variables().set(air_temperature, -55);
    expect_aims_at(needle(shown("Carb_Temperature")), 103, 221);
    host.variables().set(air_temperature, 0);
    EXPECT_NEAR(needle(shown("Carb_Temperature")).heading_degrees, heading_from({184, 125}, 60, 125), 1e-9);
}

// --- Descriptors --------------------------------------------------------------------

struct GaugeLayers {
    const char* name;
    const char* gauge;
    std::uint32_t tooltip;  // over the upper half
    std::vector<Layer> layers;
};

constexpr auto needle_kind = ElementKind::needle;
constexpr auto image = ElementKind::static_image;

const std::vector<std::pair<std::uint32_t, std::uint32_t>> unpowered = {{2, 0}};
const std::vector<std::pair<std::uint32_t, std::uint32_t>> gauge_failures = {{2, 0}, {20, 2}};

class EngineLayers : public EngineFixture, public ::testing::WithParamInterface<GaugeLayers> {};

TEST_P(EngineLayers, StackFromFaceToBezelAndAnswerNoClick)
{
    const GaugeLayers& c = GetParam();
    host::PlacedGauge& gauge = shown(c.gauge);
    expect_layers(gauge.description(), 100, c.layers);
    expect_tooltip_only(gauge, 140, 60, c.tooltip);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    EngineLayers,
    ::testing::Values(GaugeLayers{"Tachometer", "Tachometer", 43880,
                                  {{image, 390, 0, 0, 0x4003, {}},
                                   {ElementKind::sprite, 400, 63, 113, 0x4083, unpowered},
                                   {needle_kind, 380, 140, 140, 0x4083, unpowered},
                                   {image, 370, 0, 0, 0x3, {}}}},
                      GaugeLayers{"ManifoldPressure", "Manifold_Pressure", 43846,
                                  {{image, 1020, 0, 0, 0x4003, {}},
                                   {needle_kind, 1030, 140, 140, 0x4083, gauge_failures},
                                   {image, 1040, 0, 0, 0x3, {}}}},
                      GaugeLayers{"OilTempPress", "Oil_Temp_Press", 43855,
                                  {{image, 1200, 0, 0, 0x4003, {}},
                                   {needle_kind, 1220, 163, 182, 0x4083, gauge_failures},
                                   {needle_kind, 1220, 119, 182, 0x4083, gauge_failures},
                                   {needle_kind, 1210, 141, 141, 0x4083, gauge_failures},
                                   {image, 1230, 0, 0, 0x3, {}}}},
                      GaugeLayers{"ChtIndicator", "CHT_Indicator", 43797,
                                  {{image, 1240, 0, 0, 0x4003, {}},
                                   {needle_kind, 1250, 140, 230, 0x4083, unpowered},
                                   {image, 1260, 0, 0, 0x3, {}}}},
                      GaugeLayers{"CarbTemperature", "Carb_Temperature", 40975,
                                  {{image, 220, 0, 0, 0x4003, {}},
                                   {needle_kind, 230, 184, 125, 0x4083, gauge_failures},
                                   {image, 240, 0, 0, 0x3, {}}}}));

TEST_P(EngineInstruments, NeedlesTurnAboutTheirPivots)
{
    expect_pivots(brimsett, {
        {"Tachometer", 2, 66, 10},
        {"Manifold_Pressure", 1, 66, 10},
        {"Oil_Temp_Press", 1, 8, 8},
        {"Oil_Temp_Press", 2, 8, 8},
        {"Oil_Temp_Press", 3, 65, 10},
        {"CHT_Indicator", 1, 0, 5},
        {"Carb_Temperature", 1, 2, 8},
    });
    // The carburettor needle has no value source: its callback alone drives it.
    const host::Element& carb = brimsett.gauge("Carb_Temperature")->elements[1].element;
    EXPECT_EQ(carb.sources[0].token, 0u);
    EXPECT_NE(carb.callbacks[0], 0u);
}

TEST_P(EngineInstruments, ThousandsDiskTurnsAboutItsCentreBehindItsWindow)
{
    const host::Element& disk = brimsett.gauge("Tachometer")->elements[1].element;
    EXPECT_EQ(disk.pivot.x, 60);
    EXPECT_EQ(disk.pivot.y, 140);
    const host::SpriteFields& fields = disk.as<host::SpriteFields>();
    EXPECT_EQ(fields.x_scale, 1.0);
    EXPECT_EQ(fields.y_scale, 1.0);
    EXPECT_EQ(fields.rotation_scale, 0.09);
    EXPECT_EQ(fields.texture_scale_x, 1.0f);
    EXPECT_EQ(fields.texture_scale_y, 1.0f);
    EXPECT_EQ(disk.sources[0].token, 0u);
    EXPECT_EQ(disk.sources[1].token, 0u);
    EXPECT_EQ(disk.sources[2].token, engine_rpm);
    EXPECT_EQ(disk.callbacks[0], 0u);
    EXPECT_EQ(disk.callbacks[1], 0u);
    EXPECT_NE(disk.callbacks[2], 0u);
}

TEST_P(EngineInstruments, OilTempPressGivesEachInstrumentItsTooltip)
{
    host::PlacedGauge& gauge = host.place(brimsett, "Oil_Temp_Press");
    EXPECT_EQ(gauge.mouse().tooltip_at(140, 60), 43855u);   // oil temperature arc
    EXPECT_EQ(gauge.mouse().tooltip_at(80, 200), 43854u);   // oil pressure dial
    EXPECT_EQ(gauge.mouse().tooltip_at(200, 200), 43820u);  // fuel pressure dial
    const std::vector<host::MouseArea>& areas = gauge.description().mouse_areas;
    ASSERT_EQ(areas.size(), 9u);
    EXPECT_EQ(areas[0].tooltip_id, 0u);
}

TEST_P(EngineInstruments, BitmapsAreBuiltInAtTheirSizes)
{
    expect_bitmaps(brimsett, {
        {220, 250, 250},  {230, 130, 16},   {240, 250, 250},  {370, 280, 280},
        {380, 176, 20},   {390, 280, 280},  {400, 80, 80},    {401, 35, 55},
        {1020, 280, 280}, {1030, 176, 20},  {1040, 280, 280}, {1200, 280, 280},
        {1210, 176, 20},  {1220, 75, 16},   {1230, 280, 280}, {1240, 280, 280},
        {1250, 142, 10},  {1260, 280, 280},
    });
}

}  // namespace
