// Pictures of placed gauges, checked pixel by pixel: where the airspeed
// needle's tip lands on the painted dial, and what icons, the hidden bit,
// sprites, moving images and failures leave on the screen.

#include "host/drawing/panel_window.h"
#include "host/drawing/render.h"
#include "host/panel/demonstration.h"
#include "instruments/instruments.h"
#include "tests/fixture/fixture_tokens.h"
#include "tests/host_test.h"
#include "win32/environment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace frame {
// gtest finds PrintTo in the type's namespace by argument-dependent lookup, so failed comparisons
// of Box values print readable numbers.
void PrintTo(const Box& box, std::ostream* out)
{
    *out << box.width << " x " << box.height << " at " << box.x << ", " << box.y;
}
}  // namespace frame

namespace {

using namespace render_fixture;

constexpr double pi = 3.14159265358979323846;
// The token under which at_speed stores the airspeed in the host's variables.
constexpr std::uint32_t indicated_airspeed = 61;

std::uint32_t rgb(const host::Picture& picture, double x, double y)
{
    // Floors fractional coordinates from the ray walk to the pixel that contains them, and drops
    // the top byte so only the colour is compared.
    return picture.pixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) & 0xFFFFFF;
}

bool differs(std::uint32_t a, std::uint32_t b)
{
    // Any one channel differing by more than 40 counts. For example, 0x808080 against 0x8080B0
    // differs by 48 in one channel, so it returns true; small differences from smoothing stay
    // false.
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return true;
    }
    return false;
}

// --- Airspeed_Kts --------------------------------------------------------------

class AirspeedPictureFixture : public HostTest {
protected:
    // Sets the airspeed, runs a frame so the gauge reads it, then renders at the default size.
    host::Picture at_speed(double knots)
    {
        host.variables().set(indicated_airspeed, knots);
        host.run_frame();
        return renderer.render(gauge);
    }

    const host::Module& brimsett = load("Brimsett");
    // Members initialise in order, so the module is loaded before it is placed, and the renderer
    // last.
    host::PlacedGauge& gauge = host.place(brimsett, "Airspeed_Kts");
    host::Renderer renderer;
};

using AirspeedPicture = OnBoth<AirspeedPictureFixture>;
ON_BOTH_BACKENDS(AirspeedPicture);

struct TipCase {
    const char* name;
    double knots;
    // Its needle must not cross this entry's ray between radius 40 and 135, or the tip search
    // would stop short.
    double elsewhere;  // a speed whose needle lies well away
};

class NeedleTip : public AirspeedPictureFixture, public ::testing::WithParamInterface<TipCase> {};

// Walks out from the pivot toward the entry's table point and finds the last
// pixel that the needle changes; the face bitmap must hold the entry's mark
// right there.
TEST_P(NeedleTip, LandsOnTheMarkPaintedForTheEntry)
{
    const TipCase& c = GetParam();
    // Scans the whole dial table and keeps the last entry whose value equals the speed exactly; no
    // match fails the assertion.
    const frame::NonlinearityEntry* entry = nullptr;
    for (const frame::NonlinearityEntry& candidate : airspeed_knots_dial) {
        if (candidate.value == c.knots) entry = &candidate;
    }
    ASSERT_NE(entry, nullptr);
    const double cx = airspeed_needle_position.x, cy = airspeed_needle_position.y;
    const double heading = std::atan2(entry->point.x - cx, cy - entry->point.y);

    const host::Picture needle_here = at_speed(c.knots);
    const host::Picture needle_away = at_speed(c.elsewhere);
    double tip = 0;
    // Steps outward a quarter pixel at a time from radius 40. tip keeps the largest radius at
    // which the two pictures differ, which is the needle's far end.
    for (double r = 40; r <= 135; r += 0.25) {
        const double x = cx + r * std::sin(heading), y = cy - r * std::cos(heading);
        if (differs(rgb(needle_here, x, y), rgb(needle_away, x, y))) tip = r;
    }
    // Requiring more than 90 catches a needle pointing elsewhere, which leaves tip at 0 or small.
    ASSERT_GT(tip, 90.0) << "no needle found along the entry's direction";

    const std::optional<host::Bitmap> face = host::load_bitmap(brimsett, bitmap::airspeed_kts_face);
    ASSERT_TRUE(face);
    const int x = static_cast<int>(std::floor(cx + tip * std::sin(heading)));
    const int y = static_cast<int>(std::floor(cy - tip * std::cos(heading)));
    // Indexes the face bitmap row by row at the picture's own coordinates, so the default render
    // must use the face's scale.
    const std::uint32_t mark = face->pixels[std::size_t(y) * face->width + x];
    // Each channel at 200 or more: the tip must land on a light mark, not on the dark dial.
    for (int shift : {0, 8, 16}) EXPECT_GE((mark >> shift) & 0xFF, 200u) << "tip at radius " << tip;
}

INSTANTIATE_ON_BOTH_BACKENDS(NeedleTip,
                         ::testing::Values(TipCase{"Zero", 0, 130}, TipCase{"Forty", 40, 130},
                                           TipCase{"Ninety", 90, 40}, TipCase{"StopAt170", 170, 60}));

// Two renderers given the same state draw identical pixels, and a smaller width scales the square
// gauge evenly.
TEST_P(AirspeedPicture, SameStateSamePixelsAtAnyWidth)
{
    const host::Picture first = at_speed(117);
    const host::Picture second = host::Renderer().render(gauge);
    EXPECT_TRUE(host::same_pixels(first, second));
    EXPECT_EQ(first.width(), 280);

    const host::Picture small = renderer.render(gauge, 140);
    EXPECT_EQ(small.width(), 140);
    EXPECT_EQ(small.height(), 140);
    EXPECT_TRUE(host::same_pixels(small, renderer.render(gauge, 140)));
    // A width of zero is refused with std::invalid_argument instead of producing an empty picture.
    EXPECT_THROW(renderer.render(gauge, 0), std::invalid_argument);
}

TEST_P(AirspeedPicture, BlackCornersOfFaceAndCoverLeaveTheGaugeTransparent)
{
    const host::Picture picture = at_speed(0);
    // The top byte is alpha: 0 at the black corner, and 0xFF at a point inside the dial.
    EXPECT_EQ(picture.pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(picture.pixel(141, 141 - 60) >> 24, 0xFFu);
}

// --- Render_Fixture ------------------------------------------------------------

constexpr std::uint32_t background = 0x406080;
// In 0xRRGGBB form, the same layout rgb() returns, so the cases compare against it directly.
constexpr std::uint32_t yellow = 0xFFFF00, green = 0x00FF00, red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;

// Builds a bitmap row by row, calling colour for each pixel. Captureless lambdas convert to this
// function pointer.
host::Bitmap filled(int width, int height, std::uint32_t (*colour)(int x, int y))
{
    host::Bitmap bitmap = {.width = width, .height = height, .pixels = {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bitmap.pixels.push_back(colour(x, y));
    }
    return bitmap;
}

// The fixture's bitmaps: the texture is red above its middle and blue below;
// its window opens on its left 30 columns; the strip is red, green, blue.
std::optional<host::Bitmap> fixture_bitmap(std::uint32_t id)
{
    // Built once, on first use, and then shared by every renderer that loads through this
    // function.
    static const std::map<std::uint32_t, host::Bitmap> bitmaps = {
        {background_id, filled(100, 100, [](int, int) { return background; })},
        {lamp_id, filled(10, 10, [](int, int) { return yellow; })},
        {marker_id, filled(10, 10, [](int, int) { return green; })},
        {texture_id, filled(60, 60, [](int, int y) { return y < 30 ? red : blue; })},
        {texture_id + 1, filled(window_size, window_size, [](int x, int) { return x < 30 ? white : 0u; })},
        {strip_id, filled(60, 10, [](int x, int) { return x < 20 ? red : x < 40 ? green : blue; })},
        {strip_id + 1, filled(20, 10, [](int, int) { return white; })},
        {cover_id, filled(100, 100, [](int x, int y) { return x < 3 || x >= 97 || y < 3 || y >= 97 ? white : 0u; })},
    };
    const auto found = bitmaps.find(id);
    // An unknown id gives no bitmap, which the renderer treats as missing;
    // MissingBitmapsDrawNothing relies on this.
    if (found == bitmaps.end()) return std::nullopt;
    return found->second;
}

// Fits the renderer's loader signature. Every module gets the same fixture bitmaps.
std::optional<host::Bitmap> fixture_bitmaps(const host::Module&, std::uint32_t id)
{
    return fixture_bitmap(id);
}

class FixturePictureFixture : public HostTest {
protected:
    // Hands the host the fixture's tokens, so the RenderFixture module can read the variables the
    // cases set.
    FixturePictureFixture() : HostTest(render_fixture::tokens) {}

    // Runs a frame first, so the picture reflects the variables and failures set just before.
    host::Picture draw()
    {
        host.run_frame();
        return renderer.render(gauge);
    }

    const host::Module& module = load("RenderFixture");
    host::PlacedGauge& gauge = host.place(module, "Render_Fixture");
    host::Renderer renderer{fixture_bitmaps};
};

using FixturePicture = OnBoth<FixturePictureFixture>;
ON_BOTH_BACKENDS(FixturePicture);

// values are token and value pairs set before drawing, and failures are keys switched on. The
// pixel at x, y must then show expected.
struct PixelCase {
    const char* name;
    std::vector<std::pair<std::uint32_t, double>> values;
    std::vector<std::uint32_t> failures;
    int x, y;
    std::uint32_t expected;
};

class FixturePixel : public FixturePictureFixture, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(FixturePixel, ShowsTheExpectedColour)
{
    const PixelCase& c = GetParam();
    for (const auto& [token, value] : c.values) host.variables().set(token, value);
    for (std::uint32_t key : c.failures) host.set_failure(key, true);
    EXPECT_EQ(rgb(draw(), c.x, c.y), c.expected);
}

using hostile::nan;

// Rows: lamp value 0 shows it, while -1 or its failure hides it. The marker hides when its bit is
// 1. At rest, the sprite texture is red above the centre and blue below, and a turn of 90 moves
// each half. failure_zeroes_sprite draws it as if unturned. A strip value from 0 to 1 picks its
// left, middle or right third; values beyond 1 are held at the right, and NaN counts as 0.
INSTANTIATE_ON_BOTH_BACKENDS(FixturePixel,
    ::testing::Values(
        PixelCase{"LampImageZero", {{token_lamp, 0}}, {}, 15, 15, yellow},
        PixelCase{"LampHiddenAtMinusOne", {{token_lamp, -1}}, {}, 15, 15, background},
        PixelCase{"LampBlankedByFailure", {{token_lamp, 0}}, {failure_blanks_lamp}, 15, 15, background},
        PixelCase{"MarkerDrawn", {{token_marker_hidden, 0}}, {}, 15, 35, green},
        PixelCase{"MarkerHiddenBySetBit", {{token_marker_hidden, 1}}, {}, 15, 35, background},
        PixelCase{"SpriteUpright", {}, {}, 60, 55, red},
        PixelCase{"SpriteUprightBelowCentre", {}, {}, 60, 85, blue},
        PixelCase{"SpriteTurnedLeftAtPlus90", {{token_sprite_turn, 90}}, {}, 55, 85, red},
        PixelCase{"SpriteTurnedRightHalfBlue", {{token_sprite_turn, 90}}, {}, 75, 55, blue},
        PixelCase{"SpriteShiftedRightUncovers", {{token_sprite_shift_x, 25}}, {}, 60, 55, background},
        PixelCase{"SpriteShiftedRightStillShows", {{token_sprite_shift_x, 25}}, {}, 75, 55, red},
        PixelCase{"SpriteZeroedByFailure", {{token_sprite_turn, 90}}, {failure_zeroes_sprite}, 55, 85, blue},
        PixelCase{"SpriteHugeShiftGone", {{token_sprite_shift_x, 1e300}}, {}, 60, 55, background},
        PixelCase{"StripAtMinimumShowsLeft", {{token_strip, 0}}, {}, 15, 85, red},
        PixelCase{"StripMidwayShowsMiddle", {{token_strip, 0.5}}, {}, 15, 85, green},
        PixelCase{"StripAtMaximumShowsRight", {{token_strip, 1}}, {}, 15, 85, blue},
        PixelCase{"StripBeyondMaximumHeld", {{token_strip, 1e300}}, {}, 15, 85, blue},
        PixelCase{"StripNaNCountsZero", {{token_strip, nan}}, {}, 15, 85, red}));

TEST_P(FixturePicture, SpriteDrawsOnlyThroughItsWindow)
{
    host.variables().set(token_sprite_turn, 30);  // the turned texture reaches past the window
    const host::Picture with_sprite = draw();
    // A shift this large moves the sprite out of the picture, leaving everything else as it was.
    host.variables().set(token_sprite_shift_x, 1e6);
    const host::Picture sprite_away = draw();

    const int opening_right = window_x + 30;  // the window's white columns
    for (int y = 0; y < with_sprite.height(); ++y) {
        for (int x = 0; x < with_sprite.width(); ++x) {
            const bool in_opening =
                x >= window_x && x < opening_right && y >= window_y && y < window_y + window_size;
            if (in_opening) {
                // Inside the opening, the turned texture must cover the background.
                EXPECT_NE(rgb(with_sprite, x, y), background) << x << ", " << y;
            } else {
                // Outside the opening, the sprite must change no pixel at all, even though the
                // turned texture reaches there.
                EXPECT_EQ(with_sprite.pixel(x, y), sprite_away.pixel(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST_P(FixturePicture, FrozenStripKeepsWhatItShowedBeforeTheFailure)
{
    // The frame drawn with the strip at 0 gives the failure something to hold.
    host.variables().set(token_strip, 0);
    draw();
    host.set_failure(failure_freezes_strip, true);
    host.variables().set(token_strip, 1);
    // Frozen, the strip keeps showing red even though its value now asks for blue.
    EXPECT_EQ(rgb(draw(), 15, 85), red);
    host.set_failure(failure_freezes_strip, false);
    // Once the failure clears, the strip follows its value again.
    EXPECT_EQ(rgb(draw(), 15, 85), blue);
}

struct ReadoutCase {
    const char* name;
    const char* text;
    // has_red is false for HighBytes; only the box and colour rules are checked for that text.
    bool has_red;  // the font holds glyphs for the text
};

class Readout : public FixturePictureFixture, public ::testing::WithParamInterface<ReadoutCase> {};

// The box is filled black, the text is red and nothing spills out of the box.
TEST_P(Readout, TextStaysRedOnBlackInsideItsBox)
{
    // The picture with an empty text is the baseline for every pixel outside the box.
    host.variables().set_text(token_readout, "");
    const host::Picture empty = draw();
    host.variables().set_text(token_readout, GetParam().text);
    const host::Picture picture = draw();
    int red_pixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool in_box = x >= readout_x && x < readout_x + readout_width && y >= readout_y &&
                                y < readout_y + readout_height;
            if (!in_box) {
                EXPECT_EQ(picture.pixel(x, y), empty.pixel(x, y)) << x << ", " << y;
                continue;
            }
            const std::uint32_t colour = rgb(picture, x, y);
            // Green and blue must be zero everywhere in the box, so smoothed edges may only blend
            // red into black.
            EXPECT_EQ(colour & 0x00FFFF, 0u) << "neither red nor black at " << x << ", " << y;
            if (colour >= 0x800000) ++red_pixels;
        }
    }
    // Even with no text, the box centre is black, so the box is filled whether or not there is
    // text.
    EXPECT_EQ(rgb(empty, readout_x + readout_width / 2, readout_y + readout_height / 2), 0u);
    if (GetParam().has_red) {
        EXPECT_GT(red_pixels, 0);
    }
}

INSTANTIATE_ON_BOTH_BACKENDS(Readout,
                         ::testing::Values(ReadoutCase{"Digits", "88", true},
                                           ReadoutCase{"FullWidth", "DIS 88NM", true},
                                           ReadoutCase{"LongerThanTheBuffer", "XTK 12.3 NM LEFT", true},
                                           ReadoutCase{"HighBytes", "\xB0\xFF\x80", false}));

// The GPS readout's arrow (" -> KPDX"): the fourteen-segment font's own ">"
// is an angle open at the top right; the readout must show a chevron
// pointing right, its point at mid-height and both its ends at the left.
TEST_P(FixturePicture, GreaterThanSignPointsRight)
{
    host.variables().set_text(token_readout, ">");
    host.run_frame();
    // Rendering eight times larger resolves the glyph's shape; every fixture coordinate is scaled
    // by the same factor.
    constexpr int scale = 8;
    const host::Picture picture = renderer.render(gauge, 100 * scale);
    auto red = [&](int x, int y) { return ((picture.pixel(x, y) >> 16) & 0xFF) >= 0x80; };
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = readout_y * scale; y < (readout_y + readout_height) * scale; ++y) {
        for (int x = readout_x * scale; x < (readout_x + readout_width) * scale; ++x) {
            if (!red(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GT(right, left) << "no red ink";
    // For example, with top 100 and bottom 160, third is 20, so ink in the right column is allowed
    // only between rows 121 and 139.
    const int third = (bottom - top) / 3;
    const int middle = (left + right) / 2;
    int point_off_the_middle = 0, ends_at_the_right = 0;
    for (int y = top; y <= bottom; ++y) {
        // Ink at the rightmost column near the top or bottom would mean the point is not at
        // mid-height.
        if (red(right, y) && (y <= top + third || y >= bottom - third)) ++point_off_the_middle;
    }
    for (int x = middle; x <= right; ++x) {
        // Ink on the top or bottom row right of the middle would mean an end reaches the right.
        if (red(x, top) || red(x, bottom)) ++ends_at_the_right;
    }
    EXPECT_EQ(point_off_the_middle, 0);
    EXPECT_EQ(ends_at_the_right, 0);
}

TEST_P(FixturePicture, MissingBitmapsDrawNothingAndSizeComesFromTheBackground)
{
    // Only the background loads, so the picture size comes from it and no other image covers it.
    host::Renderer bare{[](const host::Module&, std::uint32_t id) {
        return id == background_id ? fixture_bitmap(id) : std::nullopt;
    }};
    host.run_frame();
    const host::Picture picture = bare.render(gauge);
    EXPECT_EQ(picture.width(), 100);
    EXPECT_EQ(rgb(picture, 15, 15), background);
    EXPECT_EQ(rgb(picture, 60, 55), background);

    // With no bitmap at all, the size comes from the readout's box, the only element with a size
    // of its own.
    host::Renderer none{[](const host::Module&, std::uint32_t) { return std::optional<host::Bitmap>(); }};
    const host::Picture extent = none.render(gauge);  // the readout's box is all there is
    EXPECT_EQ(extent.width(), readout_x + readout_width);
    EXPECT_EQ(extent.height(), readout_y + readout_height);
}

// --- Panel windows ---------------------------------------------------------------

host::Picture panel_backdrop(int width, int height)
{
    // Picture owns a cairo surface; the context is painted one solid colour and destroyed again
    // before returning.
    host::Picture picture(width, height);
    cairo_t* cr = cairo_create(picture.surface());
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
    cairo_paint(cr);
    cairo_destroy(cr);
    return picture;
}

// The fixture gauge twice in one window: at its own size, and scaled over
// part of it. A window that redrew only what changed must show what a
// window drawn afresh shows.
class WindowFixture : public FixturePictureFixture {
protected:
    // Places the same gauge twice: at its own size, and scaled over part of the first.
    void place_in(host::PanelWindow& panel)
    {
        panel.place(gauge, own_size);
        panel.place(gauge, scaled);
    }

    bool same_as_drawn_afresh()
    {
        // A fresh renderer and window share no state with the window under test, so equal pixels
        // show that the partial redraws were complete.
        host::Renderer fresh_renderer{fixture_bitmaps};
        host::PanelWindow fresh(fresh_renderer, panel_backdrop(240, 200));
        place_in(fresh);
        fresh.update();
        return host::same_pixels(window.picture(), fresh.picture());
    }

    const frame::Box own_size = {10, 10, 100, 100};
    const frame::Box scaled = {60, 40, 170, 150};
    // Lists both boxes in placement order, the list update() returns when both gauges are redrawn.
    const std::vector<frame::Box> both = {own_size, scaled};
    host::PanelWindow window{renderer, panel_backdrop(240, 200)};
};

using WindowPicture = OnBoth<WindowFixture>;
ON_BOTH_BACKENDS(WindowPicture);

struct WindowCase {
    const char* name;
    std::vector<std::pair<std::uint32_t, double>> values;
    std::vector<std::pair<std::uint32_t, bool>> failures;  // key, active
    const char* text;  // of the readout
    bool redrawn;
};

class WindowFrame : public WindowFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowFrame, RedrawsWhatChangedAsAWindowDrawnAfreshShowsIt)
{
    const WindowCase& c = GetParam();
    // The starting state each case changes: readout "12", and the strip frozen.
    host.variables().set_text(token_readout, "12");
    host.set_failure(failure_freezes_strip, true);
    host.run_frame();
    place_in(window);
    // The first update after placement draws both gauges.
    EXPECT_EQ(window.update(), both);
    EXPECT_EQ(window.picture().pixel(5, 5), panel_backdrop(240, 200).pixel(5, 5));  // beside the gauges

    // Values and failures change before the frame, so one update has to pick up all of them.
    for (const auto& [token, value] : c.values) host.variables().set(token, value);
    for (const auto& [key, active] : c.failures) host.set_failure(key, active);
    host.variables().set_text(token_readout, c.text);
    host.run_frame();
    // Each case expects either both boxes redrawn or none.
    EXPECT_EQ(window.update(), c.redrawn ? both : std::vector<frame::Box>{});
    EXPECT_TRUE(same_as_drawn_afresh());
}

// A frozen strip whose value moves needs no redraw, but thawing it does. Any visible change in
// lamp, marker, sprite, text or still images redraws both placements.
INSTANTIATE_ON_BOTH_BACKENDS(WindowFrame,
    ::testing::Values(
        WindowCase{"NothingChanged", {}, {}, "12", false},
        WindowCase{"FrozenStripStaysPut", {{token_strip, 1}}, {}, "12", false},
        WindowCase{"StripThawed", {{token_strip, 1}}, {{failure_freezes_strip, false}}, "12", true},
        WindowCase{"LampHidden", {{token_lamp, -1}}, {}, "12", true},
        WindowCase{"MarkerHidesItself", {{token_marker_hidden, 1}}, {}, "12", true},
        WindowCase{"SpriteTurned", {{token_sprite_turn, 30}}, {}, "12", true},
        WindowCase{"TextChanged", {}, {}, "345", true},
        WindowCase{"StillImagesBlanked", {}, {{failure_blanks_still, true}}, "12", true}));

TEST_P(WindowPicture, StillImagesShowAgainAfterTheirFailure)
{
    host.run_frame();
    place_in(window);
    window.update();
    // Turning the failure on and then off again must redraw both times, and match a fresh window
    // each time.
    for (const bool active : {true, false}) {
        host.set_failure(failure_blanks_still, active);
        host.run_frame();
        EXPECT_EQ(window.update(), both);
        EXPECT_TRUE(same_as_drawn_afresh()) << active;
    }
    // Once the failure has cleared, the cover's white rim shows again just inside the top edge of
    // the first placement.
    EXPECT_EQ(rgb(window.picture(), own_size.x + 50, own_size.y + 1), white);  // the cover's rim
}

TEST_P(WindowPicture, RectangleWithoutPixelsIsRefused)
{
    // A box with zero width is refused with std::invalid_argument.
    EXPECT_THROW(window.place(gauge, {0, 0, 0, 10}), std::invalid_argument);
}

// The demonstration panel on one backend, drawn at its cruise.
struct DemonstrationPanel {
    explicit DemonstrationPanel(Backend backend)
    {
        // The shared environment is reset first, so one panel's run leaves no state for the next.
        win32::environment().reset();
        host::set_demo_flight_state(host.variables());
        // Places the demonstration gauges from both modules built for this backend.
        placed = host::place_demo_gauges(host, {module_path("Brimsett", backend), module_path("Tolvane", backend)});
        host.run_frame();
        // The window can only be built once the gauges are placed, which is why it is held in an
        // optional and emplaced here.
        window.emplace(host::demo_panel(placed, renderer));
        window->update();
    }

    // Drawn afresh, by a renderer and a window of their own.
    bool same_as_drawn_afresh()
    {
        host::Renderer fresh_renderer;
        host::PanelWindow fresh = host::demo_panel(placed, fresh_renderer);
        fresh.update();
        return host::same_pixels(window->picture(), fresh.picture());
    }

    // Each panel owns its own host, so the two backends compared below share no variables.
    host::Host host;
    std::vector<const host::PlacedGauge*> placed;
    host::Renderer renderer;
    std::optional<host::PanelWindow> window;
};

// The real Windows modules on the emulator and the modules built here draw
// the demonstration panel alike, pixel for pixel.
TEST(BothBackends, DrawTheSameDemonstrationPanel)
{
    const DemonstrationPanel native(Backend::native);
    const DemonstrationPanel emulated(Backend::emulated);
    // Both panels run the same flight state, so any pixel difference comes from the backends.
    EXPECT_TRUE(host::same_pixels(native.window->picture(), emulated.window->picture()));
}

class DemonstrationWindow : public HostTest, public ::testing::WithParamInterface<NoRow> {};
// Runs once per backend, and backend() picks which modules the panel loads.
ON_BOTH_BACKENDS(DemonstrationWindow);

// The airspeed moves: the two airspeed indicators are redrawn and nothing
// else, and the panel is what a panel drawn afresh shows.
TEST_P(DemonstrationWindow, OneValueRedrawsTheGaugesThatShowIt)
{
    DemonstrationPanel panel(backend());
    panel.host.variables().set(indicated_airspeed, 120);
    panel.host.run_frame();
    const std::vector<frame::Box> redrawn = panel.window->update();
    // Only the two airspeed gauges read this value, each in a 280 by 280 box.
    ASSERT_EQ(redrawn.size(), 2u);
    for (const frame::Box& box : redrawn) {
        EXPECT_EQ(box.width, 280);
        EXPECT_EQ(box.height, 280);
    }
    EXPECT_TRUE(panel.same_as_drawn_afresh());
    // With nothing changed since, a second update redraws nothing.
    EXPECT_TRUE(panel.window->update().empty());
}

// Font caches go after the last test, so that leak checkers see a clean exit.
class FontCaches : public ::testing::Environment {
public:
    // TearDown runs once, after every test has finished.
    void TearDown() override { host::release_font_caches(); }
};
// gtest takes ownership of the environment, so it is never deleted here.
const auto* const font_caches = ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace
