// The airspeed indicators' bitmaps. Dial marks and numbers are placed from the gauges' own
// nonlinearity tables: each entry gets a long mark in the direction in which
// the host points the needle for that entry's value, and the long marks reach
// across the circle that the needle's tip sweeps.

#include "art/instrument_drawing.h"

#include "instruments/bitmaps.h"
#include "instruments/instruments.h"

#include <cmath>
#include <span>
#include <string>

namespace art {
namespace {

// Face geometry, in pixels from the needle's position.
constexpr Spot centre = spot(airspeed_needle_position);
constexpr double face_radius = 130;
constexpr double mark_outer = 120;
constexpr double long_mark_inner = 94;  // the needle's tip (103 px from its pivot) lies on the long marks
constexpr double short_mark_inner = 107;
constexpr double number_radius = 79;
constexpr double glass_radius = 127;
constexpr double bezel_radius = 139;

// The needle bitmap: pointing right from its pivot.
constexpr Spot needle_pivot = spot(airspeed_needle_pivot);
constexpr double needle_tip_x = 118;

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
    {.from_knots = 48, .to_knots = 129, .inner = 107, .outer = 115, .colour = green_band},
    {.from_knots = 129, .to_knots = 163, .inner = 107, .outer = 115, .colour = yellow_band},
};
constexpr double never_exceed_knots = 163;

struct SpeedDial {
    Dial scale;             // in knots
    double knots_per_unit;  // 1 on the knots dial
    const char* unit;
};

const SpeedDial knots_dial = {
    .scale = Dial(airspeed_needle_position, airspeed_knots_dial),
    .knots_per_unit = 1,
    .unit = "KNOTS",
};
const SpeedDial mph_dial = {
    .scale = Dial(airspeed_needle_position, airspeed_mph_dial),
    .knots_per_unit = airspeed_knots_per_mph,
    .unit = "MPH",
};

void paint_dial(cairo_t* cr, const SpeedDial& dial)
{
    dial_face(cr, centre, face_radius);

    for (const SpeedArc& arc : speed_arcs) {
        dial_band(cr, dial.scale, arc.from_knots, arc.to_knots, arc.inner, arc.outer, arc.colour);
    }
    set_colour(cr, red_line);
    dial_tick(cr, dial.scale, never_exceed_knots, 101, mark_outer, 3.5);

    // Short marks every 10 units from the first printed mark to the stop.
    const std::span<const frame::NonlinearityEntry> table = dial.scale.table;
    set_colour(cr, marking_colour);
    const double first_units = table[1].value / dial.knots_per_unit;
    const double last_units = table.back().value / dial.knots_per_unit;
    for (double units = std::round(first_units); units <= last_units; units += 10) {
        dial_tick(cr, dial.scale, units * dial.knots_per_unit, short_mark_inner, mark_outer, 1.5);
    }

    // Long marks and numbers at the table's entries; a stop is marked once.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const frame::NonlinearityEntry& entry = table[i];
        if (i > 0 && entry.point.x == table[i - 1].point.x && entry.point.y == table[i - 1].point.y) continue;
        set_colour(cr, marking_colour);
        dial_tick(cr, dial.scale, entry.value, long_mark_inner, mark_outer, 3);
        if (entry.value == 0) continue;
        const int units = static_cast<int>(std::lround(entry.value / dial.knots_per_unit));
        dial_number(cr, dial.scale, entry.value, number_radius, std::to_string(units), 17);
    }

    // Up and left of the pivot, in the sector of the fastest speeds: at rest
    // the needle stands straight up and in cruise it points down.
    set_colour(cr, label_colour);
    centred_text(cr, "AIRSPEED", centre.x - 43, centre.y - 30, 11, false);
    centred_text(cr, dial.unit, centre.x - 43, centre.y - 15, 12, true);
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
    pointer(cr, needle_pivot, 1, needle_tip_x, 3.5, needle_colour);
    hub(cr, needle_pivot, 7);
}

// The glass inside the bezel stays black so the face and needle show through.
void paint_airspeed_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, centre, bezel_radius, glass_radius);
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
