// The airspeed indicators' bitmaps. Dial marks and numbers are placed from the gauges' own
// nonlinearity tables: each entry gets a long mark in the direction in which
// the host points the needle for that entry's value, and the long marks reach
// across the circle that the needle's tip sweeps.

#include "art/artwork.h"

#include "instruments/instruments.h"
#include "instruments/bitmaps.h"

#include <cmath>
#include <span>
#include <string>

namespace art {
namespace {

// Face geometry, in pixels from the needle's position.
constexpr double centre_x = airspeed_needle_position.x;
constexpr double centre_y = airspeed_needle_position.y;
constexpr double face_radius = 130;
constexpr double mark_outer = 120;
constexpr double long_mark_inner = 94;  // the needle's tip (103 px from its pivot) lies on the long marks
constexpr double short_mark_inner = 107;
constexpr double number_radius = 79;
constexpr double glass_radius = 127;
constexpr double bezel_radius = 139;

// The needle bitmap: pointing right from its pivot.
constexpr double needle_pivot_x = 15;
constexpr double needle_pivot_y = 11;
constexpr double needle_tip_x = 118;

constexpr std::uint32_t face_colour = 0x1C1C1E;
constexpr std::uint32_t marking_colour = 0xF2F2F2;

// Coloured arcs, in knots on both dials: flaps, normal, caution, never exceed.
struct SpeedArc {
    double from_knots;
    double to_knots;
    double inner;
    double outer;
    std::uint32_t colour;
};
constexpr SpeedArc speed_arcs[] = {
    {.from_knots = 40, .to_knots = 85, .inner = 101, .outer = 106, .colour = 0xEDEDED},
    {.from_knots = 48, .to_knots = 129, .inner = 107, .outer = 115, .colour = 0x1FA83A},
    {.from_knots = 129, .to_knots = 163, .inner = 107, .outer = 115, .colour = 0xE8C51A},
};
constexpr double never_exceed_knots = 163;

struct Dial {
    std::span<const frame::NonlinearityEntry> table;
    double knots_per_unit;  // 1 on the knots dial
    const char* unit;
};

constexpr Dial knots_dial = {.table = airspeed_knots_dial, .knots_per_unit = 1, .unit = "KNOTS"};
constexpr Dial mph_dial = {.table = airspeed_mph_dial, .knots_per_unit = airspeed_knots_per_mph, .unit = "MPH"};

double heading(const Dial& dial, double knots)
{
    return dial_heading(dial.table.data(), dial.table.size(), centre_x, centre_y, knots);
}

// A point at a radius in a direction clockwise from straight up.
Spot at(double heading_degrees, double radius)
{
    return polar({centre_x, centre_y}, heading_degrees, radius);
}

void radial_line(cairo_t* cr, double heading_degrees, double inner, double outer, double width)
{
    const Spot from = at(heading_degrees, inner);
    const Spot to = at(heading_degrees, outer);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void speed_arc(cairo_t* cr, const Dial& dial, const SpeedArc& arc)
{
    constexpr double step = 0.25;
    for (double knots = arc.from_knots; knots <= arc.to_knots; knots += step) {
        const Spot point = at(heading(dial, knots), arc.outer);
        knots == arc.from_knots ? cairo_move_to(cr, point.x, point.y) : cairo_line_to(cr, point.x, point.y);
    }
    for (double knots = arc.to_knots; knots >= arc.from_knots; knots -= step) {
        const Spot point = at(heading(dial, knots), arc.inner);
        cairo_line_to(cr, point.x, point.y);
    }
    cairo_close_path(cr);
    set_colour(cr, arc.colour);
    cairo_fill(cr);
}

void paint_dial(cairo_t* cr, const Dial& dial)
{
    cairo_arc(cr, centre_x, centre_y, face_radius, 0, 2 * pi);
    cairo_pattern_t* shade = cairo_pattern_create_radial(centre_x, centre_y - 40, 10, centre_x, centre_y, face_radius);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.16, 0.16, 0.17);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.09, 0.09, 0.10);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    for (const SpeedArc& arc : speed_arcs) speed_arc(cr, dial, arc);
    set_colour(cr, 0xD81E1E);
    radial_line(cr, heading(dial, never_exceed_knots), 101, mark_outer, 3.5);

    // Short marks every 10 units from the first printed mark to the stop.
    set_colour(cr, marking_colour);
    const double first_units = dial.table[1].value / dial.knots_per_unit;
    const double last_units = dial.table.back().value / dial.knots_per_unit;
    for (double units = std::round(first_units); units <= last_units; units += 10) {
        radial_line(cr, heading(dial, units * dial.knots_per_unit), short_mark_inner, mark_outer, 1.5);
    }

    // Long marks and numbers at the table's entries; a stop is marked once.
    for (std::size_t i = 0; i < dial.table.size(); ++i) {
        const frame::NonlinearityEntry& entry = dial.table[i];
        if (i > 0 && entry.point.x == dial.table[i - 1].point.x && entry.point.y == dial.table[i - 1].point.y) continue;
        const double direction = heading(dial, entry.value);
        set_colour(cr, marking_colour);
        radial_line(cr, direction, long_mark_inner, mark_outer, 3);
        if (entry.value == 0) continue;
        const Spot number = at(direction, number_radius);
        const int units = static_cast<int>(std::lround(entry.value / dial.knots_per_unit));
        centred_text(cr, std::to_string(units), number.x, number.y, 17, true);
    }

    set_colour(cr, 0xBDBDBD);
    centred_text(cr, dial.unit, centre_x, centre_y - 38, 12, true);
    centred_text(cr, "AIRSPEED", centre_x, centre_y + 42, 11, false);
}

void paint_knots_face(cairo_t* cr, int, int)
{
    paint_dial(cr, knots_dial);
}

void paint_mph_face(cairo_t* cr, int, int)
{
    paint_dial(cr, mph_dial);
}

// A white pointer from a counterweight tail to a sharp tip, on a dark hub.
void paint_airspeed_needle(cairo_t* cr, int, int)
{
    const double y = needle_pivot_y;
    cairo_move_to(cr, 1, y - 3);
    cairo_line_to(cr, needle_pivot_x, y - 3.5);
    cairo_line_to(cr, needle_tip_x - 20, y - 2);
    cairo_line_to(cr, needle_tip_x, y);
    cairo_line_to(cr, needle_tip_x - 20, y + 2);
    cairo_line_to(cr, needle_pivot_x, y + 3.5);
    cairo_line_to(cr, 1, y + 3);
    cairo_close_path(cr);
    set_colour(cr, 0xF4F4F4);
    cairo_fill(cr);

    cairo_arc(cr, needle_pivot_x, y, 7, 0, 2 * pi);
    set_colour(cr, 0x3A3A3C);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x8C8C90);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A square case with four screws and a round bezel; the glass inside the
// bezel stays black so the face and needle show through.
void paint_airspeed_cover(cairo_t* cr, int width, int height)
{
    rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, 16);
    cairo_arc_negative(cr, centre_x, centre_y, bezel_radius, 2 * pi, 0);
    set_colour(cr, 0x2A2A2C);
    cairo_fill(cr);

    for (double x : {18.0, width - 18.0}) {
        for (double y : {18.0, height - 18.0}) {
            cairo_arc(cr, x, y, 7, 0, 2 * pi);
            set_colour(cr, 0x5E5E62);
            cairo_fill(cr);
            cairo_move_to(cr, x - 5, y - 5);
            cairo_line_to(cr, x + 5, y + 5);
            set_colour(cr, 0x222224);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }

    cairo_arc(cr, centre_x, centre_y, bezel_radius, 0, 2 * pi);
    cairo_arc_negative(cr, centre_x, centre_y, glass_radius, 2 * pi, 0);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.55, 0.55, 0.58);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.14, 0.14, 0.15);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    cairo_arc(cr, centre_x, centre_y, glass_radius + 0.5, 0, 2 * pi);
    set_colour(cr, 0x0E0E10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace

std::vector<Artwork> airspeed_artwork()
{
    return {
        {bitmap::airspeed_mph_face, 280, 280, paint_mph_face},
        {bitmap::airspeed_needle, 120, 22, paint_airspeed_needle},
        {bitmap::airspeed_cover, 280, 280, paint_airspeed_cover},
        {bitmap::airspeed_kts_face, 280, 280, paint_knots_face},
    };
}

}  // namespace art
