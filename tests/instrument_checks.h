#pragma once

// What the instruments' and controls' suites check the same way: each
// gauge's header, element tree and mouse areas against rows written out as
// the gauge is built, needles through their tables, clicks and the key
// events they send, directions on the screen, and the painted bitmaps.

#include "host/drawing/bitmaps.h"
#include "host/drawing/render.h"
#include "tests/host_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace instrument_checks {

inline const double not_a_number = std::numeric_limits<double>::quiet_NaN();
inline const double infinity = std::numeric_limits<double>::infinity();

// Screen direction from a point to another, clockwise from straight up, 0..360.
inline double heading_from(frame::Point from, double x, double y)
{
    const double degrees = std::atan2(x - from.x, from.y - y) * 180.0 / 3.14159265358979323846;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// The signed turn from one direction to another, -180..180.
inline double turn_between(double from, double to)
{
    return std::remainder(to - from, 360.0);
}

// One element of a gauge, in a row that reads straight across: its depth in
// the drawing order, its bitmap and the bitmap's pixel size (each image's,
// for an icon; 0, 0 for a string), the window's size for sprites and moving
// images.
struct ElementRow {
    int depth;
    frame::ElementKind kind;
    std::uint32_t bitmap_id;
    frame::Size size;
    frame::Point position;
    frame::Point pivot;
    std::uint32_t image_flags;
    std::vector<std::uint32_t> tokens;  // of the value sources, in field order
    std::vector<std::pair<std::uint32_t, std::uint32_t>> failures;  // key, action
    frame::Size window = {0, 0};
    std::uint32_t instrument_flags = 0;
};

inline void expect_header(const host::GaugeDescription& gauge)
{
    EXPECT_EQ(gauge.version, 800u) << gauge.name;
    EXPECT_EQ(gauge.default_width_mm, 100u) << gauge.name;
    EXPECT_EQ(gauge.default_height, 0u) << gauge.name;
    EXPECT_EQ(gauge.service, 0u) << gauge.name;
    EXPECT_EQ(gauge.user_word, 0u) << gauge.name;
}

inline void expect_bitmap(const host::Module& module, std::uint32_t id, frame::Size size)
{
    const std::optional<host::Bitmap> bitmap = host::load_bitmap(module, id);
    ASSERT_TRUE(bitmap) << "bitmap " << id;
    EXPECT_EQ(bitmap->width, size.width) << "bitmap " << id;
    EXPECT_EQ(bitmap->height, size.height) << "bitmap " << id;
}

struct BitmapSize {
    std::uint32_t id;
    int width, height;
};

inline void expect_bitmaps(const host::Module& module, std::initializer_list<BitmapSize> bitmaps)
{
    for (const BitmapSize& bitmap : bitmaps) expect_bitmap(module, bitmap.id, {bitmap.width, bitmap.height});
}

// The gauge's elements in drawing order, with their bitmaps built in at
// their sizes.
inline void expect_elements(const host::Module& module, const host::GaugeDescription& gauge,
                            const std::vector<ElementRow>& rows)
{
    expect_header(gauge);
    ASSERT_EQ(gauge.elements.size(), rows.size()) << gauge.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ElementRow& row = rows[i];
        const host::Element& element = gauge.elements[i].element;
        SCOPED_TRACE(gauge.name + " element " + std::to_string(i + 1));
        EXPECT_EQ(gauge.elements[i].depth, row.depth);
        EXPECT_EQ(element.kind, row.kind);
        EXPECT_EQ(element.bitmap_id, row.bitmap_id);
        EXPECT_EQ(element.position.x, row.position.x);
        EXPECT_EQ(element.position.y, row.position.y);
        EXPECT_EQ(element.pivot.x, row.pivot.x);
        EXPECT_EQ(element.pivot.y, row.pivot.y);
        EXPECT_EQ(element.image_flags, row.image_flags);
        EXPECT_EQ(element.instrument_flags, row.instrument_flags);
        EXPECT_EQ(element.owner, gauge.address);

        std::vector<std::uint32_t> tokens;
        for (const host::ValueSource& source : element.sources) tokens.push_back(source.token);
        EXPECT_EQ(tokens, row.tokens);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> failures;
        for (const frame::FailureBinding& binding : element.failures) {
            failures.emplace_back(binding.key, binding.action);
            EXPECT_EQ(binding.host_word, 0u);  // as in the data: no failure is active
        }
        EXPECT_EQ(failures, row.failures);

        if (row.kind == frame::ElementKind::string) continue;
        const std::uint32_t images =
            row.kind == frame::ElementKind::icon ? element.as<host::IconFields>().image_count : 1;
        for (std::uint32_t image = 0; image < images; ++image) expect_bitmap(module, row.bitmap_id + image, row.size);
        if (row.kind == frame::ElementKind::sprite || row.kind == frame::ElementKind::moving_image) {
            expect_bitmap(module, row.bitmap_id + 1, row.window);
        }
    }
}

// One mouse area of a gauge.
struct AreaRow {
    frame::AreaKind kind;
    frame::Box box;
    std::int32_t cursor;
    std::uint32_t tooltip_id;
    std::uint32_t click_mask;
    std::uint32_t key_event;
};

// Everything but where the record lies: a callback compares as present or not.
inline void expect_same_area(const host::MouseArea& area, const host::MouseArea& expected)
{
    EXPECT_EQ(area.kind, expected.kind);
    EXPECT_EQ(area.box.x, expected.box.x);
    EXPECT_EQ(area.box.y, expected.box.y);
    EXPECT_EQ(area.box.width, expected.box.width);
    EXPECT_EQ(area.box.height, expected.box.height);
    EXPECT_EQ(area.cursor, expected.cursor);
    EXPECT_EQ(area.tooltip_id, expected.tooltip_id);
    EXPECT_EQ(area.click_mask, expected.click_mask);
    EXPECT_EQ(area.key_event, expected.key_event);
    EXPECT_EQ(area.function != 0, expected.function != 0);
    EXPECT_EQ(area.last_word, expected.last_word);
}

// The areas in their order, none with a callback of its own.
inline void expect_mouse_areas(const host::GaugeDescription& gauge, const std::vector<AreaRow>& rows)
{
    ASSERT_EQ(gauge.mouse_areas.size(), rows.size()) << gauge.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AreaRow& row = rows[i];
        SCOPED_TRACE(gauge.name + " mouse area " + std::to_string(i + 1));
        expect_same_area(gauge.mouse_areas[i], {.address = 0,
                                                .kind = row.kind,
                                                .box = row.box,
                                                .cursor = row.cursor,
                                                .tooltip_id = row.tooltip_id,
                                                .click_mask = row.click_mask,
                                                .key_event = row.key_event,
                                                .function = 0,
                                                .last_word = 0});
    }
}

// Rows of mouse areas that every gauge has.
inline AreaRow gauge_parent(std::uint32_t tooltip)
{
    return {frame::AreaKind::parent, {0, 0, 0, 0}, frame::cursor_none, tooltip, 0, 0};
}
inline AreaRow end_of_parent()
{
    return {frame::AreaKind::end_of_parent, {0, 0, 0, 0}, frame::cursor_none, 0, 0, 0};
}
inline AreaRow end_of_list()
{
    return {frame::AreaKind::end_of_list, {0, 0, 0, 0}, frame::cursor_none, 0, 0, 0};
}

// One layer of a gauge whose elements all stand at the gauge's root, from
// the bottom up.
struct Layer {
    frame::ElementKind kind;
    std::uint32_t bitmap_id;
    int x, y;
    std::uint32_t image_flags;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> failures;  // key, action
};

inline void expect_layers(const host::GaugeDescription& gauge, std::uint32_t default_width_mm,
                          const std::vector<Layer>& layers)
{
    EXPECT_EQ(gauge.version, 800u);
    EXPECT_EQ(gauge.default_width_mm, default_width_mm);
    EXPECT_EQ(gauge.service, 0u);
    ASSERT_EQ(gauge.elements.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const host::Element& element = gauge.elements[i].element;
        const Layer& layer = layers[i];
        EXPECT_EQ(gauge.elements[i].depth, static_cast<int>(i)) << i;
        EXPECT_EQ(element.kind, layer.kind) << i;
        EXPECT_EQ(element.bitmap_id, layer.bitmap_id) << i;
        EXPECT_EQ(element.position.x, layer.x) << i;
        EXPECT_EQ(element.position.y, layer.y) << i;
        EXPECT_EQ(element.image_flags, layer.image_flags) << i;
        ASSERT_EQ(element.failures.size(), layer.failures.size()) << i;
        for (std::size_t f = 0; f < layer.failures.size(); ++f) {
            EXPECT_EQ(element.failures[f].key, layer.failures[f].first) << i;
            EXPECT_EQ(element.failures[f].action, layer.failures[f].second) << i;
        }
        if (element.kind == frame::ElementKind::icon) {
            EXPECT_EQ(element.as<host::IconFields>().scale, 1.0);
            EXPECT_EQ(element.as<host::IconFields>().image_count, 1u);
        }
    }
}

// Where a needle's bitmap turns about: its pivot.
struct PivotRow {
    const char* gauge;
    std::size_t element;
    int x, y;
};

inline void expect_pivots(const host::Module& module, std::initializer_list<PivotRow> rows)
{
    for (const PivotRow& row : rows) {
        const host::Element& needle = module.gauge(row.gauge)->elements[row.element].element;
        EXPECT_EQ(needle.pivot.x, row.x) << row.gauge;
        EXPECT_EQ(needle.pivot.y, row.y) << row.gauge;
    }
}

// The click masks of the instruments' areas: a click, and a click that
// repeats while the button is held.
constexpr std::uint32_t click_mask = 0x20000000;
constexpr std::uint32_t repeating_mask = 0x20200000;

// The mouse actions of the click tables: a click, and the repeat while held.
constexpr std::uint32_t click = frame::mouse_left_click;
constexpr std::uint32_t held = frame::mouse_left_repeat;

// A click on a gauge and the key events it sends, each with value 0.
struct ClickCase {
    const char* name;
    const char* gauge;
    int x, y;
    std::uint32_t action;
    std::vector<std::uint32_t> events;
};

inline void PrintTo(const ClickCase& row, std::ostream* out)
{
    *out << row.name;
}

inline std::vector<host::KeyEvent> key_events(const std::vector<std::uint32_t>& events)
{
    std::vector<host::KeyEvent> sent;
    for (std::uint32_t event : events) sent.push_back({event, 0});
    return sent;
}

// A needle aims at the face point of its table for the value it shows.
inline void expect_aims_at(const host::NeedleShows& needle, double x, double y)
{
    ASSERT_TRUE(needle.aim);
    EXPECT_NEAR(needle.aim->x, x, 1e-9);
    EXPECT_NEAR(needle.aim->y, y, 1e-9);
}

// One needle of a gauge at a value of its token, and the face point it aims at.
struct AimCase {
    const char* name;
    const char* gauge;
    std::size_t needle;  // in drawing order
    std::uint32_t token;
    double value;
    int x, y;
};

inline void PrintTo(const AimCase& row, std::ostream* out)
{
    *out << row.name;
}

// Between two table points a needle turns clockwise, from the first, by the
// fraction of the way from the first point's value to the second's.
inline void expect_turned_between(double heading, double from, double to, double fraction)
{
    const double sweep = std::fmod(to - from + 360.0, 360.0);
    EXPECT_NEAR(heading, std::fmod(from + fraction * sweep, 360.0), 1e-9);
}

// How bright a painted pixel is, 0..255: the brightest of its channels.
inline std::uint32_t brightness(std::uint32_t rgb)
{
    return std::max({rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF});
}

// A mark drawn at a point of the gauge's picture (one four times the
// gauge's size, so that a mark's edge does not blur it), or none there.
inline void expect_painted_mark(const host::PlacedGauge& gauge, double x, double y, bool mark)
{
    constexpr int scale = 4;
    host::Renderer renderer;
    const host::Picture picture = renderer.render(gauge, renderer.gauge_size(gauge).width * scale);
    const std::uint32_t there =
        brightness(picture.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)) & 0xFFFFFF);
    if (mark) {
        EXPECT_GE(there, 150u) << gauge.name();
    } else {
        EXPECT_LE(there, 80u) << gauge.name();
    }
}

// A pixel of a painted bitmap at a point given from a centre, in a direction
// clockwise from straight up.
inline std::uint32_t bitmap_pixel(const host::Bitmap& bitmap, frame::Point centre, double direction, double radius)
{
    const double radians = direction * 3.14159265358979323846 / 180.0;
    const int x = static_cast<int>(std::floor(centre.x + radius * std::sin(radians)));
    const int y = static_cast<int>(std::floor(centre.y - radius * std::cos(radians)));
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return 0;
    return bitmap.pixels[std::size_t(y) * bitmap.width + x];
}

// Brimsett on the host stand-in, and the ways the suites drive its gauges.
class BrimsettTest : public HostTest {
protected:
    // One frame after setting a host value.
    void frame_with(std::uint32_t token, double value)
    {
        host.variables().set(token, value);
        host.run_frame();
    }

    // A gauge placed anew, after one frame at the values set so far.
    host::PlacedGauge& shown(const char* gauge_name)
    {
        host::PlacedGauge& gauge = host.place(brimsett, gauge_name);
        host.run_frame();
        return gauge;
    }

    static const host::NeedleShows& needle(const host::PlacedGauge& gauge, std::size_t nth = 0)
    {
        return std::get<host::NeedleShows>(gauge.element(frame::ElementKind::needle, nth)->shows);
    }

    void expect_aim(const AimCase& c)
    {
        host.variables().set(c.token, c.value);
        expect_aims_at(needle(shown(c.gauge), c.needle), c.x, c.y);
    }

    // A click on a gauge placed anew sends the case's events and no others.
    void expect_click(const ClickCase& c)
    {
        host.mouse(host.place(brimsett, c.gauge), c.x, c.y, c.action);
        EXPECT_EQ(host.services().key_events(), key_events(c.events));
    }

    // A gauge that answers at a point with its tooltip only: no child areas, no click.
    void expect_tooltip_only(host::PlacedGauge& gauge, int x, int y, std::uint32_t tooltip)
    {
        EXPECT_EQ(gauge.mouse().tooltip_at(x, y), tooltip);
        EXPECT_TRUE(gauge.mouse().children().empty());
        EXPECT_EQ(host.mouse(gauge, x, y).area, nullptr);
    }

    const host::Module& brimsett = load("Brimsett");
};

}  // namespace instrument_checks
