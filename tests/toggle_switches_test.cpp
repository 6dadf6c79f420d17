// The nine toggle switches driven as the host drives them: the state token
// picks the lever image, a click inside the lever area sends the key event,
// and the seven sound-bearing switches click as they are flipped.

#include "host/drawing/bitmaps.h"
#include "tests/host_test.h"
#include "tests/win32/recorded_calls.h"
#include "win32/environment.h"

namespace {

using frame::ElementKind;
using host::KeyEvent;

// One row per switch: lever_bitmap is the image for state 0 and lever_bitmap + 1 the one for state
// 1. A sound-bearing row has a service routine and sends key_event from its area function; a
// silent row names key_event in the area itself.
struct SwitchRow {
    const char* name;
    std::uint32_t width_mm;
    std::uint32_t base_bitmap;
    std::uint32_t lever_bitmap;  // and the next id
    std::uint32_t state;         // token, 0 off, 1 on
    std::uint32_t tooltip;
    frame::Box area;
    std::uint32_t click_mask;
    std::uint32_t key_event;
    bool sound;
};

// The starter uses held, which adds the repeat bit, so it alone answers a held-down button.
constexpr std::uint32_t click = frame::mouse_left_click;
constexpr std::uint32_t held = frame::mouse_left_click | frame::mouse_left_repeat;
// Click box shared by the seven sound-bearing switches; the battery and starter rows have their
// own.
constexpr frame::Box lever_area = {2, 2, 26, 42};

// The battery is the only row with base bitmap 200, which BitmapsAreBuiltInAtTheirSizes uses to
// expect its 70 by 45 base instead of 30 by 46.
const SwitchRow switch_rows[] = {
    {"Battery_Switch", 30, 200, 210, 364, 43795, {0, 0, 55, 35}, click, 66241, false},
    {"Starter_Switch", 40, 20, 30, 401, 43877, {0, 0, 30, 46}, held, 66300, false},
    {"Avionics_Switch", 30, 20, 30, 740, 43791, lever_area, click, 66293, true},
    {"Beacon_Lights_Switch", 30, 20, 30, 368, 43837, lever_area, click, 66239, true},
    {"Landing_Lights_Switch", 30, 20, 30, 14, 43838, lever_area, click, 65751, true},
    {"Nav_Lights_Switch", 30, 20, 30, 619, 43839, lever_area, click, 66379, true},
    {"Panel_Lights_Switch", 30, 20, 30, 10, 43840, lever_area, click, 65750, true},
    {"Pitot_Heat", 30, 20, 30, 13, 43863, lever_area, click, 65858, true},
    {"Strobe_Lights_Switch", 30, 20, 30, 11, 43842, lever_area, click, 65560, true},
};

class ToggleSwitch : public HostTest, public ::testing::WithParamInterface<SwitchRow> {
protected:
    const host::IconShows& lever() const { return std::get<host::IconShows>(gauge.element(ElementKind::icon)->shows); }

    // Members initialise in declaration order, so this window exists before the module is loaded
    // and the gauge placed; moving it below them would reverse that.
    const win32::Handle host_window = win32::environment().create_window("FS98MAIN", "");  // before the set-up
    const host::Module& brimsett = load("Brimsett");
    host::PlacedGauge& gauge = host.place(brimsett, GetParam().name);
};

// Expects exactly two elements, the base then the lever icon, both at the origin with flags 0x3
// and no failures, and four mouse areas: parent, the one child box, end of parent, end of list.
TEST_P(ToggleSwitch, IsABaseWithATwoImageLeverAndOneArea)
{
    const SwitchRow& row = GetParam();
    const host::GaugeDescription& description = gauge.description();
    EXPECT_EQ(description.version, 800u);
    EXPECT_EQ(description.default_width_mm, row.width_mm);
    EXPECT_EQ(description.default_height, 0u);
    EXPECT_EQ(description.service != 0, row.sound);

    host.run_frame();
    ASSERT_EQ(gauge.elements().size(), 2u);
    const host::Element& base = gauge.elements()[0].element;
    const host::Element& icon = gauge.elements()[1].element;
    EXPECT_EQ(base.kind, ElementKind::static_image);
    EXPECT_EQ(base.bitmap_id, row.base_bitmap);
    EXPECT_EQ(icon.kind, ElementKind::icon);
    EXPECT_EQ(icon.bitmap_id, row.lever_bitmap);
    EXPECT_EQ(icon.as<host::IconFields>().image_count, 2u);
    EXPECT_EQ(icon.as<host::IconFields>().scale, 1.0);
    EXPECT_EQ(icon.sources[0].token, row.state);
    EXPECT_EQ(icon.callbacks[0], 0u);
    for (const host::Element* element : {&base, &icon}) {
        EXPECT_EQ(element->position.x, 0);
        EXPECT_EQ(element->position.y, 0);
        EXPECT_EQ(element->image_flags, 0x3u);
        EXPECT_TRUE(element->failures.empty());
    }

    const std::vector<host::MouseArea>& areas = description.mouse_areas;
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].kind, frame::AreaKind::parent);
    EXPECT_EQ(areas[0].tooltip_id, row.tooltip);
    EXPECT_EQ(areas[1].kind, frame::AreaKind::child);
    EXPECT_EQ(areas[1].box.x, row.area.x);
    EXPECT_EQ(areas[1].box.y, row.area.y);
    EXPECT_EQ(areas[1].box.width, row.area.width);
    EXPECT_EQ(areas[1].box.height, row.area.height);
    EXPECT_EQ(areas[1].cursor, frame::cursor_hand);
    EXPECT_EQ(areas[1].click_mask, row.click_mask);
    // The silent switches name their event; the others send it from their function.
    EXPECT_EQ(areas[1].key_event, row.sound ? 0u : row.key_event);
    EXPECT_EQ(areas[1].function != 0, row.sound);
    EXPECT_EQ(areas[2].kind, frame::AreaKind::end_of_parent);
    EXPECT_EQ(areas[3].kind, frame::AreaKind::end_of_list);
}

// Clicks the centre of the box, for lever_area 2 + 26 / 2 = 15 and 2 + 42 / 2 = 23, expecting one
// event and, for the sound-bearing rows, one sound; a repeat at the top-left corner then yields an
// event only for the held mask.
TEST_P(ToggleSwitch, ClickSendsTheEventOnceAndTheSoundBearingOnesClick)
{
    const SwitchRow& row = GetParam();
    const frame::Box& area = row.area;
    EXPECT_EQ(events_from(gauge, area.x + area.width / 2, area.y + area.height / 2),
              (std::vector<KeyEvent>{{row.key_event, 0}}));
    EXPECT_EQ(plays_heard(), row.sound ? 1u : 0u);
    // Held down, only the starter repeats its event.
    const std::vector<KeyEvent> repeated = row.click_mask == held ? std::vector<KeyEvent>{{row.key_event, 0}}
                                                                   : std::vector<KeyEvent>{};
    EXPECT_EQ(events_from(gauge, area.x, area.y, frame::mouse_left_repeat), repeated);
}

// The box is half-open: for lever_area, x 1 and 28 and y 1 and 44 miss, while 27, 43 hits. That
// single hit is the only sound heard, so the misses stay silent.
TEST_P(ToggleSwitch, ClicksJustOutsideTheAreaDoNothing)
{
    const frame::Box& area = GetParam().area;
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    for (const auto& [x, y] : {std::pair{area.x - 1, area.y}, std::pair{area.x, area.y - 1}, std::pair{right, area.y},
                               std::pair{area.x, bottom}, std::pair{right, bottom}}) {
        EXPECT_EQ(events_from(gauge, x, y), std::vector<KeyEvent>{}) << x << ", " << y;
    }
    EXPECT_EQ(events_from(gauge, right - 1, bottom - 1).size(), 1u);
    EXPECT_EQ(plays_heard(), GetParam().sound ? 1u : 0u);
}

// The host changes the state (a keyboard command, its own logic): the
// image follows at the next frame, and nothing sounds.
TEST_P(ToggleSwitch, StateFromElsewhereFlipsTheLeverSilently)
{
    // The state token alone drives the lever: the image index equals the state and the bitmap id
    // is lever_bitmap plus it; no sound or key event follows, since no mouse area is touched.
    const SwitchRow& row = GetParam();
    for (const double state : {1.0, 0.0, 1.0}) {
        host.variables().set(row.state, state);
        host.run_frame();
        EXPECT_EQ(lever().image, static_cast<int>(state));
        EXPECT_EQ(lever().bitmap_id, row.lever_bitmap + static_cast<std::uint32_t>(state));
    }
    EXPECT_EQ(plays_heard(), 0u);
    EXPECT_TRUE(host.services().key_events().empty());
}

TEST_P(ToggleSwitch, BitmapsAreBuiltInAtTheirSizes)
{
    const SwitchRow& row = GetParam();
    // value() throws std::bad_optional_access if the base bitmap is missing, failing the test;
    // both lever images must match the base size.
    const host::Bitmap base = host::load_bitmap(brimsett, row.base_bitmap).value();
    for (const std::uint32_t id : {row.lever_bitmap, row.lever_bitmap + 1}) {
        const std::optional<host::Bitmap> lever_image = host::load_bitmap(brimsett, id);
        ASSERT_TRUE(lever_image) << id;
        EXPECT_EQ(lever_image->width, base.width) << id;
        EXPECT_EQ(lever_image->height, base.height) << id;
    }
    const bool battery = row.base_bitmap == 200;
    EXPECT_EQ(base.width, battery ? 70 : 30);
    EXPECT_EQ(base.height, battery ? 45 : 46);
}

// Each test above runs once per switch row.
INSTANTIATE_ON_BOTH_BACKENDS(ToggleSwitch, ::testing::ValuesIn(switch_rows));

}  // namespace
