// The radio navigation indicators' bitmaps. The deviation dots are painted
// where the needles' tables put the needles at each fifth of full scale;
// the cards are compass roses that the host turns counterclockwise by the
// course, the card setting or the heading, each under a top index.

#include "art/artwork.h"
#include "art/instrument_drawing.h"

#include "instruments/instruments.h"

#include <cmath>

namespace art {
namespace {

constexpr std::uint32_t bearing_colour = 0xF2B81F;       // the ADF pointer and the RMI's wide pointer
constexpr std::uint32_t narrow_pointer_colour = 0x7FD8F0;
constexpr std::uint32_t flag_red = 0xD81E1E;

// A fixed index over a card: a triangle pointing at the card's rim.
void index_mark(cairo_t* cr, Spot centre, double direction, double rim, double length, std::uint32_t colour)
{
    index_triangle(cr, centre, direction, rim, rim + length, 3.2);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void round_window(cairo_t* cr, double x, double y, double outer, double inner)
{
    cairo_arc(cr, x, y, outer, 0, 2 * pi);
    if (inner > 0) cairo_arc_negative(cr, x, y, inner, 2 * pi, 0);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

// --- Course deviation indicator --------------------------------------------------

constexpr Spot course_centre = spot(course_dial_centre);
constexpr double course_ring_inner = 96;   // the card shows between these radii
constexpr double course_ring_outer = 128;
constexpr double course_glass_radius = 134;
constexpr double glide_slope_scale_x = 214;

// Where a needle turning about `pivot` crosses a line: a vertical line at
// x (across = false) or a horizontal one at y.
Spot crossing(Spot pivot, double direction, double line, bool vertical_line)
{
    const double radians = direction * pi / 180.0;
    const double along = vertical_line ? (line - pivot.x) / std::sin(radians) : (pivot.y - line) / std::cos(radians);
    return polar(pivot, direction, along);
}

void paint_course_face(cairo_t* cr, int, int)
{
    dial_face(cr, course_centre, course_glass_radius);
    cairo_arc(cr, course_centre.x, course_centre.y, course_ring_inner - 1, 0, 2 * pi);
    set_colour(cr, 0x0C0C0D);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // The deviation dots, every fifth of full scale along the dial's middle.
    const Dial course_scale(course_needle_position, course_needle_table);
    set_colour(cr, marking_colour);
    cairo_set_line_width(cr, 1.6);
    for (int fifth = -5; fifth <= 5; ++fifth) {
        const Spot dot = crossing(course_scale.centre, course_scale.heading(fifth / 5.0), course_centre.y, false);
        cairo_arc(cr, dot.x, dot.y, fifth == 0 ? 7 : 3.2, 0, 2 * pi);
        cairo_stroke(cr);
    }

    // The glide slope scale down the right side: a bar at the middle, dots
    // at half and full scale.
    const Dial glide_slope_scale(glide_slope_needle_position, glide_slope_needle_table);
    for (int half = -2; half <= 2; ++half) {
        const Spot mark =
            crossing(glide_slope_scale.centre, glide_slope_scale.heading(half / 2.0), glide_slope_scale_x, true);
        if (half == 0) {
            cairo_rectangle(cr, mark.x - 6, mark.y - 1.5, 12, 3);
            cairo_fill(cr);
        } else {
            cairo_arc(cr, mark.x, mark.y, 3.2, 0, 2 * pi);
            cairo_stroke(cr);
        }
    }

    set_colour(cr, label_colour);
    centred_text(cr, "NAV 1", course_centre.x, course_centre.y - 40, 11, true);
    centred_text(cr, "VOR / LOC", course_centre.x, course_centre.y + 82, 7, false);
}

void paint_course_card(cairo_t* cr, int width, int height)
{
    compass_card(cr, {width / 2.0, height / 2.0},
                 {.radius = course_ring_outer - 1, .long_mark = 11, .short_mark = 6, .number_radius = 105,
                  .number_size = 14});
}

void paint_course_card_window(cairo_t* cr, int width, int height)
{
    round_window(cr, width / 2.0, height / 2.0, course_ring_outer, course_ring_inner);
}

// A thin white needle along +x from its pivot at the left end.
void paint_deviation_needle(cairo_t* cr, int width, int height)
{
    cairo_rectangle(cr, 0, height / 2.0 - 1.5, width, 3);
    set_colour(cr, marking_colour);
    cairo_fill(cr);
}

// Image 0 is the flag in view: the host shows it while the receiver is
// failed (the failure shows each flag as at 0). Image 1 is stowed: black,
// which the host leaves undrawn.
void paint_glide_slope_flag(cairo_t* cr, int width, int height)
{
    cairo_rectangle(cr, 0, 0, width, height);
    set_colour(cr, flag_red);
    cairo_fill(cr);
    set_colour(cr, 0xF4F4F4);
    cairo_set_line_width(cr, 2);
    for (double x = -height; x < width; x += 7) {
        cairo_move_to(cr, x, height);
        cairo_line_to(cr, x + height, 0);
        cairo_stroke(cr);
    }
}

void paint_navigation_flag(cairo_t* cr, int width, int height)
{
    flat_plate(cr, width, height, 2, flag_red);
    set_colour(cr, 0xF4F4F4);
    centred_text(cr, "NAV", width / 2.0, height / 2.0, 9, true);
}

void paint_stowed_flag(cairo_t*, int, int) {}

void paint_course_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, course_centre, course_glass_radius + 10, course_glass_radius);
    index_mark(cr, course_centre, 0, course_ring_outer - 10, 16, index_colour);
    index_mark(cr, course_centre, 180, course_ring_outer - 8, 12, marking_colour);
    knob_well(cr, spot(course_knob_position), 29);
    set_colour(cr, 0x9A9AA0);
    centred_text(cr, "OBS", course_knob_position.x + 40, course_knob_position.y + 20, 8, true);
}

void paint_course_knob(cairo_t* cr, int, int)
{
    knob(cr, spot(course_knob_pivot), 26, marking_colour);
}

// --- ADF indicator -------------------------------------------------------------------

constexpr Spot adf_centre = spot(adf_dial_centre);
constexpr double adf_card_radius = 128;
constexpr double adf_glass_radius = 134;

void paint_adf_face(cairo_t* cr, int, int)
{
    dial_face(cr, adf_centre, adf_glass_radius);
}

void paint_adf_card(cairo_t* cr, int width, int height)
{
    compass_card(cr, {width / 2.0, height / 2.0},
                 {.radius = adf_card_radius - 1, .long_mark = 13, .short_mark = 7, .number_radius = 102,
                  .number_size = 17});
}

void paint_adf_card_window(cairo_t* cr, int width, int height)
{
    round_window(cr, width / 2.0, height / 2.0, adf_card_radius, 0);
}

// A head at the right end, a forked tail at the left, about the pivot.
void bearing_pointer(cairo_t* cr, double length, double pivot_y, double half_width, double shaft, std::uint32_t colour)
{
    const double head = 22;
    set_colour(cr, colour);
    cairo_rectangle(cr, 6, pivot_y - shaft / 2, length - head - 5, shaft);
    cairo_fill(cr);
    cairo_move_to(cr, length - 1, pivot_y);
    cairo_line_to(cr, length - 1 - head, pivot_y - half_width);
    cairo_line_to(cr, length - 1 - head, pivot_y + half_width);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 1, pivot_y - half_width * 0.8);
    cairo_line_to(cr, 16, pivot_y);
    cairo_line_to(cr, 1, pivot_y + half_width * 0.8);
    cairo_line_to(cr, 10, pivot_y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paint_adf_pointer(cairo_t* cr, int width, int height)
{
    bearing_pointer(cr, width, height / 2.0, 9, 4, bearing_colour);
    hub(cr, {adf_pointer_pivot.x, height / 2.0}, 7);
}

void paint_adf_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, adf_centre, adf_glass_radius + 10, adf_glass_radius);
    index_mark(cr, adf_centre, 0, adf_card_radius - 8, 14, index_colour);
    for (int direction = 45; direction < 360; direction += 45) {
        index_mark(cr, adf_centre, direction, adf_card_radius - 2, 8, marking_colour);
    }
    knob_well(cr, spot(adf_knob_position), 33);
    set_colour(cr, 0x9A9AA0);
    centred_text(cr, "HDG", adf_knob_position.x + 44, adf_knob_position.y + 16, 8, true);
}

void paint_adf_knob(cairo_t* cr, int, int)
{
    knob(cr, spot(adf_knob_pivot), 28, marking_colour);
}

// --- Radio magnetic indicator ------------------------------------------------------

constexpr Spot rmi_centre = spot(rmi_dial_centre);
constexpr double rmi_card_radius = 114;
constexpr double rmi_glass_radius = 124;

void paint_rmi_face(cairo_t* cr, int, int)
{
    dial_face(cr, rmi_centre, rmi_glass_radius);
}

void paint_rmi_card(cairo_t* cr, int width, int height)
{
    compass_card(cr, {width / 2.0, height / 2.0},
                 {.radius = rmi_card_radius, .long_mark = 12, .short_mark = 7, .number_radius = 91,
                  .number_size = 15});
}

void paint_wide_pointer(cairo_t* cr, int width, int height)
{
    const double middle = height / 2.0;
    for (double side : {-1.0, 1.0}) {
        cairo_rectangle(cr, 10, middle + side * 5 - 1.5, width - 36, 3);
    }
    set_colour(cr, bearing_colour);
    cairo_fill(cr);
    cairo_move_to(cr, width - 1, middle);
    cairo_line_to(cr, width - 30, middle - 13);
    cairo_line_to(cr, width - 30, middle + 13);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paint_narrow_pointer(cairo_t* cr, int width, int height)
{
    bearing_pointer(cr, width, height / 2.0, 5.5, 2.5, narrow_pointer_colour);
}

void paint_rmi_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, rmi_centre, rmi_glass_radius + 10, rmi_glass_radius);
    index_mark(cr, rmi_centre, 0, rmi_card_radius + 1, 9, index_colour);
    hub(cr, rmi_centre, 9);
}

}  // namespace

std::vector<Artwork> radio_navigation_artwork()
{
    return {
        {bitmap::rmi_face, 272, 272, paint_rmi_face},
        {bitmap::rmi_card, 230, 230, paint_rmi_card},
        {bitmap::rmi_wide_pointer, 210, 32, paint_wide_pointer},
        {bitmap::rmi_narrow_pointer, 210, 12, paint_narrow_pointer},
        {bitmap::rmi_cover, 272, 272, paint_rmi_cover},
        {bitmap::course_knob, 58, 58, paint_course_knob},
        {bitmap::course_cover, 300, 300, paint_course_cover},
        {bitmap::glide_slope_needle, 154, 4, paint_deviation_needle},
        {bitmap::course_needle, 154, 4, paint_deviation_needle},
        {bitmap::navigation_flag, 29, 23, paint_navigation_flag},
        {bitmap::navigation_flag + 1, 29, 23, paint_stowed_flag},
        {bitmap::glide_slope_flag, 25, 6, paint_glide_slope_flag},
        {bitmap::glide_slope_flag + 1, 25, 6, paint_stowed_flag},
        {bitmap::course_card, 256, 256, paint_course_card},
        {bitmap::course_card + 1, 264, 264, paint_course_card_window},
        {bitmap::course_face, 300, 300, paint_course_face},
        {bitmap::adf_face, 300, 300, paint_adf_face},
        {bitmap::adf_knob, 62, 62, paint_adf_knob},
        {bitmap::adf_cover, 300, 300, paint_adf_cover},
        {bitmap::adf_pointer, 186, 22, paint_adf_pointer},
        {bitmap::adf_card, 260, 260, paint_adf_card},
        {bitmap::adf_card + 1, 260, 260, paint_adf_card_window},
    };
}

}  // namespace art
