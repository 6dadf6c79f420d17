// The distance readout, driven as the host drives it: distance, ground
// speed, time and the selected radio in; texts, the selector's image and
// the selector's key event out.

#include "instruments/instruments.h"
#include "tests/instrument_checks.h"

namespace {

using namespace instrument_checks;
using frame::AreaKind;
using frame::ElementKind;

constexpr std::uint32_t distance = 372;
constexpr std::uint32_t ground_speed = 373;
constexpr std::uint32_t time_minutes = 374;
constexpr std::uint32_t selected_source = 355;

enum Text { distance_text, speed_text, time_text, miles_label, knots_label, minutes_label };

class DistanceReadoutFixture : public BrimsettTest {
protected:
    // Sets all three readings before the single frame, so every text in that frame is built from
    // this one set of values.
    void frame_with_readings(double miles, double knots, double minutes)
    {
        host.variables().set(distance, miles);
        host.variables().set(ground_speed, knots);
        host.variables().set(time_minutes, minutes);
        host.run_frame();
    }
    // Picks the which-th string element in description order and takes its StringShows; std::get
    // throws if that element's shows hold another alternative.
    const host::StringShows& text(Text which) const
    {
        return std::get<host::StringShows>(readout.element(ElementKind::string, which)->shows);
    }
    const host::IconShows& selector() const
    {
        return std::get<host::IconShows>(readout.element(ElementKind::icon)->shows);
    }

    // Base-class members such as host and brimsett are built before this member, so placing the
    // gauge here is valid; each test gets its own placed readout.
    host::PlacedGauge& readout = host.place(brimsett, "Bendix_DME");
};

using DistanceReadout = OnBoth<DistanceReadoutFixture>;
ON_BOTH_BACKENDS(DistanceReadout);

TEST_P(DistanceReadout, ElementsAndMouseAreasInTheirOrder)
{
    using K = ElementKind;
    // Marks the string elements, which have no bitmap of their own.
    constexpr std::uint32_t none = 0xFFFFFFFF;
    // There are eight elements: the background image, three number fields on the row at y 9, three
    // labels at y 21 that read the same variables, then the selector icon, which reads the
    // selected radio.
    expect_elements(brimsett, readout.description(), {
        {0, K::static_image, 2130, {119, 59}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {1, K::string, none, {0, 0}, {14, 9}, {0, 0}, 0x7, {distance, distance, 0}, {{21, 3}}},
        {1, K::string, none, {0, 0}, {47, 9}, {0, 0}, 0x7, {ground_speed, distance, 0}, {{21, 3}}},
        {1, K::string, none, {0, 0}, {80, 9}, {0, 0}, 0x7, {time_minutes, distance, 0}, {{21, 3}}},
        {1, K::string, none, {0, 0}, {18, 21}, {0, 0}, 0x7, {distance, distance, 0}, {{21, 3}}},
        {1, K::string, none, {0, 0}, {50, 21}, {0, 0}, 0x7, {ground_speed, distance, 0}, {{21, 3}}},
        {1, K::string, none, {0, 0}, {76, 21}, {0, 0}, 0x7, {time_minutes, distance, 0}, {{21, 3}}},
        {1, K::icon, 2140, {15, 15}, {51, 37}, {0, 0}, 0x3, {selected_source}, {}},
    });
    struct Box {
        int width, height;
        std::uint32_t characters;
    };
    // One box per string element, in Text order, giving width, height and character count: the
    // distance and speed fields take four characters and time takes two. The labels "NM", "KT" and
    // "MIN" get 2, 4 and 3.
    const Box boxes[] = {{32, 12, 4}, {32, 12, 4}, {22, 12, 2}, {21, 12, 2}, {21, 12, 4}, {24, 12, 3}};
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        // The offset of one skips the background image at index 0, so boxes[i] lines up with
        // string element i.
        const host::Element& element = readout.description().elements[i + 1].element;
        const auto& string = element.as<host::StringFields>();
        EXPECT_EQ(string.box.width, boxes[i].width) << i;
        EXPECT_EQ(string.box.height, boxes[i].height) << i;
        EXPECT_EQ(string.character_count, boxes[i].characters) << i;
        EXPECT_EQ(string.font_face, "Quartz");
        EXPECT_EQ(string.font_weight, 400u);
        EXPECT_EQ(string.character_set, 1u);
        EXPECT_EQ(string.format_flags, 0x25u);
        EXPECT_EQ(string.text_colour, 0x0000FFu);
        EXPECT_EQ(string.background_colour, 0u);
        EXPECT_EQ(string.highlight_colour, 0xFFFFFFu);
        EXPECT_NE(element.callbacks[0], 0u);
        EXPECT_TRUE(element.following.empty());
    }
    // Index 7 is the selector icon; its two images are 2140 and 2141.
    const auto& icon = readout.description().elements[7].element.as<host::IconFields>();
    EXPECT_EQ(icon.scale, 1.0);
    EXPECT_EQ(icon.image_count, 2u);
    // The outer gauge parent carries tooltip 42756. A nested parent over the selector's 15×15
    // square carries tooltip 42760, and its child sends event 66286 with a hand cursor. The two
    // end_of_parent entries close the nested parent and then the outer one.
    expect_mouse_areas(readout.description(), {
        gauge_parent(42756),
        {AreaKind::parent, {51, 37, 15, 15}, frame::cursor_none, 42760, 0, 0},
        {AreaKind::child, {0, 0, 15, 15}, frame::cursor_hand, 0, click_mask, 66286},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });
}

// What the three number fields show: each holds at most its element's
// character count, so numbers past what a field can show are held at the
// nearest one it can.
struct TextCase {
    const char* name;
    double miles, knots, minutes;
    const char* distance_text;
    const char* speed_text;
    const char* time_text;
};

// Each TextCase becomes one test that drives one frame and reads back all three number fields.
class DistanceTexts : public DistanceReadoutFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DistanceTexts, FieldsShowTheirNumbersWithinTheirCharacters)
{
    const TextCase& c = GetParam();
    // Cruise traced: 12.34 miles gives "12.3" in four characters, 95.6 knots rounds to "096", and
    // 7.4 minutes gives "07".
    frame_with_readings(c.miles, c.knots, c.minutes);
    EXPECT_EQ(text(distance_text).text, c.distance_text);
    EXPECT_EQ(text(speed_text).text, c.speed_text);
    EXPECT_EQ(text(time_text).text, c.time_text);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    DistanceTexts,
    ::testing::Values(
        TextCase{"Cruise", 12.34, 95.6, 7.4, "12.3", "096", "07"},
        TextCase{"OneDecimalLeftAligned", 5, 0, 0, "5.0 ", "000", "00"},
        TextCase{"Zero", 0, 0, 0, "0.0 ", "000", "00"},
        TextCase{"LastTenth", 99.94, 999.4, 99.4, "99.9", "999", "99"},
        TextCase{"TenthsThatWouldRoundTo100", 99.95, 999.5, 99.5, "0100", "1000", "99"},
        TextCase{"WholeMilesFrom100", 100, 100, 12, "0100", "100", "12"},
        TextCase{"WholeMiles", 123.4, 95, 12, "0123", "095", "12"},
        TextCase{"LargestThatFits", 9999.4, 9999.4, 99.4, "9999", "9999", "99"},
        TextCase{"PastWhatFitsHeld", 9999.5, 9999.5, 150, "9999", "9999", "99"},
        TextCase{"InfiniteHeld", infinity, infinity, infinity, "9999", "9999", "99"},
        TextCase{"NoDistanceDashesDistanceAndSpeed", -1, 95, 12, "----", "----", "12"},
        TextCase{"DistanceNotANumberDashes", not_a_number, 95, 12, "----", "----", "12"},
        TextCase{"SpeedAndTimeNotANumberDash", 10, not_a_number, not_a_number, "10.0", "----", "--"},
        TextCase{"NegativeSpeedAndTime", 10, -5, -3, "10.0", "-05", "-3"},
        TextCase{"NegativeSpeedAndTimePastWhatFitsHeld", 10, -5000, -10, "10.0", "-999", "-9"}));

TEST_P(DistanceReadout, TextsReturnTheirFirstValueAndLabelsStay)
{
    // A text's value is its first source variable. The labels share the fields' sources, so they
    // return the same numbers even though their texts never change.
    frame_with_readings(25.5, 110, 14);
    EXPECT_EQ(text(distance_text).value, 25.5);
    EXPECT_EQ(text(speed_text).value, 110.0);
    EXPECT_EQ(text(time_text).value, 14.0);
    EXPECT_EQ(text(miles_label).text, "NM");
    EXPECT_EQ(text(knots_label).text, "KT");
    EXPECT_EQ(text(minutes_label).text, "MIN");
    EXPECT_EQ(text(miles_label).value, 25.5);
    EXPECT_EQ(text(knots_label).value, 110.0);
    EXPECT_EQ(text(minutes_label).value, 14.0);
    // A missing distance (-1) and a speed that is not a number dash the fields; the labels must
    // still keep their words.
    frame_with_readings(-1, not_a_number, 3);
    EXPECT_EQ(text(knots_label).text, "KT");
    EXPECT_EQ(text(minutes_label).text, "MIN");
}

struct SelectorCase {
    const char* name;
    std::uint32_t source;
    double value;  // the callback's result
};

class DistanceSelector : public DistanceReadoutFixture, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(DistanceSelector, ShowsTheSelectedRadio)
{
    const SelectorCase& c = GetParam();
    // Worked from the cases: the callback returns the source minus one, so radio 1 gives 0, radio
    // 2 gives 1 and radio 3 gives 2.
    host.variables().set_integer(selected_source, c.source);
    host.run_frame();
    EXPECT_EQ(selector().value, c.value);
}

INSTANTIATE_ON_BOTH_BACKENDS(DistanceSelector,
                             ::testing::Values(SelectorCase{"FirstRadio", 1, 0}, SelectorCase{"SecondRadio", 2, 1},
                                               SelectorCase{"Third", 3, 2}));

TEST_P(DistanceReadout, SelectorImagesAreTheFirstAndSecondRadio)
{
    host.variables().set_integer(selected_source, 1);
    host.run_frame();
    // The image shown is the first bitmap, 2140, plus the callback's value, so radio 2 shows 2141.
    EXPECT_EQ(selector().bitmap_id, 2140u);
    host.variables().set_integer(selected_source, 2);
    host.run_frame();
    EXPECT_EQ(selector().bitmap_id, 2141u);
    // 0 counts round the unsigned word to 4294967295, past both images.
    host.variables().set_integer(selected_source, 0);
    host.run_frame();
    EXPECT_GT(selector().value, 2.0);
}

TEST_P(DistanceReadout, FailureBlanksTheTextsButNotTheSelector)
{
    // The failure is switched on before the frame runs, so that frame's drawing already sees it.
    host.set_failure(21, true);
    frame_with_readings(12, 100, 7);
    for (const host::ElementState& state : readout.elements()) {
        // Only the six string elements must go undrawn. The background image and the selector stay
        // drawn.
        EXPECT_EQ(state.drawn(), state.element.kind != ElementKind::string)
            << static_cast<int>(state.element.kind);
    }
}

class DistanceClick : public DistanceReadoutFixture, public ::testing::WithParamInterface<ClickCase> {};

// The selector covers x 51 to 65, y 37 to 51, and answers single clicks.
TEST_P(DistanceClick, SelectorSendsItsEventOncePerClick)
{
    // From the area {51, 37, 15, 15}, the inclusive edges are 51 + 15 − 1 = 65 and 37 + 15 − 1 =
    // 51, so the cases probe one pixel inside and one pixel outside each edge.
    expect_click(GetParam());
}

INSTANTIATE_ON_BOTH_BACKENDS(
    DistanceClick,
    ::testing::Values(ClickCase{"TopLeft", "Bendix_DME", 51, 37, frame::mouse_left_click, {66286}},
                      ClickCase{"BottomRight", "Bendix_DME", 65, 51, frame::mouse_left_click, {66286}},
                      ClickCase{"HeldSendsNothingMore", "Bendix_DME", 58, 44, frame::mouse_left_repeat, {}},
                      ClickCase{"LeftOfIt", "Bendix_DME", 50, 44, frame::mouse_left_click, {}},
                      ClickCase{"RightOfIt", "Bendix_DME", 66, 44, frame::mouse_left_click, {}},
                      ClickCase{"AboveIt", "Bendix_DME", 58, 36, frame::mouse_left_click, {}},
                      ClickCase{"BelowIt", "Bendix_DME", 58, 52, frame::mouse_left_click, {}},
                      ClickCase{"Display", "Bendix_DME", 30, 15, frame::mouse_left_click, {}}));

TEST_P(DistanceReadout, TooltipsOfTheReadoutAndTheSelector)
{
    // A point on the display, outside the selector, falls back to the gauge parent's tooltip. A
    // point inside the selector gets the nested parent's tooltip.
    EXPECT_EQ(readout.mouse().tooltip_at(30, 15), 42756u);
    EXPECT_EQ(readout.mouse().tooltip_at(58, 44), 42760u);
}

}  // namespace
