// The heading instruments' bitmaps. The gyro's card is a compass rose that
// the host turns counterclockwise by the heading, so each heading comes
// under the top index; the strips carry each heading where the strip's
// travel brings it to the window's lubber line.

#include "art/artwork.h"
#include "art/instrument_drawing.h"

#include "instruments/instruments.h"

#include <cmath>
#include <string>
#include <utility>

namespace art {
namespace {

// --- Directional gyro -------------------------------------------------------------

constexpr int gyro_width = 286;
constexpr int gyro_height = 295;
constexpr int gyro_card_size = 256;
constexpr Spot gyro_centre = spot(gyro_card_centre);
constexpr double gyro_card_radius = 122;
constexpr double gyro_glass_radius = 132;
constexpr double gyro_bezel_radius = 142;

constexpr Spot gyro_knobs[] = {
    spot(gyro_adjustment_knob_position),
    spot(gyro_bug_knob_position),
};
constexpr Spot knob_pivot = spot(gyro_knob_pivot);
constexpr double knob_radius = 21;

void paint_gyro_face(cairo_t* cr, int width, int height)
{
    flat_plate(cr, width, height, 16, case_colour);
    dial_face(cr, gyro_centre, gyro_glass_radius);
    for (const Spot& knob_at : gyro_knobs) knob_well(cr, knob_at, knob_radius + 3);
    set_colour(cr, 0x9A9AA0);
    centred_text(cr, "PUSH", gyro_knobs[0].x + 36, gyro_knobs[0].y + 12, 8, true);
    set_colour(cr, index_colour);
    centred_text(cr, "HDG", gyro_knobs[1].x - 36, gyro_knobs[1].y + 12, 8, true);
}

void paint_gyro_card(cairo_t* cr, int width, int height)
{
    compass_card(cr, {width / 2.0, height / 2.0},
                 {.radius = gyro_card_radius, .long_mark = 15, .short_mark = 9, .number_radius = 95,
                  .number_size = 18});
}

void paint_round_window(cairo_t* cr, int width, int height)
{
    cairo_arc(cr, width / 2.0, height / 2.0, std::min(width, height) / 2.0 - 1, 0, 2 * pi);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

// Painted at the top of the card as it sits above the bug's pivot: two
// prongs astride the rim, leaving the heading under the bug in view.
void paint_heading_bug(cairo_t* cr, int, int)
{
    const double middle = gyro_bug_pivot.x;
    const double rim = gyro_bug_pivot.y - gyro_card_radius;  // the card's edge, in the bitmap
    cairo_move_to(cr, middle - 10, rim - 6);
    cairo_line_to(cr, middle + 10, rim - 6);
    cairo_line_to(cr, middle + 10, rim + 15);
    cairo_line_to(cr, middle + 4, rim + 15);
    cairo_line_to(cr, middle + 4, rim + 2);
    cairo_line_to(cr, middle - 4, rim + 2);
    cairo_line_to(cr, middle - 4, rim + 15);
    cairo_line_to(cr, middle - 10, rim + 15);
    cairo_close_path(cr);
    set_colour(cr, index_colour);
    cairo_fill(cr);
}

// A top view of the aircraft, nose up.
void aircraft_symbol(cairo_t* cr, Spot centre, double span, std::uint32_t colour)
{
    const double s = span / 2;
    set_colour(cr, colour);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, s * 0.14);
    cairo_move_to(cr, centre.x, centre.y - s * 0.75);
    cairo_line_to(cr, centre.x, centre.y + s * 0.75);
    cairo_stroke(cr);
    cairo_move_to(cr, centre.x - s, centre.y - s * 0.1);
    cairo_line_to(cr, centre.x + s, centre.y - s * 0.1);
    cairo_stroke(cr);
    cairo_move_to(cr, centre.x - s * 0.4, centre.y + s * 0.7);
    cairo_line_to(cr, centre.x + s * 0.4, centre.y + s * 0.7);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void paint_gyro_cover(cairo_t* cr, int width, int height)
{
    bezel(cr, width, height, gyro_centre, gyro_bezel_radius, gyro_glass_radius);

    // The lubber line at the top, and marks every 45 degrees.
    index_triangle(cr, gyro_centre, 0, gyro_card_radius + 1, gyro_glass_radius + 2, 3.5);
    set_colour(cr, index_colour);
    cairo_fill(cr);
    set_colour(cr, marking_colour);
    for (int direction = 45; direction < 360; direction += 45) {
        radial_line(cr, gyro_centre, direction, gyro_card_radius + 2, gyro_glass_radius + 2, 2.5);
    }
    aircraft_symbol(cr, gyro_centre, 56, index_colour);
}

void paint_knob(cairo_t* cr, int, int)
{
    knob(cr, knob_pivot, knob_radius, marking_colour);
}

void paint_bug_knob(cairo_t* cr, int, int)
{
    knob(cr, knob_pivot, knob_radius, index_colour);
}

// --- Strips ----------------------------------------------------------------------------

// A strip moves behind its window; the window's middle column is its lubber
// line. This is the strip's column that the host brings there for a heading.
struct Strip {
    int width;
    int height;
    int window_width;

    double column(double heading) const
    {
        const double travel = (heading - heading_strip_minimum) / (heading_strip_maximum - heading_strip_minimum);
        return travel * (width - window_width) + window_width / 2.0;
    }
};

constexpr Strip gyro_compass_strip = {.width = 638, .height = 31, .window_width = 62};
constexpr Strip magnetic_compass_strip = {.width = 531, .height = 82, .window_width = 111};

// Marks every 5 degrees from the top edge, numbers every 30 below them and,
// where the strip has room, smaller ones every 10.
struct StripMarks {
    double long_mark;
    double short_mark;
    double number_y;
    double number_size;
    double small_number_size;  // 0: none
};

void paint_strip(cairo_t* cr, const Strip& strip, const StripMarks& marks)
{
    cairo_rectangle(cr, 0, 0, strip.width, strip.height);
    set_colour(cr, face_colour);
    cairo_fill(cr);

    // The strip reaches past 360 at its left end and below 0 at its right.
    set_colour(cr, marking_colour);
    for (int heading = -90; heading <= 450; heading += 5) {
        const double x = strip.column(heading);
        if (x < -marks.number_size || x > strip.width + marks.number_size) continue;
        const bool long_mark = heading % 10 == 0;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, long_mark ? marks.long_mark : marks.short_mark);
        cairo_set_line_width(cr, long_mark ? 2 : 1.3);
        cairo_stroke(cr);
        const int shown = (heading + 360) % 360;
        if (heading % 30 == 0) {
            centred_text(cr, compass_label(shown), x, marks.number_y, marks.number_size, true);
        } else if (long_mark && marks.small_number_size > 0) {
            centred_text(cr, std::to_string(shown / 10), x, marks.number_y, marks.small_number_size, false);
        }
    }
}

constexpr double lubber_width = 3;

// Open everywhere but a slit at its middle, where the lubber line painted on
// the face shows through.
void strip_window(cairo_t* cr, double x, double y, double width, double height, double window_width)
{
    rounded_rectangle(cr, x, y, width, height, 4);
    cairo_rectangle(cr, window_width / 2.0 - lubber_width / 2, y, lubber_width, height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void lubber_line(cairo_t* cr, double x, double top, double bottom)
{
    cairo_rectangle(cr, x - lubber_width / 2, top, lubber_width, bottom - top);
    set_colour(cr, index_colour);
    cairo_fill(cr);
}

// --- Gyro compass -----------------------------------------------------------------------

constexpr Spot gyro_compass_knob = spot(gyro_compass_knob_position);

void paint_gyro_compass_face(cairo_t* cr, int width, int height)
{
    flat_plate(cr, width, height, 10, case_colour);

    const Spot window = spot(gyro_compass_window);
    const double window_width = gyro_compass_strip.window_width, window_height = gyro_compass_strip.height;
    rounded_rectangle(cr, window.x - 4, window.y - 4, window_width + 8, window_height + 8, 5);
    set_colour(cr, 0x19191B);
    cairo_fill(cr);
    lubber_line(cr, window.x + window_width / 2.0, window.y, window.y + window_height);
    for (double y : {window.y - 4, window.y + window_height + 4}) {
        const double tip = y + (y < window.y ? 3 : -3);
        const double base = y + (y < window.y ? -5 : 5);
        const double middle = window.x + window_width / 2.0;
        cairo_move_to(cr, middle, tip);
        cairo_line_to(cr, middle - 5, base);
        cairo_line_to(cr, middle + 5, base);
        cairo_close_path(cr);
        set_colour(cr, index_colour);
        cairo_fill(cr);
    }

    set_colour(cr, label_colour);
    centred_text(cr, "GYRO", width / 2.0, 72, 12, true);
    centred_text(cr, "HEADING", width / 2.0, 88, 9, false);
    knob_well(cr, gyro_compass_knob, 19);
    set_colour(cr, 0x9A9AA0);
    centred_text(cr, "SET", gyro_compass_knob.x, gyro_compass_knob.y - 26, 8, true);
}

void paint_gyro_compass_strip(cairo_t* cr, int, int)
{
    paint_strip(cr, gyro_compass_strip,
                {.long_mark = 8, .short_mark = 5, .number_y = 20, .number_size = 13, .small_number_size = 9});
}

void paint_gyro_compass_window(cairo_t* cr, int width, int height)
{
    strip_window(cr, 0, 0, width, height, width);
}

void paint_gyro_compass_knob(cairo_t* cr, int, int)
{
    knob(cr, spot(gyro_compass_knob_pivot), 16, marking_colour);
}

// --- Magnetic compass --------------------------------------------------------------------

// Where the card shows in the face.
struct Opening {
    double x, y, width, height;
};
constexpr Opening card_opening = {.x = 12, .y = 14, .width = 87, .height = 58};

void paint_magnetic_compass_face(cairo_t* cr, int width, int height)
{
    flat_plate(cr, width, height, 16, 0x161618);
    const auto [x, y, w, h] = card_opening;
    rounded_rectangle(cr, x - 4, y - 4, w + 8, h + 8, 8);
    set_colour(cr, 0x3A3A3E);
    cairo_fill(cr);
    rounded_rectangle(cr, x, y, w, h, 4);
    set_colour(cr, 0x0C0C0D);
    cairo_fill(cr);
    lubber_line(cr, magnetic_compass_window.x + magnetic_compass_strip.window_width / 2.0, y, y + h);

    // The compensator plate below the card.
    rounded_rectangle(cr, 22, 82, 67, 20, 3);
    set_colour(cr, 0x2C2C2F);
    cairo_fill(cr);
    set_colour(cr, 0x9A9AA0);
    for (const auto& [screw_x, label] : {std::pair{38.0, "N-S"}, std::pair{73.0, "E-W"}}) {
        cairo_arc(cr, screw_x, 96, 3, 0, 2 * pi);
        cairo_fill(cr);
        centred_text(cr, label, screw_x, 87, 6, true);
    }
}

void paint_magnetic_compass_strip(cairo_t* cr, int, int)
{
    paint_strip(cr, magnetic_compass_strip,
                {.long_mark = 26, .short_mark = 21, .number_y = 45, .number_size = 20, .small_number_size = 0});
}

void paint_magnetic_compass_window(cairo_t* cr, int width, int)
{
    strip_window(cr, card_opening.x, card_opening.y, card_opening.width, card_opening.height, width);
}

}  // namespace

std::vector<Artwork> heading_artwork()
{
    return {
        {bitmap::magnetic_compass_face, 111, 111, paint_magnetic_compass_face},
        {bitmap::magnetic_compass_strip, magnetic_compass_strip.width, magnetic_compass_strip.height,
         paint_magnetic_compass_strip},
        {bitmap::magnetic_compass_strip + 1, magnetic_compass_strip.window_width, 111, paint_magnetic_compass_window},
        {bitmap::gyro_compass_face, 128, 165, paint_gyro_compass_face},
        {bitmap::gyro_compass_strip, gyro_compass_strip.width, gyro_compass_strip.height, paint_gyro_compass_strip},
        {bitmap::gyro_compass_strip + 1, gyro_compass_strip.window_width, gyro_compass_strip.height,
         paint_gyro_compass_window},
        {bitmap::gyro_compass_knob, 36, 36, paint_gyro_compass_knob},
        {bitmap::gyro_face, gyro_width, gyro_height, paint_gyro_face},
        {bitmap::gyro_card, gyro_card_size, gyro_card_size, paint_gyro_card},
        {bitmap::gyro_card + 1, gyro_card_size, gyro_card_size, paint_round_window},
        {bitmap::gyro_adjustment_knob, 48, 48, paint_knob},
        {bitmap::gyro_cover, gyro_width, gyro_height, paint_gyro_cover},
        {bitmap::gyro_heading_bug, 25, 25, paint_heading_bug},
        {bitmap::gyro_bug_knob, 48, 48, paint_bug_knob},
    };
}

}  // namespace art
