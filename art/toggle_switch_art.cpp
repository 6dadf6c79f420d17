// The toggle switches' bitmaps: a chrome bat-handle toggle on its mounting
// nut (the light, pitot, avionics and starter switches) and the battery
// master's red rocker. Each lever image is black, and so left out, around
// the lever: the base shows through.

#include "art/artwork.h"

#include "controls/bitmaps.h"

namespace art {
namespace {

constexpr std::uint32_t plate_colour = 0x3A3C41;

// --- Toggle: the nut at the middle of the 30 x 46 bitmap ------------------------

constexpr double nut_x = 15;
constexpr double nut_y = 23;
constexpr double nut_radius = 7.5;
constexpr double lever_reach = 16;  // from the nut's centre to the middle of the tip

void plate(cairo_t* cr, int width, int height)
{
    edged_plate(cr, width, height, 3, plate_colour, 0x25262A);
}

// A knurled ring around the bushing the lever comes out of.
void paint_switch_base(cairo_t* cr, int width, int height)
{
    plate(cr, width, height);
    cairo_arc(cr, nut_x, nut_y, nut_radius, 0, 2 * pi);
    set_linear_gradient(cr, {nut_x - nut_radius, nut_y - nut_radius}, {nut_x + nut_radius, nut_y + nut_radius},
                        {{0, {0.92, 0.93, 0.95}}, {1, {0.36, 0.37, 0.40}}});
    cairo_fill(cr);
    set_colour(cr, 0x55575C);
    for (int notch = 0; notch < 12; ++notch) {
        radial_line(cr, {nut_x, nut_y}, 90 + 30 * notch, nut_radius - 1.5, nut_radius, 0.8);
    }
    cairo_arc(cr, nut_x, nut_y, 3.5, 0, 2 * pi);
    set_colour(cr, 0x1E1F22);
    cairo_fill(cr);
}

// The lever from the bushing toward `direction` (-1 up, +1 down): a shaft
// that widens to a rounded tip, lit from the upper left.
void toggle_lever(cairo_t* cr, double direction)
{
    const double tip_y = nut_y + direction * lever_reach;
    cairo_move_to(cr, nut_x - 2, nut_y);
    cairo_line_to(cr, nut_x - 3, tip_y);
    cairo_line_to(cr, nut_x + 3, tip_y);
    cairo_line_to(cr, nut_x + 2, nut_y);
    cairo_close_path(cr);
    set_linear_gradient(cr, {nut_x - 4, 0}, {nut_x + 4, 0},
                        {{0, {0.55, 0.56, 0.60}}, {0.35, {0.97, 0.97, 0.98}}, {1, {0.30, 0.31, 0.34}}});
    cairo_fill(cr);
    cairo_arc(cr, nut_x, tip_y, 3.6, 0, 2 * pi);
    cairo_fill(cr);

    cairo_arc(cr, nut_x - 1, tip_y - 1, 1.2, 0, 2 * pi);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

void paint_lever_down(cairo_t* cr, int, int)
{
    toggle_lever(cr, +1);
}

void paint_lever_up(cairo_t* cr, int, int)
{
    toggle_lever(cr, -1);
}

// --- Battery master: a rocker in a bezel, its click area the left 55 x 35 ------

constexpr double rocker_x = 14;
constexpr double rocker_y = 5;
constexpr double rocker_width = 27;
constexpr double rocker_height = 25;
constexpr double state_label_x = 62;
constexpr double on_label_y = rocker_y + 5;
constexpr double off_label_y = rocker_y + rocker_height - 5;

void paint_battery_base(cairo_t* cr, int width, int height)
{
    plate(cr, width, height);
    rounded_rectangle(cr, rocker_x - 3, rocker_y - 3, rocker_width + 6, rocker_height + 6, 3);
    set_colour(cr, 0x141517);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x6A6C72);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // Dim: the rocker's image lights the one that holds.
    set_colour(cr, 0x707278);
    centred_text(cr, "ON", state_label_x, on_label_y, 7, true);
    centred_text(cr, "OFF", state_label_x, off_label_y, 7, true);
    set_colour(cr, 0xE8E8E8);
    centred_text(cr, "BATTERY", 27.5, 40, 7.5, true);
}

// The two states must tell apart at a glance on the panel, where the rocker
// is a few pixels tall: on, it is lit bright red with its top half pressed
// in, the white bar there shines and ON lights up beside it; off, it is a
// dark red with its bottom half pressed in, the bar unlit, and OFF lights up.
void rocker(cairo_t* cr, bool on)
{
    const double middle = rocker_y + rocker_height / 2;
    rounded_rectangle(cr, rocker_x, rocker_y, rocker_width, rocker_height, 2);
    const Spot top = {0, rocker_y}, bottom = {0, rocker_y + rocker_height};
    if (on) {
        set_linear_gradient(cr, top, bottom,
                            {{0, {0.55, 0.07, 0.06}}, {0.5, {0.74, 0.12, 0.10}}, {0.52, {1.00, 0.32, 0.26}},
                             {1, {0.88, 0.18, 0.14}}});
    } else {
        set_linear_gradient(cr, top, bottom,
                            {{0, {0.42, 0.09, 0.08}}, {0.48, {0.52, 0.12, 0.10}}, {0.5, {0.22, 0.04, 0.04}},
                             {1, {0.14, 0.03, 0.03}}});
    }
    cairo_fill(cr);

    set_colour(cr, on ? 0xFFFFFF : 0x5A3434);
    rounded_rectangle(cr, rocker_x + 8, rocker_y + 3, rocker_width - 16, 3, 1);
    cairo_fill(cr);
    set_colour(cr, 0xFFFFFF);
    centred_text(cr, on ? "ON" : "OFF", state_label_x, on ? on_label_y : off_label_y, 7, true);
    set_colour(cr, 0x2A0505);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, rocker_x + 1, middle);
    cairo_line_to(cr, rocker_x + rocker_width - 1, middle);
    cairo_stroke(cr);
}

void paint_rocker_off(cairo_t* cr, int, int)
{
    rocker(cr, false);
}

void paint_rocker_on(cairo_t* cr, int, int)
{
    rocker(cr, true);
}

}  // namespace

std::vector<Artwork> toggle_switch_artwork()
{
    return {
        {bitmap::switch_base, 30, 46, paint_switch_base},
        {bitmap::switch_lever, 30, 46, paint_lever_down},
        {bitmap::switch_lever + 1, 30, 46, paint_lever_up},
        {bitmap::battery_switch_base, 70, 45, paint_battery_base},
        {bitmap::battery_switch_rocker, 70, 45, paint_rocker_off},
        {bitmap::battery_switch_rocker + 1, 70, 45, paint_rocker_on},
    };
}

}  // namespace art
