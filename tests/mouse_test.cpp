// Mouse dispatch on the fixture gauge: nested boxes, click masks, key events
// and mouse functions with their click record.

#include "tests/fixture/fixture.h"
#include "tests/host_test.h"

namespace {

using namespace fixture;
using frame::mouse_left_click;
using frame::mouse_left_drag;
using frame::mouse_left_repeat;
using host::KeyEvent;

class MouseFixture : public HostTest {
protected:
    MouseFixture() : gauge(host.place(load("Fixture"), "Fixture")) {}

    host::PlacedGauge& gauge;
};

using Mouse = OnBoth<MouseFixture>;
ON_BOTH_BACKENDS(Mouse);

struct PointCase {
    const char* name;
    int x, y;
    bool inside;
};

class NestedChild : public MouseFixture, public ::testing::WithParamInterface<PointCase> {};

// The child 0, 0, 24, 48 inside the parent at 230, 246 covers x 230..253, y 246..293.
TEST_P(NestedChild, CoversItsBoxInGaugePixels)
{
    const PointCase& c = GetParam();
    const std::vector<KeyEvent> expected =
        c.inside ? std::vector<KeyEvent>{{event_nested_child, 0}} : std::vector<KeyEvent>{};
    EXPECT_EQ(events_from(gauge, c.x, c.y), expected);
}

INSTANTIATE_ON_BOTH_BACKENDS(NestedChild,
                             ::testing::Values(PointCase{"TopLeft", 230, 246, true},
                                               PointCase{"BottomRight", 253, 293, true},
                                               PointCase{"LeftOf", 229, 260, false}, PointCase{"Above", 240, 245, false},
                                               PointCase{"RightOf", 254, 260, false},
                                               PointCase{"Below", 240, 294, false}));

TEST_P(Mouse, MouseFunctionGetsTheClickRelativeToItsAreaAndTheHeader)
{
    const host::MouseOutcome outcome = host.mouse(gauge, 75, 17);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(*outcome.result, click_result);
    const std::vector<KeyEvent> expected = {
        {event_click_x, 5}, {event_click_y, 7}, {event_click_gauge, 1}, {event_click_flags, mouse_left_click}};
    EXPECT_EQ(host.services().key_events(), expected);
}

struct MaskCase {
    const char* name;
    int x, y;
    std::uint32_t action;
    std::vector<KeyEvent> expected;
};

class ClickMasks : public MouseFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ClickMasks, AreasAnswerOnlyTheActionsInTheirMask)
{
    EXPECT_EQ(events_from(gauge, GetParam().x, GetParam().y, GetParam().action), GetParam().expected);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    ClickMasks,
    ::testing::Values(MaskCase{"RepeatAreaClicked", 15, 15, mouse_left_click, {{event_repeat, mouse_left_click}}},
                      MaskCase{"RepeatAreaHeld", 15, 15, mouse_left_repeat, {{event_repeat, mouse_left_repeat}}},
                      MaskCase{"RepeatAreaDragged", 15, 15, mouse_left_drag, {}},
                      MaskCase{"DragAreaDragged", 45, 15, mouse_left_drag, {{event_drag, mouse_left_drag}}},
                      MaskCase{"DragAreaHeld", 45, 15, mouse_left_repeat, {}},
                      MaskCase{"ButtonHeld", 75, 15, mouse_left_repeat, {}},
                      MaskCase{"NestedChildHeld", 235, 250, mouse_left_repeat, {}},
                      MaskCase{"Nowhere", 5, 200, mouse_left_click, {}}));

TEST_P(Mouse, TooltipOfTheInnermostParent)
{
    EXPECT_EQ(gauge.mouse().tooltip_at(240, 250), tooltip_inner);
    EXPECT_EQ(gauge.mouse().tooltip_at(269, 305), tooltip_inner);
    EXPECT_EQ(gauge.mouse().tooltip_at(270, 250), tooltip_gauge);
    EXPECT_EQ(gauge.mouse().tooltip_at(0, 0), tooltip_gauge);
}

TEST_P(Mouse, CursorOfTheChildUnderThePoint)
{
    ASSERT_NE(gauge.mouse().child_at(15, 15), nullptr);
    EXPECT_EQ(gauge.mouse().child_at(15, 15)->area.cursor, frame::cursor_up_arrow);
    EXPECT_EQ(gauge.mouse().child_at(5, 200), nullptr);
}

TEST_P(Mouse, CallToASlotTheHostDoesNotOfferIsRecorded)
{
    EXPECT_TRUE(host.services().faults().empty());
    host.mouse(gauge, 105, 15);
    EXPECT_EQ(host.services().faults(), std::vector<std::uint32_t>{unoffered_slot});
}

}  // namespace
