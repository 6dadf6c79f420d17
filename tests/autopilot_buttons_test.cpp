// The autopilot buttons: the host sends each button's key event itself.

#include "tests/host_test.h"

namespace {

class AutopilotFixture : public HostTest {
protected:
    const host::Module& tolvane = load("Tolvane");
    host::PlacedGauge& buttons = host.place(tolvane, "apupdn");
};

using AutopilotButtons = OnBoth<AutopilotFixture>;
ON_BOTH_BACKENDS(AutopilotButtons);

TEST_P(AutopilotButtons, OneFaceAndTwoButtonsWithoutCode)
{
    host.run_frame();
    ASSERT_EQ(buttons.elements().size(), 1u);
    const host::Element& face = buttons.elements()[0].element;
    EXPECT_EQ(face.kind, frame::ElementKind::static_image);
    EXPECT_EQ(face.bitmap_id, 4352u);
    EXPECT_EQ(face.image_flags, 0x1u);
    EXPECT_TRUE(face.failures.empty());
    EXPECT_EQ(buttons.description().default_width_mm, 40u);
    ASSERT_EQ(buttons.mouse().children().size(), 2u);
    for (const host::ResolvedArea& child : buttons.mouse().children()) {
        EXPECT_EQ(child.area.function, 0u);
        EXPECT_EQ(child.area.cursor, frame::cursor_hand);
        EXPECT_EQ(child.area.click_mask, frame::mouse_left_click);
    }
}

struct ClickCase {
    const char* name;
    int x, y;
    std::uint32_t event;  // 0: nothing is sent
};

class AutopilotClick : public AutopilotFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(AutopilotClick, SendsTheButtonsEventOrNothing)
{
    const ClickCase& c = GetParam();
    host.mouse(buttons, c.x, c.y);
    const std::vector<host::KeyEvent> expected =
        c.event ? std::vector<host::KeyEvent>{{c.event, 0}} : std::vector<host::KeyEvent>{};
    EXPECT_EQ(host.services().key_events(), expected);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AutopilotClick,
    ::testing::Values(ClickCase{"UpperButton", 20, 15, 65894}, ClickCase{"UpperTopLeft", 5, 5, 65894},
                      ClickCase{"UpperBottomRight", 34, 24, 65894}, ClickCase{"JustBelowUpper", 20, 25, 0},
                      ClickCase{"BetweenTheButtons", 20, 33, 0}, ClickCase{"JustAboveLower", 20, 42, 0},
                      ClickCase{"LowerButton", 20, 50, 65895}, ClickCase{"LowerBottomRight", 34, 62, 65895},
                      ClickCase{"BelowLower", 20, 63, 0}, ClickCase{"LeftOfBoth", 4, 15, 0}));

}  // namespace
