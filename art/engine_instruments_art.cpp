// The engine instruments' bitmaps. Every scale is painted from its needle's
// table: a mark for a printed value sits where the host points the needle
// for that value in the host's units.

#include "art/instrument_drawing.h"

#include "engine/engine.h"

#include <cmath>
#include <string>

namespace art {
namespace {

constexpr Spot big_face_centre = {140, 140};
constexpr double big_face_radius = 130;
constexpr double big_bezel_radius = 139;
constexpr double big_glass_radius = 127;

void big_case(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, big_face_centre, big_bezel_radius, big_glass_radius);
}

// --- Tachometer ---------------------------------------------------------------

const Dial tachometer(tachometer_needle_position, tachometer_table);

// The disk's window as the face sees it, and the part of the window that
// lies on the disk (the window bitmap's lit area), in window pixels.
constexpr frame::Point disk_window = tachometer_disk_window_position;
constexpr double disk_window_left = 4, disk_window_top = 8, disk_window_width = 27, disk_window_height = 39;
constexpr double disk_digit_radius = 21;

// Hundreds of rpm all the way round: the needle turns once per 1000 rpm.
void paint_tachometer_face(cairo_t* cr, int, int)
{
    dial_face(cr, big_face_centre, big_face_radius);
    set_colour(cr, marking_colour);
    for (int rpm = 0; rpm < 1000; rpm += 20) {
        const bool hundred = rpm % 100 == 0;
        dial_tick(cr, tachometer, rpm, hundred ? 102 : 112, 122, hundred ? 3 : 1.5);
    }
    for (int hundreds = 0; hundreds < 10; ++hundreds) {
        dial_number(cr, tachometer, hundreds * 100, 86, std::to_string(hundreds), 20);
    }
    face_label(cr, "RPM", 140, 96, 13);
    face_label(cr, "x 100", 140, 186, 11);

    // The recess in which the thousands disk shows.
    rounded_rectangle(cr, disk_window.x + disk_window_left - 2, disk_window.y + disk_window_top - 2,
                      disk_window_width + 4, disk_window_height + 4, 3);
    set_colour(cr, 0x0B0B0C);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x6A6A6E);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    face_label(cr, "x 1000", disk_window.x + disk_window_left + disk_window_width / 2,
          disk_window.y + disk_window_top + disk_window_height + 10, 8);
}

// The thousands 0 to 3 a quarter turn apart, each upright when the disk has
// turned it to the right, where the window is.
void paint_tachometer_disk(cairo_t* cr, int width, int height)
{
    const double centre_x = width / 2.0, centre_y = height / 2.0;
    cairo_arc(cr, centre_x, centre_y, width / 2.0 - 0.5, 0, 2 * pi);
    set_colour(cr, 0x1E1E20);
    cairo_fill(cr);
    set_colour(cr, marking_colour);
    for (int thousands = 0; thousands < 4; ++thousands) {
        cairo_save(cr);
        cairo_translate(cr, centre_x, centre_y);
        cairo_rotate(cr, -thousands * pi / 2);
        centred_text(cr, std::to_string(thousands), disk_digit_radius, 0, 22, true);
        cairo_restore(cr);
    }
}

void paint_tachometer_disk_window(cairo_t* cr, int, int)
{
    rounded_rectangle(cr, disk_window_left, disk_window_top, disk_window_width, disk_window_height, 2);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

// --- Needles (pointing right from their pivot) ---------------------------------

void paint_long_needle(cairo_t* cr, Spot pivot, double tail, double tip_x)
{
    pointer(cr, pivot, pivot.x - tail, tip_x, 4, needle_colour);
    hub(cr, pivot, 8.5);
}

void paint_tachometer_needle(cairo_t* cr, int, int)
{
    paint_long_needle(cr, spot(tachometer_needle_pivot), 30, 168);
}

void paint_manifold_pressure_needle(cairo_t* cr, int, int)
{
    paint_long_needle(cr, spot(manifold_pressure_needle_pivot), 30, 170);
}

// Only the needle's outer part, from beyond the small dials' scales to the
// arc: its pivot lies between the two small dials, which it would otherwise
// cross.
constexpr double oil_temperature_needle_start = 66;  // pixels off the pivot

void paint_oil_temperature_needle(cairo_t* cr, int, int)
{
    const Spot pivot = spot(oil_temperature_needle_pivot);
    tapered_pointer(cr, pivot.x + oil_temperature_needle_start, 173, pivot.y, 4, needle_colour);
}

void paint_pressure_needle(cairo_t* cr, int, int)
{
    const Spot pivot = spot(pressure_needle_pivot);
    pointer(cr, pivot, 2, 63, 3, needle_colour);
    hub(cr, pivot, 5.5);
}

// No tail: the needle starts at its pivot, under the bezel's boss.
void paint_cht_needle(cairo_t* cr, int, int)
{
    pointer(cr, spot(cht_needle_pivot), 0, 139, 2.5, needle_colour);
}

void paint_carb_temperature_needle(cairo_t* cr, int, int)
{
    pointer(cr, spot(carb_temperature_needle_pivot), 0, 127, 3.5, needle_colour);
}

void paint_big_bezel(cairo_t* cr, int width, int height)
{
    big_case(cr, width, height);
}

// --- Manifold_Pressure --------------------------------------------------------

const Dial manifold_pressure(manifold_pressure_needle_position, manifold_pressure_table);

double inches(double inches_of_mercury)
{
    return inches_of_mercury * psf_per_inch_of_mercury;
}

void paint_manifold_pressure_face(cairo_t* cr, int, int)
{
    dial_face(cr, big_face_centre, big_face_radius);
    dial_band(cr, manifold_pressure, inches(20), inches(30), 114, 121, green_band);
    set_colour(cr, marking_colour);
    for (int inch = 20; inch <= 100; ++inch) {
        const double inner = inch % 10 == 0 ? 102 : inch % 5 == 0 ? 108 : 114;
        dial_tick(cr, manifold_pressure, inches(inch), inner, 122, inch % 10 == 0 ? 3 : 1.5);
    }
    for (int inch = 20; inch <= 100; inch += 10) {
        dial_number(cr, manifold_pressure, inches(inch), 84, std::to_string(inch), 17);
    }
    // In the lower half, which the needle never points at; its tail stays above them.
    face_label(cr, "MANIFOLD", 140, 176, 12);
    face_label(cr, "PRESSURE", 140, 191, 12);
    face_label(cr, "IN. HG", 140, 205, 10);
}

// --- Oil_Temp_Press -----------------------------------------------------------

const Dial oil_temperature(oil_temperature_needle_position, oil_temperature_table);
const Dial oil_pressure(oil_pressure_needle_position, oil_pressure_table);
const Dial fuel_pressure(fuel_pressure_needle_position, fuel_pressure_table);

double psi(double pounds_per_square_inch)
{
    return pounds_per_square_inch * psf_per_psi;
}

void paint_small_scale(cairo_t* cr, const Dial& dial, int top_psi, int tick_psi, int long_psi, int number_psi)
{
    set_colour(cr, marking_colour);
    for (int value = 0; value <= top_psi; value += tick_psi) {
        const bool long_tick = value % long_psi == 0;
        dial_tick(cr, dial, psi(value), long_tick ? 46 : 51, 57, long_tick ? 2.5 : 1.2);
    }
    for (int value = 0; value <= top_psi; value += number_psi) {
        dial_number(cr, dial, psi(value), 37, std::to_string(value), 10);
    }
}

void paint_oil_face(cairo_t* cr, int, int)
{
    dial_face(cr, big_face_centre, big_face_radius);

    // Oil temperature across the top, 32 to 200 degrees Fahrenheit.
    dial_band(cr, oil_temperature, rankine_from_fahrenheit(100), rankine_from_fahrenheit(200), 115, 122, green_band);
    set_colour(cr, marking_colour);
    dial_tick(cr, oil_temperature, rankine_from_fahrenheit(32), 104, 124, 3);
    for (int fahrenheit = 40; fahrenheit <= 200; fahrenheit += 10) {
        const bool numbered = fahrenheit % 50 == 0;
        dial_tick(cr, oil_temperature, rankine_from_fahrenheit(fahrenheit), numbered ? 104 : 113, 124,
                  numbered ? 3 : 1.5);
    }
    for (int fahrenheit = 50; fahrenheit <= 200; fahrenheit += 50) {
        dial_number(cr, oil_temperature, rankine_from_fahrenheit(fahrenheit), 91, std::to_string(fahrenheit), 15);
    }
    dial_number(cr, oil_temperature, rankine_from_fahrenheit(32), 98, "32", 11);
    face_label(cr, "OIL \u00B0F", 141, 84, 12);

    // Oil pressure up the left of its pivot, fuel pressure up the right of its own.
    dial_band(cr, oil_pressure, psi(60), psi(90), 53, 57, green_band);
    paint_small_scale(cr, oil_pressure, 200, 10, 50, 100);
    dial_band(cr, fuel_pressure, psi(3), psi(20), 53, 57, green_band);
    paint_small_scale(cr, fuel_pressure, 25, 1, 5, 5);
    // Each small dial's name below its zero mark, clear of its scale and needle.
    face_label(cr, "OIL PSI", 106, 247, 8);
    face_label(cr, "FUEL PSI", 176, 247, 8);
}

// --- CHT_Indicator ------------------------------------------------------------

const Dial cht(cht_needle_position, cht_table);

void paint_cht_face(cairo_t* cr, int, int)
{
    dial_face(cr, big_face_centre, big_face_radius);
    dial_band(cr, cht, rankine_from_celsius(100), rankine_from_celsius(240), 124, 132, green_band);
    set_colour(cr, marking_colour);
    for (int celsius = 0; celsius <= 350; celsius += 25) {
        const bool numbered = celsius % 100 == 0;
        dial_tick(cr, cht, rankine_from_celsius(celsius), numbered ? 112 : 122, 134, numbered ? 3 : 1.5);
    }
    for (int celsius = 0; celsius <= 300; celsius += 100) {
        dial_number(cr, cht, rankine_from_celsius(celsius), 146, std::to_string(celsius), 14);
    }
    set_colour(cr, red_line);
    dial_tick(cr, cht, rankine_from_celsius(260), 112, 134, 3.5);
    // Either side of the pivot, below the needle's sweep from 0 to 350.
    face_label(cr, "CYL HEAD", 82, 218, 12);
    face_label(cr, "TEMP \u00B0C", 198, 218, 12);
}

// The bezel carries the boss over the needle's pivot.
void paint_cht_bezel(cairo_t* cr, int width, int height)
{
    big_case(cr, width, height);
    hub(cr, spot(cht_needle_position), 9);
}

// --- Carb_Temperature ---------------------------------------------------------

constexpr Spot carb_face_centre = {125, 125};
constexpr double carb_face_radius = 116;
constexpr double carb_bezel_radius = 124;
constexpr double carb_glass_radius = 113;
constexpr double carb_cover_left = 128;  // the cover hides the face from here rightwards

const Dial carb_temperature(carb_temperature_needle_position, carb_temperature_table);

void paint_carb_temperature_face(cairo_t* cr, int, int)
{
    dial_face(cr, carb_face_centre, carb_face_radius);
    dial_band(cr, carb_temperature, -15, 5, 110, 117, yellow_band);
    set_colour(cr, marking_colour);
    for (int celsius = -40; celsius <= 40; celsius += 5) {
        const bool numbered = celsius % 20 == 0;
        dial_tick(cr, carb_temperature, celsius, numbered ? 100 : celsius % 10 == 0 ? 106 : 111, 119,
                  numbered ? 3 : 1.5);
    }
    for (int celsius = -40; celsius <= 40; celsius += 20) {
        dial_number(cr, carb_temperature, celsius, 87, celsius > 0 ? "+" + std::to_string(celsius) : std::to_string(celsius),
                    13);
    }
}

// The right half under a plate that carries the needle's pivot boss.
void paint_carb_temperature_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, carb_face_centre, carb_bezel_radius, carb_glass_radius);
    cairo_save(cr);
    cairo_arc(cr, carb_face_centre.x, carb_face_centre.y, carb_glass_radius, 0, 2 * pi);
    cairo_clip(cr);
    cairo_rectangle(cr, carb_cover_left, 0, width, height);
    set_linear_gradient(cr, {carb_cover_left, 0}, {double(width), 0},
                        {{0, {0.22, 0.22, 0.23}}, {1, {0.13, 0.13, 0.14}}});
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, carb_cover_left, carb_face_centre.y - carb_glass_radius);
    cairo_line_to(cr, carb_cover_left, carb_face_centre.y + carb_glass_radius);
    set_colour(cr, 0x0E0E10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    const Spot pivot = spot(carb_temperature_needle_position);
    hub(cr, pivot, 10);
    face_label(cr, "CARB", pivot.x - 2, 70, 12);
    face_label(cr, "TEMP", pivot.x - 2, 86, 12);
    face_label(cr, "\u00B0C", pivot.x - 2, 172, 12);
}

}  // namespace

std::vector<Artwork> engine_instruments_artwork()
{
    return {
        {bitmap::carb_temperature_face, 250, 250, paint_carb_temperature_face},
        {bitmap::carb_temperature_needle, 130, 16, paint_carb_temperature_needle},
        {bitmap::carb_temperature_cover, 250, 250, paint_carb_temperature_cover},
        {bitmap::tachometer_bezel, 280, 280, paint_big_bezel},
        {bitmap::tachometer_needle, 176, 20, paint_tachometer_needle},
        {bitmap::tachometer_face, 280, 280, paint_tachometer_face},
        {bitmap::tachometer_disk, 80, 80, paint_tachometer_disk},
        {bitmap::tachometer_disk_window, 35, 55, paint_tachometer_disk_window},
        {bitmap::manifold_pressure_face, 280, 280, paint_manifold_pressure_face},
        {bitmap::manifold_pressure_needle, 176, 20, paint_manifold_pressure_needle},
        {bitmap::manifold_pressure_bezel, 280, 280, paint_big_bezel},
        {bitmap::oil_face, 280, 280, paint_oil_face},
        {bitmap::oil_temperature_needle, 176, 20, paint_oil_temperature_needle},
        {bitmap::pressure_needle, 75, 16, paint_pressure_needle},
        {bitmap::oil_bezel, 280, 280, paint_big_bezel},
        {bitmap::cht_face, 280, 280, paint_cht_face},
        {bitmap::cht_needle, 142, 10, paint_cht_needle},
        {bitmap::cht_bezel, 280, 280, paint_cht_bezel},
    };
}

}  // namespace art
