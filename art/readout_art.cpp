// Tolvane's bitmaps: the GPS readout's face with its buttons, the deviation
// scale and bar drawn over the cross-track line, and the autopilot buttons.
// Buttons sit exactly on the gauges' click areas.

#include "art/artwork.h"

#include "readout/autopilot_buttons.h"
#include "readout/bitmaps.h"
#include "readout/gps_readout.h"

#include <cmath>

namespace art {
namespace {

constexpr std::uint32_t readout_red = 0xF01818;
constexpr std::uint32_t display_colour = 0x010101;  // looks black, stays opaque under transparency

// The deviation bar's middle at no deviation, in the scale's pixels; the
// bar moves its pixels per unit, 5 units each way.
constexpr int bar_width = 3;
constexpr double scale_centre_x =
    gps_deviation_bar_position.x + bar_width / 2.0 - gps_deviation_scale_position.x;
constexpr double pixels_per_unit = gps_deviation_bar_pixels_per_unit;
constexpr int units_each_way = 5;

void button(cairo_t* cr, frame::Box box, std::string_view label)
{
    push_button(cr, box.x, box.y, box.width, box.height, label);
}

void arrow(cairo_t* cr, Spot middle, bool up)
{
    const double x = middle.x, y = middle.y;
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

    button(cr, gps_mode_down_button, "");
    arrow(cr, middle_of(gps_mode_down_button), false);
    button(cr, gps_mode_up_button, "");
    arrow(cr, middle_of(gps_mode_up_button), true);
    button(cr, gps_window_button, "GPS");
    button(cr, gps_command_button, "CMD");
    button(cr, gps_scale_button, "SCL");

    cairo_new_path(cr);
    const Spot round = middle_of(gps_round_button);
    cairo_arc(cr, round.x, round.y, gps_round_button.width / 2.0 - 1, 0, 2 * pi);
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
    button(cr, autopilot_up_button, "");
    arrow(cr, middle_of(autopilot_up_button), true);
    button(cr, autopilot_down_button, "");
    arrow(cr, middle_of(autopilot_down_button), false);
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
