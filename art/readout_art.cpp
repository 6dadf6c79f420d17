// Tolvane's bitmaps: the GPS readout's face with its buttons, the deviation
// scale and bar drawn over the cross-track line, and the autopilot buttons.
// Buttons sit exactly on the gauges' click areas.

#include "art/artwork.h"

#include "readout/bitmaps.h"

#include <cmath>

namespace art {
namespace {

constexpr std::uint32_t readout_red = 0xF01818;
constexpr std::uint32_t display_colour = 0x010101;  // looks black, stays opaque under transparency

// The deviation bar rests 155.5 pixels into the scale (bar at 244 + 1.5,
// scale at 90) and moves 28 pixels per unit, 5 units each way.
constexpr double scale_centre_x = 155.5;
constexpr double pixels_per_unit = 28;
constexpr int units_each_way = 5;

void arrow(cairo_t* cr, double x, double y, bool up)
{
    const double tip = up ? -6 : 6;
    cairo_move_to(cr, x - 6, y - tip / 2);
    cairo_line_to(cr, x + 6, y - tip / 2);
    cairo_line_to(cr, x, y + tip / 2);
    cairo_close_path(cr);
    set_colour(cr, 0xF0F0F0);
    cairo_fill(cr);
}

// Boxes are the readout's click areas: x, y, width, height.
void paint_readout_face(cairo_t* cr, int width, int height)
{
    shaded_plate(cr, width, height, 6);

    rounded_rectangle(cr, 78, 8, 336, 112, 4);
    set_colour(cr, 0x050506);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    set_colour(cr, display_colour);
    cairo_fill(cr);

    set_colour(cr, 0xB8B8BC);
    centred_text(cr, "GPS", 40, 30, 16, true);
    centred_text(cr, "NAV DATA", 40, 50, 9, false);

    push_button(cr, 430, 100, 25, 55, "");
    arrow(cr, 442.5, 127.5, false);
    push_button(cr, 465, 100, 25, 55, "");
    arrow(cr, 477.5, 127.5, true);
    push_button(cr, 235, 130, 30, 20, "GPS");
    push_button(cr, 371, 130, 30, 20, "CMD");
    push_button(cr, 440, 53, 30, 20, "SCL");

    cairo_new_path(cr);
    cairo_arc(cr, 450, 23, 9, 0, 2 * pi);
    set_colour(cr, 0x48484C);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x151517);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    set_colour(cr, 0x8A8A90);
    centred_text(cr, "MODE", 460, 93, 8, true);
}

// Dots one unit apart on black, with marks above and below the centre.
void paint_deviation_scale(cairo_t* cr, int, int height)
{
    set_colour(cr, readout_red);
    for (int unit = -units_each_way; unit <= units_each_way; ++unit) {
        if (unit == 0) continue;
        cairo_arc(cr, scale_centre_x + unit * pixels_per_unit, height / 2.0, unit % 5 == 0 ? 3.0 : 2.2, 0, 2 * pi);
        cairo_fill(cr);
    }
    for (double tip : {0.0, static_cast<double>(height)}) {
        const double base = tip == 0 ? 6 : height - 6;
        cairo_move_to(cr, scale_centre_x - 5, tip);
        cairo_line_to(cr, scale_centre_x + 5, tip);
        cairo_line_to(cr, scale_centre_x, base);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void paint_deviation_bar(cairo_t* cr, int width, int height)
{
    cairo_rectangle(cr, 0, 0, width, height);
    set_colour(cr, 0xFF2A2A);
    cairo_fill(cr);
}

void paint_autopilot_buttons(cairo_t* cr, int width, int height)
{
    shaded_plate(cr, width, height, 6);
    push_button(cr, 5, 5, 30, 20, "");
    arrow(cr, 20, 15, true);
    push_button(cr, 5, 43, 30, 20, "");
    arrow(cr, 20, 53, false);
    set_colour(cr, 0xB8B8BC);
    centred_text(cr, "AP", 20, 34, 9, true);
}

}  // namespace

std::vector<Artwork> readout_artwork()
{
    return {
        {bitmap::gps_readout_face, 497, 161, paint_readout_face},
        {bitmap::gps_deviation_scale, 320, 30, paint_deviation_scale},
        {bitmap::gps_deviation_bar, 3, 28, paint_deviation_bar},
        {bitmap::autopilot_buttons, 40, 66, paint_autopilot_buttons},
    };
}

}  // namespace art
