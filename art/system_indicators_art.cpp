// The fuel, electrical, suction and warning indicators' bitmaps. Every
// scale is painted from its needle's table: a mark for a printed value sits
// where the host points the needle for that value.

#include "art/instrument_drawing.h"

#include "engine/engine.h"

#include <cmath>
#include <string>

namespace art {
namespace {

bool same_point(const frame::NonlinearityEntry& a, const frame::NonlinearityEntry& b)
{
    return a.point.x == b.point.x && a.point.y == b.point.y;
}

// --- Fuel_Quantity --------------------------------------------------------------

constexpr Spot fuel_face_centre = {140, 140};

struct TankDial {
    Dial dial;
    double gallons;  // the tank's capacity
    const char* name;
    Spot name_at;
};

const TankDial tank_dials[] = {
    {Dial(centre_tank_needle_position, centre_tank_table), centre_tank_gallons, "CENTER", {200, 237}},
    {Dial(rear_tank_needle_position, rear_tank_table), rear_tank_gallons, "REAR", {140, 129}},
    {Dial(front_tank_needle_position, front_tank_table), front_tank_gallons, "FRONT", {80, 237}},
};

// A scale line from empty clockwise to full, a long mark at every point of
// the tank's table (a stop once) with its gallons, F at full; a red mark at
// empty. A point that lies anticlockwise of the marks before it (the needle
// reaches it the long way round) gets its number outside the scale, just
// anticlockwise of its mark's outer end: the ring of numbers inside reads
// in order, and the needle, which ends inside the marks, does not hide it.
void paint_tank_dial(cairo_t* cr, const TankDial& tank)
{
    const std::span<const frame::NonlinearityEntry> table = tank.dial.table;
    const double empty = tank.dial.heading(0) * pi / 180 - pi / 2;
    double full = tank.dial.heading(full_tank) * pi / 180 - pi / 2;
    if (full < empty) full += 2 * pi;
    cairo_new_path(cr);
    cairo_arc(cr, tank.dial.centre.x, tank.dial.centre.y, 42, empty, full);
    set_colour(cr, 0x8A8A8E);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    double last_in_order = tank.dial.heading(0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const frame::NonlinearityEntry& entry = table[i];
        if (i > 0 && same_point(entry, table[i - 1])) continue;
        if (entry.value < 0) continue;
        set_colour(cr, entry.value == 0 ? red_line : marking_colour);
        dial_tick(cr, tank.dial, entry.value, 42, 53, 2.5);
        if (entry.value == 0) continue;
        const long gallons = std::lround(entry.value / full_tank * tank.gallons);
        set_colour(cr, marking_colour);
        const std::string text = entry.value == full_tank ? "F" : std::to_string(gallons);
        const double heading = tank.dial.heading(entry.value);
        if (std::fmod(heading - last_in_order + 360.0, 360.0) > 180.0) {
            const Spot at = polar(tank.dial.centre, heading - 9, 57);
            centred_text(cr, text, at.x, at.y, 8, true);
            continue;
        }
        last_in_order = heading;
        dial_number(cr, tank.dial, entry.value, 31, text, 9);
    }
    face_label(cr, tank.name, tank.name_at.x, tank.name_at.y, 9);
}

void paint_fuel_quantity_face(cairo_t* cr, int, int)
{
    dial_face(cr, fuel_face_centre, 130);
    for (const TankDial& tank : tank_dials) paint_tank_dial(cr, tank);
    face_label(cr, "FUEL", 52, 92, 12);
    face_label(cr, "US GAL", 52, 106, 9);
}

void paint_fuel_quantity_needle(cairo_t* cr, int, int)
{
    const Spot pivot = spot(tank_needle_pivot);
    pointer(cr, pivot, 6, 71, 3, needle_colour);
    hub(cr, pivot, 6);
}

void paint_fuel_quantity_bezel(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, fuel_face_centre, 139, 127);
}

// --- Ammeter and Voltmeter ------------------------------------------------------
// A scale across the top of a 200-pixel face; a cover hides the lower half
// with the needle's pivot.

constexpr Spot small_face_centre = {100, 100};
constexpr double small_face_radius = 92;
constexpr double small_bezel_radius = 99;
constexpr double small_glass_radius = 90;
constexpr double cover_top = 112;

const Dial ammeter(ammeter_needle_position, ammeter_table);
const Dial voltmeter(voltmeter_needle_position, voltmeter_table);

void paint_ammeter_face(cairo_t* cr, int, int)
{
    dial_face(cr, small_face_centre, small_face_radius);
    set_colour(cr, marking_colour);
    for (int amperes = -35; amperes <= 35; amperes += 5) {
        const bool numbered = amperes % 25 == 0;
        dial_tick(cr, ammeter, amperes, numbered ? 68 : 74, 82, numbered ? 3 : 1.5);
    }
    dial_number(cr, ammeter, -25, 58, "-25", 12);
    dial_number(cr, ammeter, 0, 58, "0", 12);
    dial_number(cr, ammeter, 25, 58, "+25", 12);
    face_label(cr, "AMPS", 100, 36, 10);
}

void paint_voltmeter_face(cairo_t* cr, int, int)
{
    dial_face(cr, small_face_centre, small_face_radius);
    dial_band(cr, voltmeter, 26, 29, 77, 82, green_band);
    set_colour(cr, marking_colour);
    for (int volts = 0; volts <= 30; volts += 2) {
        const bool numbered = volts % 10 == 0;
        dial_tick(cr, voltmeter, volts, numbered ? 68 : 74, 82, numbered ? 3 : 1.5);
    }
    for (int volts = 0; volts <= 30; volts += 10) {
        dial_number(cr, voltmeter, volts, 58, std::to_string(volts), 12);
    }
    face_label(cr, "VOLTS DC", 100, 36, 10);
}

void paint_electrical_needle(cairo_t* cr, int, int)
{
    pointer(cr, spot(electrical_needle_pivot), 0, 69, 2, needle_colour);
}

void paint_electrical_cover(cairo_t* cr, int width, int height, std::string_view name)
{
    instrument_case(cr, width, height, small_face_centre, small_bezel_radius, small_glass_radius);
    cairo_save(cr);
    cairo_arc(cr, small_face_centre.x, small_face_centre.y, small_glass_radius, 0, 2 * pi);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cover_top, width, height - cover_top);
    set_linear_gradient(cr, {0, cover_top}, {0, double(height)}, {{0, {0.23, 0.23, 0.24}}, {1, {0.12, 0.12, 0.13}}});
    cairo_fill(cr);
    cairo_move_to(cr, 0, cover_top);
    cairo_line_to(cr, width, cover_top);
    set_colour(cr, 0x0E0E10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    face_label(cr, name, 100, 160, 12);
}

void paint_ammeter_cover(cairo_t* cr, int width, int height)
{
    paint_electrical_cover(cr, width, height, "AMMETER");
}

void paint_voltmeter_cover(cairo_t* cr, int width, int height)
{
    paint_electrical_cover(cr, width, height, "VOLTMETER");
}

// --- Suction_Indicator ----------------------------------------------------------

constexpr Spot suction_face_centre = spot(suction_needle_position);

const Dial suction_dial(suction_needle_position, suction_table);

void paint_suction_face(cairo_t* cr, int, int)
{
    dial_face(cr, suction_face_centre, 69);
    dial_band(cr, suction_dial, 4.5, 5.5, 53, 59, green_band);
    set_colour(cr, marking_colour);
    for (int tenths = 0; tenths <= 100; tenths += 5) {
        const bool numbered = tenths % 20 == 0;
        dial_tick(cr, suction_dial, tenths / 10.0, numbered ? 47 : tenths % 10 == 0 ? 51 : 55, 60,
                  numbered ? 2.5 : 1.2);
    }
    for (int units = 0; units <= 10; units += 2) {
        dial_number(cr, suction_dial, units, 37, std::to_string(units), 11);
    }
    face_label(cr, "SUCTION", 75, 122, 7);
    face_label(cr, "IN. HG", 75, 104, 7);
}

void paint_suction_needle(cairo_t* cr, int, int)
{
    const Spot pivot = spot(suction_needle_pivot);
    pointer(cr, pivot, 14, 88, 3, needle_colour);
    hub(cr, pivot, 6);
}

void paint_suction_bezel(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, suction_face_centre, 74, 67);
}

// --- Lamps ----------------------------------------------------------------------

// A round lens in a dark ring; lit, it glows from the centre.
void lamp(cairo_t* cr, int width, std::uint32_t lens, std::uint32_t glow)
{
    const double centre = width / 2.0;
    cairo_arc(cr, centre, centre, centre - 0.5, 0, 2 * pi);
    set_colour(cr, 0x48484C);
    cairo_fill(cr);
    const double lens_radius = centre - 2.5;
    cairo_arc(cr, centre, centre, lens_radius, 0, 2 * pi);
    set_radial_gradient(cr, {centre - 1, centre - 1}, 0.5, {centre, centre}, lens_radius,
                        {{0, rgb(glow)}, {1, rgb(lens)}});
    cairo_fill(cr);
}

void paint_low_fuel_lamp_dark(cairo_t* cr, int width, int)
{
    lamp(cr, width, 0x4A3208, 0x6E4C14);
}

void paint_low_fuel_lamp_lit(cairo_t* cr, int width, int)
{
    lamp(cr, width, 0xE08A00, 0xFFF0B0);
}

void paint_stall_lamp_dark(cairo_t* cr, int width, int)
{
    lamp(cr, width, 0x4A0E0E, 0x6E1C1C);
}

void paint_stall_lamp_lit(cairo_t* cr, int width, int)
{
    lamp(cr, width, 0xE01818, 0xFFC8C8);
}

}  // namespace

std::vector<Artwork> system_indicators_artwork()
{
    return {
        {bitmap::ammeter_face, 200, 200, paint_ammeter_face},
        {bitmap::ammeter_needle, 70, 4, paint_electrical_needle},
        {bitmap::ammeter_cover, 200, 200, paint_ammeter_cover},
        {bitmap::fuel_quantity_face, 280, 280, paint_fuel_quantity_face},
        {bitmap::fuel_quantity_needle, 74, 14, paint_fuel_quantity_needle},
        {bitmap::fuel_quantity_bezel, 280, 280, paint_fuel_quantity_bezel},
        {bitmap::suction_face, 150, 150, paint_suction_face},
        {bitmap::suction_needle, 90, 18, paint_suction_needle},
        {bitmap::suction_bezel, 150, 150, paint_suction_bezel},
        {bitmap::voltmeter_face, 200, 200, paint_voltmeter_face},
        {bitmap::voltmeter_needle, 70, 4, paint_electrical_needle},
        {bitmap::voltmeter_cover, 200, 200, paint_voltmeter_cover},
        {bitmap::low_fuel_lamp_dark, 15, 15, paint_low_fuel_lamp_dark},
        {bitmap::low_fuel_lamp_lit, 15, 15, paint_low_fuel_lamp_lit},
        {bitmap::stall_lamp_dark, 19, 19, paint_stall_lamp_dark},
        {bitmap::stall_lamp_lit, 19, 19, paint_stall_lamp_lit},
    };
}

}  // namespace art
