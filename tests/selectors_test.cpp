// The magneto switch and the two fuel selector faces driven as the host
// drives them: the tokens pick the images, clicks send the key events, and
// a selector position the faces do not show is pulled back to the front tank.

#include "tests/instrument_checks.h"

namespace {

using frame::ElementKind;
using host::KeyEvent;

constexpr std::uint32_t left_magneto = 399;
constexpr std::uint32_t right_magneto = 400;
using token_number::fuel_selector;
constexpr std::uint32_t select_front_tank = 65957;

class SelectorFixture : public instrument_checks::BrimsettTest {
protected:
    const host::IconShows& icon(const host::PlacedGauge& gauge) const
    {
        return std::get<host::IconShows>(gauge.element(ElementKind::icon)->shows);
    }
};

using Selectors = OnBoth<SelectorFixture>;
ON_BOTH_BACKENDS(Selectors);

// --- Magnetos_Switch ---------------------------------------------------------------

struct MagnetoCase {
    const char* name;
    double left, right;
    int image;  // 0 off, 1 right, 2 left, 3 both
};

class MagnetoImage : public SelectorFixture, public ::testing::WithParamInterface<MagnetoCase> {};

TEST_P(MagnetoImage, CombinesBothMagnetos)
{
    const MagnetoCase& row = GetParam();
    host::PlacedGauge& magnetos = host.place(brimsett, "Magnetos_Switch");
    host.variables().set(left_magneto, row.left);
    host.variables().set(right_magneto, row.right);
    host.run_frame();
    EXPECT_EQ(icon(magnetos).image, row.image);
    EXPECT_EQ(icon(magnetos).bitmap_id, 1190u + row.image);
}

INSTANTIATE_ON_BOTH_BACKENDS(MagnetoImage,
                             ::testing::Values(MagnetoCase{"Off", 0, 0, 0}, MagnetoCase{"RightOnly", 0, 1, 1},
                                               MagnetoCase{"LeftOnly", 1, 0, 2}, MagnetoCase{"Both", 1, 1, 3}));

TEST_P(Selectors, MagnetoHalvesStepTowardTheirSideWhileHeld)
{
    host::PlacedGauge& magnetos = host.place(brimsett, "Magnetos_Switch");
    const std::vector<KeyEvent> toward_both = {{65635, 0}};
    const std::vector<KeyEvent> toward_off = {{65634, 0}};
    EXPECT_EQ(events_from(magnetos, 0, 20), toward_both);
    EXPECT_EQ(events_from(magnetos, 48, 94), toward_both);
    EXPECT_EQ(events_from(magnetos, 20, 50, frame::mouse_left_repeat), toward_both);
    EXPECT_EQ(events_from(magnetos, 50, 20), toward_off);
    EXPECT_EQ(events_from(magnetos, 98, 94, frame::mouse_left_repeat), toward_off);
    for (const auto& [x, y] : {std::pair{49, 50}, std::pair{20, 19}, std::pair{70, 95}}) {
        EXPECT_EQ(events_from(magnetos, x, y), std::vector<KeyEvent>{}) << x << ", " << y;
    }
    EXPECT_EQ(magnetos.mouse().tooltip_at(49, 50), 43845u);
    EXPECT_EQ(magnetos.description().default_width_mm, 36u);
}

// --- Fuel_Selector and Tank_Selector -------------------------------------------------

struct PositionCase {
    const char* name;
    const char* gauge;
    std::uint32_t position;
    int image;  // 0 front, 1 rear, 2 centre, 3 off
    bool corrected;
};

class SelectorPosition : public SelectorFixture, public ::testing::WithParamInterface<PositionCase> {};

// A position the faces show sends nothing; any other shows the front tank
// and sends the selector there at every frame until the host reports it
// (here a host that has not taken the event yet: it reports the position
// again before each frame).
TEST_P(SelectorPosition, ShowsTheHandleOrPullsItToTheFrontTank)
{
    const PositionCase& row = GetParam();
    host::PlacedGauge& selector = host.place(brimsett, row.gauge);
    for (int frame = 0; frame < 2; ++frame) {
        host.variables().set_integer(fuel_selector, row.position);
        host.run_frame();
        EXPECT_EQ(icon(selector).image, row.image);
    }
    const std::vector<KeyEvent> corrections(row.corrected ? 2 : 0, KeyEvent{select_front_tank, 0});
    EXPECT_EQ(host.services().key_events(), corrections);

    host.variables().set_integer(fuel_selector, 2);
    host.run_frame();
    EXPECT_EQ(host.services().key_events().size(), corrections.size());
}

INSTANTIATE_ON_BOTH_BACKENDS(
    SelectorPosition,
    ::testing::Values(PositionCase{"FuelOff", "Fuel_Selector", 0, 3, false},
                      PositionCase{"FuelFront", "Fuel_Selector", 2, 0, false},
                      PositionCase{"FuelRear", "Fuel_Selector", 3, 1, false},
                      PositionCase{"FuelCentre", "Fuel_Selector", 6, 2, false},
                      PositionCase{"FuelOneCorrected", "Fuel_Selector", 1, 0, true},
                      PositionCase{"FuelFourCorrected", "Fuel_Selector", 4, 0, true},
                      PositionCase{"FuelSevenCorrected", "Fuel_Selector", 7, 0, true},
                      PositionCase{"TankOff", "Tank_Selector", 0, 3, false},
                      PositionCase{"TankFront", "Tank_Selector", 2, 0, false},
                      PositionCase{"TankRear", "Tank_Selector", 3, 1, false},
                      PositionCase{"TankCentre", "Tank_Selector", 6, 2, false},
                      PositionCase{"TankFiveCorrected", "Tank_Selector", 5, 0, true},
                      PositionCase{"TankLargestCorrected", "Tank_Selector", 0xFFFFFFFF, 0, true}));

struct AreaCase {
    const char* name;
    const char* gauge;
    std::size_t record;  // in the list: off, centre, front, rear after the parent
    frame::Box box;
    std::uint32_t key_event;
};

class SelectorArea : public SelectorFixture, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(SelectorArea, SelectsItsPosition)
{
    const AreaCase& row = GetParam();
    host::PlacedGauge& selector = host.place(brimsett, row.gauge);
    const host::MouseArea& area = selector.description().mouse_areas.at(row.record);
    EXPECT_EQ(area.kind, frame::AreaKind::child);
    EXPECT_EQ(area.box.x, row.box.x);
    EXPECT_EQ(area.box.y, row.box.y);
    EXPECT_EQ(area.box.width, row.box.width);
    EXPECT_EQ(area.box.height, row.box.height);
    EXPECT_EQ(area.cursor, frame::cursor_hand);
    EXPECT_EQ(area.click_mask, frame::mouse_left_click);
    const std::vector<KeyEvent> selected = {{row.key_event, 0}};
    EXPECT_EQ(events_from(selector, row.box.x, row.box.y), selected);
    EXPECT_EQ(events_from(selector, row.box.x + row.box.width / 2, row.box.y + row.box.height / 2), selected);
    EXPECT_EQ(selector.mouse().tooltip_at(row.box.x, row.box.y), 43821u);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    SelectorArea,
    ::testing::Values(AreaCase{"FuelOffAtTheTop", "Fuel_Selector", 1, {23, 0, 27, 22}, 65955},
                      AreaCase{"FuelCentreOnTheRight", "Fuel_Selector", 2, {50, 22, 23, 23}, 65961},
                      AreaCase{"FuelFrontOnTheLeft", "Fuel_Selector", 3, {0, 22, 23, 29}, 65957},
                      AreaCase{"FuelRearAtTheBottom", "Fuel_Selector", 4, {23, 51, 27, 22}, 65958},
                      AreaCase{"TankOffAtTheBottom", "Tank_Selector", 1, {23, 51, 27, 22}, 65955},
                      AreaCase{"TankCentreAtTheTop", "Tank_Selector", 2, {23, 0, 27, 22}, 65961},
                      AreaCase{"TankFrontOnTheLeft", "Tank_Selector", 3, {0, 23, 24, 31}, 65957},
                      AreaCase{"TankRearOnTheRight", "Tank_Selector", 4, {50, 23, 24, 31}, 65958}));

TEST_P(Selectors, FacesDifferOnlyInTheirPictures)
{
    for (const char* name : {"Fuel_Selector", "Tank_Selector"}) {
        const host::PlacedGauge& selector = host.place(brimsett, name);
        host.run_frame();
        ASSERT_EQ(selector.elements().size(), 2u) << name;
        const host::Element& handle = selector.elements()[1].element;
        EXPECT_EQ(handle.sources[0].token, fuel_selector);
        EXPECT_EQ(handle.as<host::IconFields>().image_count, 4u);
        EXPECT_EQ(handle.as<host::IconFields>().scale, 1.0);
        EXPECT_NE(handle.callbacks[0], 0u);
        EXPECT_EQ(selector.description().default_width_mm, 100u);
        EXPECT_EQ(selector.description().mouse_areas.size(), 7u);
    }
    // Each face has its own callback, identical in what it does.
    EXPECT_NE(host.place(brimsett, "Fuel_Selector").description().elements[1].element.callbacks[0],
              host.place(brimsett, "Tank_Selector").description().elements[1].element.callbacks[0]);
}

TEST_P(Selectors, BitmapsAreBuiltInAtTheirSizes)
{
    struct Expected {
        std::uint32_t first_id;
        int images;
        int width, height;
    };
    for (const Expected& bitmap : {Expected{1180, 1, 99, 103}, Expected{1190, 4, 76, 69}, Expected{2110, 1, 73, 73},
                                   Expected{2120, 4, 73, 73}, Expected{2280, 1, 73, 73}, Expected{2290, 4, 73, 73}}) {
        for (int image = 0; image < bitmap.images; ++image) {
            instrument_checks::expect_bitmap(brimsett, bitmap.first_id + image, {bitmap.width, bitmap.height});
        }
    }
}

}  // namespace
