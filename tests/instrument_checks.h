#pragma once

// What the flight instruments' suites check the same way: each gauge's
// header, element tree and mouse areas against rows written out as the
// gauge is built, directions on the screen, and the painted bitmaps.

#include "host/bitmaps.h"
#include "tests/host_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
            EXPECT_EQ(binding.zero, 0u);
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

inline void expect_mouse_areas(const host::GaugeDescription& gauge, const std::vector<AreaRow>& rows)
{
    ASSERT_EQ(gauge.mouse_areas.size(), rows.size()) << gauge.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AreaRow& row = rows[i];
        const host::MouseArea& area = gauge.mouse_areas[i];
        SCOPED_TRACE(gauge.name + " mouse area " + std::to_string(i + 1));
        EXPECT_EQ(area.kind, row.kind);
        EXPECT_EQ(area.box.x, row.box.x);
        EXPECT_EQ(area.box.y, row.box.y);
        EXPECT_EQ(area.box.width, row.box.width);
        EXPECT_EQ(area.box.height, row.box.height);
        EXPECT_EQ(area.cursor, row.cursor);
        EXPECT_EQ(area.tooltip_id, row.tooltip_id);
        EXPECT_EQ(area.click_mask, row.click_mask);
        EXPECT_EQ(area.key_event, row.key_event);
        EXPECT_EQ(area.function, 0u);
        EXPECT_EQ(area.last_word, 0u);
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

// The click masks of the instruments' areas: a click, and a click that
// repeats while the button is held.
constexpr std::uint32_t click_mask = 0x20000000;
constexpr std::uint32_t repeating_mask = 0x20200000;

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

// How bright a painted pixel is, 0..255: the brightest of its channels.
inline std::uint32_t brightness(std::uint32_t rgb)
{
    return std::max({rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF});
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

}  // namespace instrument_checks
