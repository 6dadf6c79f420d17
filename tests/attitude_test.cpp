// The attitude indicator, driven as the host drives it: pitch, bank and the
// symbol's height in; the card's shift and turn, the bank pointer, the
// symbol's offset and key events out.

#include "instruments/instruments.h"
#include "tests/instrument_checks.h"

namespace {

using namespace instrument_checks;
using frame::AreaKind;
using frame::ElementKind;

constexpr std::uint32_t pitch = 78;
constexpr std::uint32_t bank = 80;
constexpr std::uint32_t symbol_height = 612;

class AttitudeFixture : public BrimsettTest {
protected:
    const host::SpriteShows& card() const
    {
        return std::get<host::SpriteShows>(gauge.element(ElementKind::sprite)->shows);
    }
    const host::NeedleShows& bank_pointer() const
    {
        return needle(gauge);
    }
    const host::SliderShows& symbol() const
    {
        return std::get<host::SliderShows>(gauge.element(ElementKind::slider)->shows);
    }

    host::PlacedGauge& gauge = host.place(brimsett, "Attitude");
};

using Attitude = OnBoth<AttitudeFixture>;
ON_BOTH_BACKENDS(Attitude);

TEST_P(Attitude, ElementsAndMouseAreasInTheirOrder)
{
    using K = ElementKind;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> gyro_failures = {{8, 0}, {2, 0}, {4, 0}};
    expect_elements(brimsett, gauge.description(), {
        {0, K::static_image, 1050, {250, 275}, {0, 0}, {0, 0}, 0x4003, {}, {}},
        {1, K::sprite, 1060, {190, 340}, {0, 0}, {125, 122}, 0x4083, {0, pitch, bank}, gyro_failures, {250, 250}},
        {2, K::needle, 1070, {95, 10}, {125, 125}, {95, 5}, 0x4083, {bank}, gyro_failures},
        {3, K::slider, 1080, {128, 81}, {62, 123}, {0, 0}, 0x3, {0, symbol_height}, {}},
        {4, K::static_image, 1090, {250, 275}, {0, 0}, {0, 0}, 0x3, {}, {}},
    });
    EXPECT_TRUE(gauge.description().elements.back().element.following.empty());
    const auto& card = gauge.description().elements[1].element.as<host::SpriteFields>();
    EXPECT_EQ(card.x_scale, 0.0);
    EXPECT_EQ(card.y_scale, 1.3);
    EXPECT_EQ(card.rotation_scale, -1.0);
    EXPECT_EQ(card.texture_scale_x, 1.0f);
    EXPECT_EQ(card.texture_scale_y, 0.8f);
    const auto& symbol = gauge.description().elements[3].element.as<host::SliderFields>();
    EXPECT_EQ(symbol.x_scale, 0.0);
    EXPECT_EQ(symbol.y_scale, -0.2);

    expect_mouse_areas(gauge.description(), {
        gauge_parent(43789),
        {AreaKind::child, {216, 216, 40, 40}, frame::cursor_hand, 0, click_mask, 66373},
        {AreaKind::child, {110, 244, 15, 30}, frame::cursor_down_arrow, 0, repeating_mask, 66319},
        {AreaKind::child, {125, 244, 15, 30}, frame::cursor_up_arrow, 0, repeating_mask, 66318},
        end_of_parent(),
        end_of_list(),
    });
}

struct PitchCase {
    const char* name;
    double degrees;
    double shown;  // the callback's result
    double pixels_down;
};

class AttitudePitch : public AttitudeFixture, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AttitudePitch, CardMovesWithThePitchHeldWithin40Degrees)
{
    const PitchCase& c = GetParam();
    frame_with(pitch, c.degrees);
    EXPECT_NEAR(card().y_value, c.shown, 1e-12);
    EXPECT_NEAR(card().shift.y, c.pixels_down, 1e-9);
    EXPECT_EQ(card().shift.x, 0.0);
}

INSTANTIATE_ON_BOTH_BACKENDS(AttitudePitch,
                             ::testing::Values(PitchCase{"Level", 0, 0, 0}, PitchCase{"NoseUp10", 10, 10, 13},
                                               PitchCase{"AtTheUpperLimit", 40, 40, 52},
                                               PitchCase{"PastTheUpperLimit", 65, 40, 52},
                                               PitchCase{"AtTheLowerLimit", -40, -40, -52},
                                               PitchCase{"PastTheLowerLimit", -90, -40, -52},
                                               PitchCase{"NotANumber", not_a_number, -40, -52},
                                               PitchCase{"InfinitelyUp", infinity, 40, 52},
                                               PitchCase{"InfinitelyDown", -infinity, -40, -52}));

struct BankCase {
    const char* name;
    double degrees;
    double card_turn;     // counterclockwise
    double mark_heading;  // of the pointer's mark, opposite its axis
};

class AttitudeBank : public AttitudeFixture, public ::testing::WithParamInterface<BankCase> {};

TEST_P(AttitudeBank, CardAndPointerTurnTogether)
{
    const BankCase& c = GetParam();
    frame_with(bank, c.degrees);
    EXPECT_NEAR(card().rotation_degrees, c.card_turn, 1e-9);
    EXPECT_NEAR(turn_between(bank_pointer().heading_degrees + 180, c.mark_heading), 0, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(AttitudeBank,
                             ::testing::Values(BankCase{"Level", 0, 0, 0}, BankCase{"Right30", 30, -30, 30},
                                               BankCase{"Left30", -30, 30, -30},
                                               BankCase{"FirstEntry", -90, 90, -90},
                                               BankCase{"SecondEntry", 90, -90, 90},
                                               BankCase{"PastTheTable", 135, -135, 135}));

TEST_P(Attitude, BankPointerAimsAtItsTablePoints)
{
    frame_with(bank, -90);
    expect_aims_at(bank_pointer(), 175, 125);
    frame_with(bank, 90);
    expect_aims_at(bank_pointer(), 75, 125);
}

TEST_P(Attitude, SymbolRisesPointTwoPixelsPerUnit)
{
    frame_with(symbol_height, 50);
    EXPECT_NEAR(symbol().offset.y, -10, 1e-9);
    EXPECT_EQ(symbol().offset.x, 0.0);
    frame_with(symbol_height, -50);
    EXPECT_NEAR(symbol().offset.y, 10, 1e-9);
}

TEST_P(Attitude, GyroFailuresLeaveTheCardMoving)
{
    for (std::uint32_t key : {8u, 2u, 4u}) host.set_failure(key, true);
    frame_with(pitch, 10);
    frame_with(bank, 20);
    EXPECT_NEAR(card().shift.y, 13, 1e-9);
    EXPECT_NEAR(card().rotation_degrees, -20, 1e-9);
    EXPECT_EQ(gauge.element(ElementKind::sprite)->failures.size(), 3u);
}

class AttitudeClick : public AttitudeFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(AttitudeClick, KnobsSendTheirEventsAndNothingBesideThem)
{
    expect_click(GetParam());
}

INSTANTIATE_ON_BOTH_BACKENDS(
    AttitudeClick,
    ::testing::Values(ClickCase{"CornerKnob", "Attitude", 216, 216, frame::mouse_left_click, {66373}},
                      ClickCase{"CornerKnobHeld", "Attitude", 236, 236, frame::mouse_left_repeat, {}},
                      ClickCase{"LeftOfTheCornerKnob", "Attitude", 215, 230, frame::mouse_left_click, {}},
                      ClickCase{"AboveTheCornerKnob", "Attitude", 230, 215, frame::mouse_left_click, {}},
                      ClickCase{"SymbolDown", "Attitude", 110, 244, frame::mouse_left_click, {66319}},
                      ClickCase{"SymbolDownHeld", "Attitude", 124, 273, frame::mouse_left_repeat, {66319}},
                      ClickCase{"SymbolUp", "Attitude", 125, 244, frame::mouse_left_click, {66318}},
                      ClickCase{"SymbolUpHeld", "Attitude", 139, 273, frame::mouse_left_repeat, {66318}},
                      ClickCase{"LeftOfTheBottomKnob", "Attitude", 109, 260, frame::mouse_left_click, {}},
                      ClickCase{"RightOfTheBottomKnob", "Attitude", 140, 260, frame::mouse_left_click, {}},
                      ClickCase{"AboveTheBottomKnob", "Attitude", 125, 243, frame::mouse_left_click, {}},
                      ClickCase{"Horizon", "Attitude", 125, 122, frame::mouse_left_click, {}}));

// The painted bank scale: the pointer's mark stands on a mark of the scale
// at each marked bank.
TEST_P(Attitude, BankScaleMarksLieWhereThePointerPoints)
{
    const std::optional<host::Bitmap> face = host::load_bitmap(brimsett, bitmap::attitude_face);
    ASSERT_TRUE(face);
    for (double degrees : {-60.0, -30.0, -20.0, -10.0, 0.0, 10.0, 20.0, 30.0, 60.0}) {
        frame_with(bank, degrees);
        const double mark = bank_pointer().heading_degrees + 180;
        EXPECT_GE(brightness(bitmap_pixel(*face, {125, 125}, mark, 101)), 180u) << degrees << " degrees";
    }
}

}  // namespace
