// The flap handle, the wheels handle and the engine lever quadrant driven as
// the host drives them: positions move the handles, clicks send the key
// events, and a click on a lever's path sets the lever to its height.

#include "tests/instrument_checks.h"

#include <cmath>
#include <limits>

namespace {

using frame::ElementKind;
using host::KeyEvent;

constexpr std::uint32_t flap_handle = 329;  // 0 .. 16383
constexpr std::uint32_t wheels = 331;       // 0 .. 16383

class LeverFixture : public instrument_checks::BrimsettTest {};

using Levers = OnBoth<LeverFixture>;
// Registers the Levers tests so that each one runs once on every backend, like the parameterised
// suites instantiated below.
ON_BOTH_BACKENDS(Levers);

// --- Thrust_Controls -----------------------------------------------------------------

struct LeverClickCase {
    const char* name;
    frame::Box area;  // the lever's area in gauge pixels
    int y;            // within the area, 0 at its top
    std::uint32_t key_event;
    std::uint32_t setting;
};

class LeverClick : public LeverFixture, public ::testing::WithParamInterface<LeverClickCase> {};

// Every lever divides by the left lever's area height, 230, so no click on
// the lowest row reaches 0.
TEST_P(LeverClick, SetsTheLeverToTheHeightClicked)
{
    const LeverClickCase& row = GetParam();
    host::PlacedGauge& quadrant = host.place(brimsett, "Thrust_Controls");
    const std::vector<KeyEvent> set = {{row.key_event, row.setting}};
    // A plain click at the area's left edge and a left drag at its right edge give the same
    // setting, so only the click's height counts and dragging moves the lever as clicking does.
    EXPECT_EQ(events_from(quadrant, row.area.x, row.area.y + row.y), set);
    EXPECT_EQ(events_from(quadrant, row.area.x + row.area.width - 1, row.area.y + row.y, frame::mouse_left_drag), set);
    // Holding the button down (a repeat) sends nothing, so a held click does not resend the
    // setting every tick.
    EXPECT_EQ(events_from(quadrant, row.area.x, row.area.y + row.y, frame::mouse_left_repeat), std::vector<KeyEvent>{});
}

// Boxes are x, y, width, height; the left lever spans x 43 to 122 and y 50 to 279.
constexpr frame::Box left_area = {43, 50, 80, 230};
constexpr frame::Box middle_area = {167, 47, 80, 225};
constexpr frame::Box right_area = {259, 32, 76, 221};

INSTANTIATE_ON_BOTH_BACKENDS(
    LeverClick,
    ::testing::Values(LeverClickCase{"LeftTopRow", left_area, 0, 65697, 16384},
                      LeverClickCase{"LeftHalfway", left_area, 115, 65697, 8192},
                      LeverClickCase{"LeftLowestRow", left_area, 229, 65697, 71},
                      LeverClickCase{"MiddleTopRow", middle_area, 0, 65767, 16384},
                      LeverClickCase{"MiddleLowestRow", middle_area, 224, 65767, 427},
                      LeverClickCase{"RightTopRow", right_area, 0, 65773, 16384},
                      LeverClickCase{"RightLowestRow", right_area, 220, 65773, 712}));

TEST_P(Levers, QuadrantAnswersOnlyOnTheLeversPaths)
{
    host::PlacedGauge& quadrant = host.place(brimsett, "Thrust_Controls");
    // Each point sits just off a lever's path: the gaps between the areas (x 140 and 250), one
    // pixel left of the left area (42), one above it (y 49), on the first row below it (y 280,
    // since 50 + 230 is past the end), the first row below the right area (y 253), and the far
    // corner.
    for (const auto& [x, y] : {std::pair{140, 150}, std::pair{250, 150}, std::pair{42, 150}, std::pair{60, 49},
                               std::pair{60, 280}, std::pair{300, 253}, std::pair{5, 5}}) {
        EXPECT_EQ(events_from(quadrant, x, y), std::vector<KeyEvent>{}) << x << ", " << y;
    }
    // Each lever area names its own tooltip, and the gap between the left and middle areas has
    // none, shown by the 0.
    EXPECT_EQ(quadrant.mouse().tooltip_at(60, 100), 43884u);
    EXPECT_EQ(quadrant.mouse().tooltip_at(200, 100), 43882u);
    EXPECT_EQ(quadrant.mouse().tooltip_at(300, 100), 43883u);
    EXPECT_EQ(quadrant.mouse().tooltip_at(140, 150), 0u);
}

struct LeverSlide {
    std::uint32_t bitmap_id;
    std::uint32_t token;
    int x, y;
    double x_scale, y_scale;
};

// The right lever lies over the quadrant, the middle one over it, the left one on top.
TEST_P(Levers, LeversSlideUpAndLeftWithTheirFractionOfTravel)
{
    // Rows follow the lever depths 1 to 3: bitmap id, the token that drives it, its placed
    // position, and pixels per unit of travel on each axis; the negative scales move the lever up
    // and left as its value grows.
    const LeverSlide slides[] = {
        {170, 560, 277, 151, -30, -118},
        {180, 559, 158, 144, -26, -97},
        {190, 558, 39, 159, -25, -110},
    };
    host::PlacedGauge& quadrant = host.place(brimsett, "Thrust_Controls");
    host.variables().set(558, 0.5);
    host.variables().set(559, 1.0);
    host.variables().set(560, 0.25);
    host.run_frame();
    // Element 0 is the quadrant's own bitmap 160 and the three levers follow in order, which is
    // why lever i is read at index i + 1.
    ASSERT_EQ(quadrant.elements().size(), 4u);
    EXPECT_EQ(quadrant.elements()[0].element.bitmap_id, 160u);
    for (std::size_t i = 0; i < std::size(slides); ++i) {
        const LeverSlide& slide = slides[i];
        const host::ElementState& lever = quadrant.elements()[i + 1];
        SCOPED_TRACE(slide.bitmap_id);
        EXPECT_EQ(lever.depth, static_cast<int>(i + 1));
        EXPECT_EQ(lever.element.bitmap_id, slide.bitmap_id);
        EXPECT_EQ(lever.element.position.x, slide.x);
        EXPECT_EQ(lever.element.position.y, slide.y);
        EXPECT_EQ(lever.element.sources[0].token, slide.token);
        // Both slider sources read the same token, so one fraction drives both axes; with throttle
        // 558 at 0.5 the offset is -12.5 across and -55 down.
        EXPECT_EQ(lever.element.sources[1].token, slide.token);
        const double fraction = host.variables().number(slide.token);
        const host::SliderShows& shows = std::get<host::SliderShows>(lever.shows);
        // Exact equality holds because the expected value is the same single product the slider
        // computes.
        EXPECT_DOUBLE_EQ(shows.offset.x, fraction * slide.x_scale);
        EXPECT_DOUBLE_EQ(shows.offset.y, fraction * slide.y_scale);
    }
}

// --- Flaps ------------------------------------------------------------------------------

struct FlapCase {
    const char* name;
    double position;
    double offset;  // pixels right of the handle's place at flaps up
};

class FlapHandle : public LeverFixture, public ::testing::WithParamInterface<FlapCase> {};

TEST_P(FlapHandle, MovesLeftNinetySixPixelsOverTheFullRange)
{
    host::PlacedGauge& flaps = host.place(brimsett, "Flaps");
    // The handle moves by -position / 16384 * 96 pixels: 8192 gives -48 and 16384 gives -96, a
    // negative offset being leftwards of the flaps-up place.
    host.variables().set(flap_handle, GetParam().position);
    host.run_frame();
    const host::ElementState& handle = *flaps.element(ElementKind::slider);
    // The handle's placed position stays fixed at 120, 25; only the slider offset changes with the
    // flap position.
    EXPECT_EQ(handle.element.position.x, 120);
    EXPECT_EQ(handle.element.position.y, 25);
    EXPECT_DOUBLE_EQ(std::get<host::SliderShows>(handle.shows).offset.x, GetParam().offset);
    EXPECT_DOUBLE_EQ(std::get<host::SliderShows>(handle.shows).offset.y, 0.0);
}

INSTANTIATE_ON_BOTH_BACKENDS(FlapHandle,
                             ::testing::Values(FlapCase{"Up", 0, 0}, FlapCase{"Half", 8192, -48},
                                               FlapCase{"Full", 16384, -96}));

TEST_P(Levers, FlapSidesStepTheFlapsAndTheMiddleSendsNothing)
{
    host::PlacedGauge& flaps = host.place(brimsett, "Flaps");
    const std::vector<KeyEvent> up = {{65759, 0}};
    const std::vector<KeyEvent> down = {{65758, 0}};
    // The side at x 108 to 157 sends flaps up and the side at x 0 to 49 sends flaps down, both
    // over the full height 0 to 89; x 50 to 107 sends nothing.
    EXPECT_EQ(events_from(flaps, 108, 0), up);
    EXPECT_EQ(events_from(flaps, 157, 89), up);
    EXPECT_EQ(events_from(flaps, 0, 0), down);
    EXPECT_EQ(events_from(flaps, 49, 89), down);
    EXPECT_EQ(events_from(flaps, 50, 45), std::vector<KeyEvent>{});
    EXPECT_EQ(events_from(flaps, 107, 45), std::vector<KeyEvent>{});
    EXPECT_EQ(flaps.mouse().child_at(120, 45)->area.cursor, frame::cursor_down_arrow);
    EXPECT_EQ(flaps.mouse().child_at(20, 45)->area.cursor, frame::cursor_up_arrow);
    // The middle strip sends no event but still carries the tooltip.
    EXPECT_EQ(flaps.mouse().tooltip_at(80, 45), 43901u);
}

// --- Landing_Gear ----------------------------------------------------------------------

struct WheelsCase {
    const char* name;
    double position;
    int image;  // 0 handle up, 1 handle down
};

class WheelsHandle : public LeverFixture, public ::testing::WithParamInterface<WheelsCase> {};

TEST_P(WheelsHandle, ShowsDownOnlyWhenAllTheWayDown)
{
    host::PlacedGauge& gear = host.place(brimsett, "Landing_Gear");
    host.variables().set(wheels, GetParam().position);
    host.run_frame();
    const host::IconShows& handle = std::get<host::IconShows>(gear.element(ElementKind::icon)->shows);
    // Only 16383 and above shows the handle down; 16382, negative values and NaN all show it up,
    // so NaN falls to the up image.
    EXPECT_EQ(handle.image, GetParam().image);
    // The two handle images are consecutive bitmaps, 2310 for up and 2311 for down, so the id
    // follows the image index.
    EXPECT_EQ(handle.bitmap_id, 2310u + GetParam().image);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    WheelsHandle,
    ::testing::Values(WheelsCase{"Up", 0, 0}, WheelsCase{"AlmostDown", 16382, 0}, WheelsCase{"Down", 16383, 1},
                      WheelsCase{"BeyondDown", 1e12, 1}, WheelsCase{"Negative", -5, 0},
                      WheelsCase{"NoNumber", std::numeric_limits<double>::quiet_NaN(), 0}));

TEST_P(Levers, WheelsSlotHalvesMoveTheHandle)
{
    host::PlacedGauge& gear = host.place(brimsett, "Landing_Gear");
    // The slot spans x 5 to 24: rows 10 to 54 send gear up and rows 55 to 99 send gear down, so
    // the halves meet between 54 and 55; x 30 and row 5 lie outside and send nothing.
    EXPECT_EQ(events_from(gear, 5, 10), (std::vector<KeyEvent>{{66079, 0}}));
    EXPECT_EQ(events_from(gear, 24, 54), (std::vector<KeyEvent>{{66079, 0}}));
    EXPECT_EQ(events_from(gear, 5, 55), (std::vector<KeyEvent>{{66080, 0}}));
    EXPECT_EQ(events_from(gear, 24, 99), (std::vector<KeyEvent>{{66080, 0}}));
    EXPECT_EQ(events_from(gear, 30, 50), std::vector<KeyEvent>{});
    EXPECT_EQ(events_from(gear, 15, 5), std::vector<KeyEvent>{});
    // The tooltip covers the slot column at x 15 but not x 35, to its right.
    EXPECT_EQ(gear.mouse().tooltip_at(15, 50), 43824u);
    EXPECT_EQ(gear.mouse().tooltip_at(35, 50), 0u);
}

TEST_P(Levers, BitmapsAreBuiltInAtTheirSizes)
{
    // Each triple is a bitmap id with its two pixel dimensions, including the quadrant 160 and the
    // three lever bitmaps 170 to 190 used above.
    instrument_checks::expect_bitmaps(brimsett, {
        {160, 340, 290}, {170, 60, 129},  {180, 90, 139},
        {190, 83, 118},  {1000, 158, 90}, {1010, 13, 43},
        {2300, 45, 100}, {2310, 20, 90},  {2311, 20, 90},
    });
}

TEST_P(Levers, DefaultWidths)
{
    // Default widths are whole millimetres, read from each gauge's description.
    EXPECT_EQ(brimsett.gauge("Flaps")->default_width_mm, 33u);
    EXPECT_EQ(brimsett.gauge("Landing_Gear")->default_width_mm, 45u);
    EXPECT_EQ(brimsett.gauge("Thrust_Controls")->default_width_mm, 170u);
}

}  // namespace
