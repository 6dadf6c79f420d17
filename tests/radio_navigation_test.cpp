// The radio navigation indicators, driven as the host drives them:
// deviations, flags, course, card setting, bearings, heading and the
// navigation flags word in; needles, flags, cards, knobs and key events out.

#include "instruments/instruments.h"
#include "tests/instrument_checks.h"

namespace {

using namespace instrument_checks;
using frame::AreaKind;
using frame::ElementKind;

constexpr std::uint32_t course_deviation = 849;
constexpr std::uint32_t glide_slope_deviation = 850;
constexpr std::uint32_t glide_slope_flag = 852;
constexpr std::uint32_t navigation_flag = 853;
constexpr std::uint32_t selected_course = 854;
constexpr std::uint32_t adf_card_setting = 22;
constexpr std::uint32_t adf_bearing = 39;
constexpr std::uint32_t gyro_heading = 84;
constexpr std::uint32_t narrow_bearing = 550;
// Token numbers through which the tests set host variables; the same numbers appear in the element
// descriptions checked below.
constexpr std::uint32_t navigation_flags = 46;

// Places the course indicator, ADF indicator and RMI from the Brimsett module for every test, in
// declaration order.
class RadioNavigationFixture : public BrimsettTest {
protected:
    // The first sprite element's shows; std::get throws if that element shows something other than
    // a sprite.
    static const host::SpriteShows& card(const host::PlacedGauge& gauge)
    {
        return std::get<host::SpriteShows>(gauge.element(ElementKind::sprite)->shows);
    }

    host::PlacedGauge& course = host.place(brimsett, "VOR1_Indicator");
    host::PlacedGauge& adf = host.place(brimsett, "ADF_Indicator");
    host::PlacedGauge& rmi = host.place(brimsett, "RMI");
};

using RadioNavigation = OnBoth<RadioNavigationFixture>;
ON_BOTH_BACKENDS(RadioNavigation);

// Each enumerator is the position of a needle among its gauge's needle elements in description
// order: the course gauge's needles are elements 4, 5 and 7, the ADF's 2 and 4, and the RMI's 1, 2
// and 3.
enum CourseNeedle { course_needle, glide_slope_needle, course_knob };
enum AdfNeedle { adf_pointer, adf_knob };
enum RmiNeedle { rmi_card, wide_pointer, narrow_pointer };

TEST_P(RadioNavigation, ElementsAndMouseAreasInTheirOrder)
{
    using K = ElementKind;
    // Shared by the course gauge's two flag icons and its two deviation needles.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> list_f = {{14, 2}, {21, 2}, {20, 1}};
    expect_elements(brimsett, course.description(), {
        {0, K::static_image, 2220, {300, 300}, {0, 0}, {0, 0}, 0x4003, {}, {{14, 0}}},
        {1, K::sprite, 2210, {256, 256}, {18, 18}, {150, 150}, 0x4083, {0, 0, selected_course}, {}, {264, 264}},
        {2, K::icon, 2200, {25, 6}, {188, 135}, {0, 0}, 0x4083, {glide_slope_flag}, list_f},
        {3, K::icon, 2190, {29, 23}, {135, 196}, {0, 0}, 0x4083, {navigation_flag}, list_f},
        {4, K::needle, 2180, {154, 4}, {150, 74}, {0, 2}, 0x4083, {course_deviation}, list_f},
        {5, K::needle, 2170, {154, 4}, {74, 150}, {0, 2}, 0x4083, {glide_slope_deviation}, list_f},
        {6, K::static_image, 2160, {300, 300}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {7, K::needle, 2150, {58, 58}, {33, 265}, {29, 29}, 0x83, {selected_course}, {}},
    });
    // The course needle's table has two points listed from +1 down to -1, the points
    // DeviationNeedlesAimAtTheirTablePoints aims at.
    const auto& course_table = course.description().elements[4].element.as<host::NeedleFields>().table;
    ASSERT_EQ(course_table.size(), 2u);
    EXPECT_EQ(course_table[0].value, 1.0);  // decreasing order
    EXPECT_EQ(course_table[1].value, -1.0);
    // Both flags hold two images at scale 1, which is why a flag value of 0 or 1 selects the first
    // bitmap or the next.
    for (std::size_t icon : {2, 3}) {
        const auto& flag = course.description().elements[icon].element.as<host::IconFields>();
        EXPECT_EQ(flag.scale, 1.0);
        EXPECT_EQ(flag.image_count, 2u);
    }
    // The knob's parent covers 58 by 58 at (4, 236); its two 29-wide halves span x 4 to 32 for
    // 65662 and x 33 to 61 for 65663, both repeating while held.
    expect_mouse_areas(course.description(), {
        gauge_parent(43890),
        {AreaKind::parent, {4, 236, 58, 58}, frame::cursor_none, 43891, 0, 0},
        {AreaKind::child, {0, 0, 29, 58}, frame::cursor_down_arrow, 0, repeating_mask, 65662},
        {AreaKind::child, {29, 0, 29, 58}, frame::cursor_up_arrow, 0, repeating_mask, 65663},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });

    // The ADF knob sits at (0, 238), 62 square, with 31-wide halves; here the right half sends the
    // lower number, 65881.
    expect_elements(brimsett, adf.description(), {
        {0, K::static_image, 2230, {300, 300}, {0, 0}, {0, 0}, 0x4003, {}, {{5, 0}}},
        {1, K::sprite, 2270, {260, 260}, {20, 20}, {150, 150}, 0x4083, {0, 0, adf_card_setting}, {}, {260, 260}},
        {2, K::needle, 2260, {186, 22}, {150, 150}, {92, 11}, 0x4083, {adf_bearing}, {{21, 2}, {20, 1}}},
        {3, K::static_image, 2250, {300, 300}, {0, 0}, {0, 0}, 0x3, {}, {}},
        {4, K::needle, 2240, {62, 62}, {31, 269}, {31, 31}, 0x83, {adf_card_setting}, {}},
    });
    expect_mouse_areas(adf.description(), {
        gauge_parent(43776),
        {AreaKind::parent, {0, 238, 62, 62}, frame::cursor_none, 43777, 0, 0},
        {AreaKind::child, {0, 0, 31, 62}, frame::cursor_down_arrow, 0, repeating_mask, 65882},
        {AreaKind::child, {31, 0, 31, 62}, frame::cursor_up_arrow, 0, repeating_mask, 65881},
        end_of_parent(),
        end_of_parent(),
        end_of_list(),
    });
    // Both cards are sprites that only rotate, at unit rotation scale and with zero x and y
    // scales.
    for (const host::PlacedGauge* gauge : {&course, &adf}) {
        const auto& sprite = gauge->description().elements[1].element.as<host::SpriteFields>();
        EXPECT_EQ(sprite.rotation_scale, 1.0);
        EXPECT_EQ(sprite.x_scale, 0.0);
        EXPECT_EQ(sprite.y_scale, 0.0);
    }

    // The RMI is all needles between two static images, and its only mouse area is the gauge's own
    // parent, tooltip 43866.
    expect_elements(brimsett, rmi.description(), {
        {0, K::static_image, 1400, {272, 272}, {0, 0}, {0, 0}, 0x4003, {}, {}},
        {1, K::needle, 1410, {230, 230}, {136, 136}, {115, 115}, 0x4083, {gyro_heading}, {{20, 1}, {11, 0}}},
        {2, K::needle, 1420, {210, 32}, {136, 136}, {105, 16}, 0x4083, {adf_bearing}, {{20, 1}, {5, 0}, {21, 0}}},
        {3, K::needle, 1430, {210, 12}, {136, 136}, {105, 6}, 0x4083, {narrow_bearing}, {{20, 1}, {14, 0}, {21, 0}}},
        {4, K::static_image, 1440, {272, 272}, {0, 0}, {0, 0}, 0x3, {}, {}},
    });
    // With no table, the card needle takes its angle straight from the value (see
    // RmiCardTurnsCounterclockwiseByTheHeading).
    EXPECT_TRUE(rmi.description().elements[1].element.as<host::NeedleFields>().table.empty());
    expect_mouse_areas(rmi.description(), {gauge_parent(43866), end_of_parent(), end_of_list()});
}

// Deviation needles: directions from each needle's pivot, clockwise from
// straight up. The course needle's lower end swings right as the deviation
// rises; the glide slope needle swings up at -1.
struct DeviationCase {
    const char* name;
    std::uint32_t token;
    double deviation;
    CourseNeedle needle;
    // Expected heading of the needle, clockwise from straight up, in degrees.
    double heading;
};

class Deviation : public RadioNavigationFixture, public ::testing::WithParamInterface<DeviationCase> {};

// Headings are compared through turn_between, so an expected heading and the needle's can differ
// by whole turns.
TEST_P(Deviation, NeedlesSwingInProportionWithoutStops)
{
    const DeviationCase& c = GetParam();
    frame_with(c.token, c.deviation);
    EXPECT_NEAR(turn_between(needle(course, c.needle).heading_degrees, c.heading), 0, 1e-9);
}

// Heading from the pivot (150, 74) to the +1 table point (208, 150): 58 right and 76 down, so 180
// - atan(58/76) = 142.65.
const double full_course = heading_from({150, 74}, 208, 150);  // 142.65: +1
const double course_swing = 180 - full_course;                    // 37.35 degrees per unit
// From the pivot (74, 150) to the -1 point (208, 102): 134 right and 48 up, so 90 - atan(48/134) =
// 70.3, a swing of 19.7 degrees per unit.
const double full_glide_up = heading_from({74, 150}, 208, 102);   // 70.3: -1
const double glide_swing = 90 - full_glide_up;

// The past-full-scale cases expect the swing to go on linearly, e.g. 1.5 gives 180 - 56.0 = 124.0,
// and NaN leaves the course needle centred at 180.
INSTANTIATE_ON_BOTH_BACKENDS(
    Deviation,
    ::testing::Values(
        DeviationCase{"CourseCentred", course_deviation, 0, course_needle, 180},
        DeviationCase{"CourseHalfRight", course_deviation, 0.5, course_needle, 180 - course_swing / 2},
        DeviationCase{"CourseFullRight", course_deviation, 1, course_needle, full_course},
        DeviationCase{"CourseFullLeft", course_deviation, -1, course_needle, 360 - full_course},
        DeviationCase{"CoursePastFullScale", course_deviation, 1.5, course_needle, 180 - 1.5 * course_swing},
        DeviationCase{"CourseNotANumber", course_deviation, not_a_number, course_needle, 180},
        DeviationCase{"GlideCentred", glide_slope_deviation, 0, glide_slope_needle, 90},
        DeviationCase{"GlideFullUp", glide_slope_deviation, -1, glide_slope_needle, full_glide_up},
        DeviationCase{"GlideFullDown", glide_slope_deviation, 1, glide_slope_needle, 90 + glide_swing},
        DeviationCase{"GlidePastFullScale", glide_slope_deviation, -2, glide_slope_needle, 90 - 2 * glide_swing}));

TEST_P(RadioNavigation, DeviationNeedlesAimAtTheirTablePoints)
{
    struct Aim {
        std::uint32_t token;
        double deviation;
        CourseNeedle needle;
        int x, y;
    };
    // The -1 course point (92, 150) mirrors the +1 point about x 150; the glide points lie 48
    // above and below the pivot's row.
    for (const Aim& aim : {Aim{course_deviation, 1, course_needle, 208, 150},
                           Aim{course_deviation, -1, course_needle, 92, 150},
                           Aim{glide_slope_deviation, -1, glide_slope_needle, 208, 102},
                           Aim{glide_slope_deviation, 1, glide_slope_needle, 208, 198}}) {
        frame_with(aim.token, aim.deviation);
        SCOPED_TRACE(aim.deviation);
        expect_aims_at(needle(course, aim.needle), aim.x, aim.y);
    }
}

// A flag's value picks an image counted from its first bitmap: the glide slope flag at 1 shows
// 2201, the navigation flag at 0 shows 2190.
TEST_P(RadioNavigation, FlagsShowTheImageTheHostNames)
{
    struct Flag {
        std::uint32_t token;
        std::size_t nth;
        std::uint32_t first_image;
    };
    for (const Flag& flag : {Flag{glide_slope_flag, 0, 2200}, Flag{navigation_flag, 1, 2190}}) {
        for (std::uint32_t image : {0u, 1u}) {
            frame_with(flag.token, image);
            const auto& shows = std::get<host::IconShows>(course.element(ElementKind::icon, flag.nth)->shows);
            EXPECT_EQ(shows.bitmap_id, flag.first_image + image);
        }
    }
}

// Flags are set to 1 and the deviation to 0.8, so only failure 21 can bring the first images and
// the centred needle; 21 is also in the failure list of these elements.
TEST_P(RadioNavigation, AReceiverFailureShowsTheFlagsAndCentresTheNeedles)
{
    host.variables().set(glide_slope_flag, 1);
    host.variables().set(navigation_flag, 1);
    frame_with(course_deviation, 0.8);
    host.set_failure(21, true);
    host.run_frame();
    EXPECT_EQ(std::get<host::IconShows>(course.element(ElementKind::icon, 0)->shows).bitmap_id, 2200u);
    EXPECT_EQ(std::get<host::IconShows>(course.element(ElementKind::icon, 1)->shows).bitmap_id, 2190u);
    EXPECT_NEAR(needle(course, course_needle).heading_degrees, 180, 1e-9);
}

struct KnobCase {
    const char* name;
    const char* gauge;
    std::uint32_t token;
    double value;
    // The knob's expected heading in degrees, clockwise from straight up.
    double knob_heading;
};

class RadioKnobs : public RadioNavigationFixture, public ::testing::WithParamInterface<KnobCase> {};

// The knobs turn half a turn per 30 degrees; the cards turn counterclockwise
// one degree per degree.
TEST_P(RadioKnobs, KnobAndCardTurnWithTheSetting)
{
    const KnobCase& c = GetParam();
    // Any gauge name other than ADF_Indicator selects the course indicator.
    const host::PlacedGauge& gauge = std::string(c.gauge) == "ADF_Indicator" ? adf : course;
    frame_with(c.token, c.value);
    // The knob's needle index is chosen by which gauge was picked, since the two gauges hold their
    // knobs at different positions.
    const host::NeedleShows& knob = needle(gauge, &gauge == &adf ? std::size_t(adf_knob) : std::size_t(course_knob));
    EXPECT_NEAR(turn_between(knob.heading_degrees, c.knob_heading), 0, 1e-9);
    // The card's rotation equals the setting itself, e.g. 45 turns the ADF card 45 degrees.
    EXPECT_NEAR(card(gauge).rotation_degrees, c.value, 1e-9);
}

// Six degrees of knob per unit: 15 gives 90, 68 gives 408 or 48, 45 gives 270, and 60 gives a full
// turn, expected as 0.
INSTANTIATE_ON_BOTH_BACKENDS(
    RadioKnobs, ::testing::Values(KnobCase{"CourseZero", "VOR1_Indicator", selected_course, 0, 0},
                                  KnobCase{"Course15QuarterTurn", "VOR1_Indicator", selected_course, 15, 90},
                                  KnobCase{"Course30HalfTurn", "VOR1_Indicator", selected_course, 30, 180},
                                  KnobCase{"Course68", "VOR1_Indicator", selected_course, 68, 48},
                                  KnobCase{"CardZero", "ADF_Indicator", adf_card_setting, 0, 0},
                                  KnobCase{"Card60FullTurn", "ADF_Indicator", adf_card_setting, 60, 0},
                                  KnobCase{"Card45", "ADF_Indicator", adf_card_setting, 45, 270}));

struct BearingCase {
    const char* name;
    double bearing;
    double heading;  // of the pointer, clockwise from straight up
};

class Bearing : public RadioNavigationFixture, public ::testing::WithParamInterface<BearingCase> {};

// The ADF pointer and the RMI's wide pointer show token 39 the same way.
TEST_P(Bearing, PointersTurnWithTheBearingAndOnPast180)
{
    // Both pointers must agree, since each reads token 39 through its own needle.
    const BearingCase& c = GetParam();
    frame_with(adf_bearing, c.bearing);
    EXPECT_NEAR(turn_between(needle(adf, adf_pointer).heading_degrees, c.heading), 0, 1e-9);
    EXPECT_NEAR(turn_between(needle(rmi, wide_pointer).heading_degrees, c.heading), 0, 1e-9);
}

// -90 comes out at 270 and NaN at 0, straight ahead.
INSTANTIATE_ON_BOTH_BACKENDS(Bearing,
                             ::testing::Values(BearingCase{"Ahead", 0, 0}, BearingCase{"Right", 90, 90},
                                               BearingCase{"Behind", 180, 180}, BearingCase{"Left", 270, 270},
                                               BearingCase{"NegativeLeft", -90, 270},
                                               BearingCase{"NotANumberAhead", not_a_number, 0}));

// At 180 each pointer aims 100 pixels below its pivot: (150, 150) to (150, 250) and (136, 136) to
// (136, 236).
TEST_P(RadioNavigation, BearingPointersAimAtTheirTablePoints)
{
    frame_with(adf_bearing, 180);
    expect_aims_at(needle(adf, adf_pointer), 150, 250);
    expect_aims_at(needle(rmi, wide_pointer), 136, 236);
}

// A heading of 30 gives the card the value -30, drawn as a rotation of 330; the card rotates
// rather than aims, and NaN leaves it at 0.
TEST_P(RadioNavigation, RmiCardTurnsCounterclockwiseByTheHeading)
{
    frame_with(gyro_heading, 30);
    EXPECT_NEAR(needle(rmi, rmi_card).value, -30, 1e-12);
    EXPECT_NEAR(needle(rmi, rmi_card).rotation_degrees, 330, 1e-9);
    EXPECT_FALSE(needle(rmi, rmi_card).aim);
    frame_with(gyro_heading, not_a_number);
    EXPECT_NEAR(needle(rmi, rmi_card).rotation_degrees, 0, 1e-9);
}

struct ParkingCase {
    const char* name;
    std::uint32_t flags;
    double bearing;
    // Compared both as the needle's value and as its heading.
    double value;  // the narrow pointer's, as the host takes it
};

class NarrowPointer : public RadioNavigationFixture, public ::testing::WithParamInterface<ParkingCase> {};

// Bit 7 is 0x80: whenever it is set, whatever the other bits or the bearing, the pointer parks at
// 90; with it clear, the pointer follows the bearing, and NaN gives 0.
TEST_P(NarrowPointer, ParksPointingRightWhileBit7IsSet)
{
    const ParkingCase& c = GetParam();
    host.variables().set_integer(navigation_flags, c.flags);
    frame_with(narrow_bearing, c.bearing);
    EXPECT_NEAR(needle(rmi, narrow_pointer).value, c.value, 1e-12);
    EXPECT_NEAR(turn_between(needle(rmi, narrow_pointer).heading_degrees, c.value), 0, 1e-9);
}

INSTANTIATE_ON_BOTH_BACKENDS(NarrowPointer,
                             ::testing::Values(ParkingCase{"Bit7Parks", 0x80, 30, 90},
                                               ParkingCase{"Bit7AmongOthersParks", 0x180, 30, 90},
                                               ParkingCase{"AllButBit7Follows", 0x7F, 30, 30},
                                               ParkingCase{"ClearFollows", 0, 300, 300},
                                               ParkingCase{"EveryBitParks", 0xFFFFFFFF, 300, 90},
                                               ParkingCase{"ParkedWhateverTheBearing", 0x80, not_a_number, 90},
                                               ParkingCase{"NotANumberAhead", 0, not_a_number, 0}));

class RadioClick : public RadioNavigationFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(RadioClick, KnobHalvesSendTheirEventsAndNothingBesideThem)
{
    // Each case names a gauge, a point in it, whether the mouse is clicked or held, and the key
    // events that alone must follow.
    expect_click(GetParam());
}

// The edge cases are the first pixel outside each knob: x 3 and 62 and y 235 and 294 for the
// course knob, x 62 and y 237 for the card knob.
INSTANTIATE_ON_BOTH_BACKENDS(
    RadioClick,
    ::testing::Values(ClickCase{"CourseDown", "VOR1_Indicator", 4, 236, click, {65662}},
                      ClickCase{"CourseDownHeld", "VOR1_Indicator", 32, 293, held, {65662}},
                      ClickCase{"CourseUp", "VOR1_Indicator", 33, 236, click, {65663}},
                      ClickCase{"CourseUpHeld", "VOR1_Indicator", 61, 293, held, {65663}},
                      ClickCase{"LeftOfTheCourseKnob", "VOR1_Indicator", 3, 260, click, {}},
                      ClickCase{"RightOfTheCourseKnob", "VOR1_Indicator", 62, 260, click, {}},
                      ClickCase{"AboveTheCourseKnob", "VOR1_Indicator", 20, 235, click, {}},
                      ClickCase{"BelowTheCourseKnob", "VOR1_Indicator", 20, 294, click, {}},
                      ClickCase{"CourseDial", "VOR1_Indicator", 150, 150, click, {}},
                      ClickCase{"CardDown", "ADF_Indicator", 0, 238, click, {65882}},
                      ClickCase{"CardDownHeld", "ADF_Indicator", 30, 299, held, {65882}},
                      ClickCase{"CardUp", "ADF_Indicator", 31, 238, click, {65881}},
                      ClickCase{"CardUpHeld", "ADF_Indicator", 61, 299, held, {65881}},
                      ClickCase{"RightOfTheCardKnob", "ADF_Indicator", 62, 270, click, {}},
                      ClickCase{"AboveTheCardKnob", "ADF_Indicator", 20, 237, click, {}},
                      ClickCase{"AdfDial", "ADF_Indicator", 150, 150, click, {}},
                      ClickCase{"Rmi", "RMI", 136, 136, click, {}}));

TEST_P(RadioNavigation, TooltipsOfTheGaugesAndTheirKnobs)
{
    // Each dial's middle gives the gauge's tooltip, each knob's middle the knob's, e.g. (4 + 29,
    // 236 + 29) = (33, 265).
    EXPECT_EQ(course.mouse().tooltip_at(150, 150), 43890u);
    EXPECT_EQ(course.mouse().tooltip_at(33, 265), 43891u);
    EXPECT_EQ(adf.mouse().tooltip_at(150, 150), 43776u);
    EXPECT_EQ(adf.mouse().tooltip_at(31, 269), 43777u);
    EXPECT_EQ(rmi.mouse().tooltip_at(136, 136), 43866u);
}

// The painted cards: at a setting, the card's mark for the setting plus 90
// degrees stands at the dial's right (the top carries the fixed index), and
// half way between marks none stands there.
struct CardMarkCase {
    const char* name;
    double setting;
    bool mark;
};

class CardMark : public RadioNavigationFixture, public ::testing::WithParamInterface<CardMarkCase> {};

// All three cards get the same setting; only the four settings are checked, since both bearings
// are set only to move the pointers away.
TEST_P(CardMark, SettingComesUnderTheIndex)
{
    const CardMarkCase& c = GetParam();
    host.variables().set(selected_course, c.setting);
    host.variables().set(adf_card_setting, c.setting);
    // At 180 the pointers hang below their pivots, clear of the marks at each dial's right.
    host.variables().set(adf_bearing, 180);  // pointers out of the way
    host.variables().set(narrow_bearing, 180);
    // The heading goes last, so the single frame sees every setting above.
    frame_with(gyro_heading, c.setting);
    // On the marks at each dial's right.
    expect_painted_mark(course, 150 + 122, 150, c.mark);
    // The course and ADF cards carry marks 122 pixels right of their pivot, the RMI's 108.
    expect_painted_mark(adf, 150 + 122, 150, c.mark);
    expect_painted_mark(rmi, 136 + 108, 136, c.mark);
}

// Half way between marks lies 2.5 degrees past one, as at 2.5 and 102.5, so these settings expect
// no mark.
INSTANTIATE_ON_BOTH_BACKENDS(CardMark,
                             ::testing::Values(CardMarkCase{"Zero", 0, true}, CardMarkCase{"Setting65", 65, true},
                                               CardMarkCase{"Setting270", 270, true},
                                               CardMarkCase{"BetweenMarks", 2.5, false},
                                               CardMarkCase{"BetweenMarksFurtherOn", 102.5, false}));

// The painted course face: the deviation dots lie on the course needle at
// each fifth of full scale.
TEST_P(RadioNavigation, DeviationDotsLieOnTheNeedle)
{
    // The course face bitmap from the module, read without placing it.
    const std::optional<host::Bitmap> face = host::load_bitmap(brimsett, bitmap::course_face);
    ASSERT_TRUE(face);
    // Deviations at fifths of full scale, on both sides of centre.
    for (double deviation : {-1.0, -0.6, 0.4, 1.0}) {
        frame_with(course_deviation, deviation);
        const double heading = needle(course, course_needle).heading_degrees;
        // Distance along the needle from the pivot (150, 74) down to the dial's middle row 76 rows
        // below: 76 when centred, 76 / cos(37.35) = 95.6 at full scale.
        const double along = 76 / std::cos((heading - 180) * 3.14159265358979323846 / 180);  // to the dial's middle row
        bool dot = false;
        // Samples from 4 pixels before to 4 after that distance in half-pixel steps; one sample of
        // brightness 180 or more counts as the dot.
        for (double radius = along - 4; radius <= along + 4; radius += 0.5) {
            dot = dot || brightness(bitmap_pixel(*face, {150, 74}, heading, radius)) >= 180;
        }
        EXPECT_TRUE(dot) << deviation;
    }
}

}  // namespace
