// The altimeter's bitmaps. The dial's marks are placed from the 100-ft
// pointer's table; the discs' marks from each disc's rule, so that the mark
// of a setting comes to the window's index when the host turns the disc for
// that setting.

#include "art/artwork.h"
#include "art/instrument_drawing.h"

#include "instruments/instruments.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace art {
namespace {

constexpr Spot dial_centre = spot(altimeter_pointer_position);
constexpr double dial_radius = 130;
constexpr double mark_outer = 127;
constexpr double numeral_radius = 102;

// The needles, pointing right from their pivots.
constexpr Spot hundreds_pivot = spot(altimeter_hundreds_pivot);
constexpr Spot thousands_pivot = spot(altimeter_thousands_pivot);
constexpr Spot ten_thousands_pivot = spot(altimeter_ten_thousands_pivot);
constexpr Spot knob_pivot = spot(altimeter_knob_pivot);

constexpr int disc_size = 256;  // the discs' textures, centred on their disc
constexpr int window_width = 45;
constexpr int window_height = 44;

const Dial hundreds_dial(altimeter_pointer_position, altimeter_hundreds_table);

Spot window_centre(const SettingDisc& disc)
{
    return {disc.window.x + window_width / 2.0, disc.window.y + window_height / 2.0};
}

// Seen from the disc's centre, the direction of its window.
double window_direction(const SettingDisc& disc)
{
    return direction_to({double(disc.centre.x), double(disc.centre.y)}, window_centre(disc));
}

// Where on the disc, as painted, the mark of a setting lies: clockwise from
// the window's direction, so that turning the disc counterclockwise by the
// host's rotation brings it to the window.
double disc_direction(const SettingDisc& disc, double setting)
{
    return window_direction(disc) + (setting - disc.zero) * disc.degrees_per_unit;
}

// A small triangle beside the window pointing at the marks at its middle.
void window_index(cairo_t* cr, const SettingDisc& disc)
{
    const Spot middle = window_centre(disc);
    const double side = window_direction(disc) < 180 ? 1 : -1;  // the marks lie at the window's far side
    const double edge = middle.x + side * (window_width / 2.0 + 1);
    cairo_move_to(cr, edge, middle.y);
    cairo_line_to(cr, edge + side * 7, middle.y - 4.5);
    cairo_line_to(cr, edge + side * 7, middle.y + 4.5);
    cairo_close_path(cr);
    set_colour(cr, index_colour);
    cairo_fill(cr);
}

void window_frame(cairo_t* cr, const SettingDisc& disc)
{
    rounded_rectangle(cr, disc.window.x - 2, disc.window.y - 2, window_width + 4, window_height + 4, 3);
    set_colour(cr, 0x0C0C0D);
    cairo_fill(cr);
    window_index(cr, disc);
}

void paint_face(cairo_t* cr, int, int)
{
    dial_face(cr, dial_centre, dial_radius);
    window_frame(cr, altimeter_inch_disc);
    window_frame(cr, altimeter_millibar_disc);

    set_colour(cr, marking_colour);
    for (int feet = 0; feet < 1000; feet += 20) {
        const bool hundred = feet % 100 == 0;
        const bool fifty = feet % 100 == 50;
        dial_tick(cr, hundreds_dial, feet, hundred ? 112 : fifty ? 116 : 120, mark_outer, hundred ? 3 : 1.5);
    }
    for (int hundreds = 0; hundreds < 10; ++hundreds) {
        dial_number(cr, hundreds_dial, hundreds * 100, numeral_radius, std::to_string(hundreds), 17);
    }

    set_colour(cr, label_colour);
    centred_text(cr, "ALT", dial_centre.x, dial_centre.y - 45, 12, true);
    // Up and to either side, above the setting windows, off the vertical
    // through the pivot on which the pointers stand at every whole 500 feet.
    centred_text(cr, "100 FEET", dial_centre.x - 40, dial_centre.y - 38, 8, false);
    centred_text(cr, "1000 FT", dial_centre.x + 40, dial_centre.y - 38, 8, false);
    for (const auto& [disc, unit] :
         {std::pair{&altimeter_inch_disc, "in Hg"}, std::pair{&altimeter_millibar_disc, "mb"}}) {
        const Spot middle = window_centre(*disc);
        const double inward = middle.x < dial_centre.x ? 10 : -10;
        centred_text(cr, unit, middle.x + inward, disc->window.y + window_height + 10, 8, false);
    }
}

// A disc carries its range around its centre; marks at the outer edge,
// numbers inside them, each number upright when it stands in the window.
struct DiscScale {
    const SettingDisc& disc;
    double mark_step;
    int marks_per_number;
    const char* format;
    double number_size;
};

void paint_disc(cairo_t* cr, const DiscScale& scale)
{
    const Spot centre = {disc_size / 2.0, disc_size / 2.0};
    const SettingDisc& disc = scale.disc;
    cairo_arc(cr, centre.x, centre.y, 121, 0, 2 * pi);
    set_colour(cr, 0x1A1A1C);
    cairo_fill(cr);

    const int marks = static_cast<int>(std::lround((disc.highest - disc.lowest) / scale.mark_step));
    set_colour(cr, marking_colour);
    for (int i = 0; i <= marks; ++i) {
        const double setting = disc.lowest + i * scale.mark_step;
        const double direction = disc_direction(disc, setting);
        const bool numbered = i % scale.marks_per_number == 0;
        radial_line(cr, centre, direction, numbered ? 97 : 102, 111, numbered ? 2.2 : 1.2);
        const bool at_an_end = i == 0 || i == marks;
        if (!numbered || at_an_end) continue;
        char number[16];
        std::snprintf(number, sizeof number, scale.format, setting);
        turned_text(cr, number, polar(centre, direction, 81), direction - window_direction(disc), scale.number_size,
                    true);
    }
    // The range's ends, marked in red.
    set_colour(cr, red_line);
    for (double end : {disc.lowest, disc.highest}) radial_line(cr, centre, disc_direction(disc, end), 92, 116, 2.5);
}

void paint_inch_disc(cairo_t* cr, int, int)
{
    paint_disc(cr, {.disc = altimeter_inch_disc, .mark_step = 0.02, .marks_per_number = 5, .format = "%.1f",
                    .number_size = 11});
}

void paint_millibar_disc(cairo_t* cr, int, int)
{
    paint_disc(cr, {.disc = altimeter_millibar_disc, .mark_step = 1, .marks_per_number = 5, .format = "%.0f",
                    .number_size = 9.5});
}

void paint_window(cairo_t* cr, int width, int height)
{
    cairo_rectangle(cr, 0, 0, width, height);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

void paint_hundreds(cairo_t* cr, int, int)
{
    tapered_pointer(cr, 1, 118, hundreds_pivot.y, 5, marking_colour);
    hub(cr, hundreds_pivot, 9);
}

// Short and broad.
void paint_thousands(cairo_t* cr, int, int)
{
    const double y = thousands_pivot.y;
    cairo_move_to(cr, thousands_pivot.x, y - 5);
    cairo_line_to(cr, 48, y - 10);
    cairo_line_to(cr, 76, y);
    cairo_line_to(cr, 48, y + 10);
    cairo_line_to(cr, thousands_pivot.x, y + 5);
    cairo_close_path(cr);
    set_colour(cr, marking_colour);
    cairo_fill(cr);
}

// A thin needle to the rim, ending in a broad triangle.
void paint_ten_thousands(cairo_t* cr, int, int)
{
    const double y = ten_thousands_pivot.y;
    cairo_move_to(cr, ten_thousands_pivot.x - 14, y);
    cairo_line_to(cr, 162, y);
    set_colour(cr, marking_colour);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 176, y);
    cairo_line_to(cr, 160, y - 8);
    cairo_line_to(cr, 160, y + 8);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paint_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, dial_centre, dial_radius + 9, dial_radius - 3);
    knob_well(cr, spot(altimeter_knob_position), 25);
}

void paint_knob(cairo_t* cr, int, int)
{
    knob(cr, knob_pivot, 22, marking_colour);
}

}  // namespace

std::vector<Artwork> altimeter_artwork()
{
    return {
        {bitmap::altimeter_face, 280, 280, paint_face},
        {bitmap::altimeter_inch_disc, disc_size, disc_size, paint_inch_disc},
        {bitmap::altimeter_inch_disc + 1, window_width, window_height, paint_window},
        {bitmap::altimeter_millibar_disc, disc_size, disc_size, paint_millibar_disc},
        {bitmap::altimeter_millibar_disc + 1, window_width, window_height, paint_window},
        {bitmap::altimeter_hundreds, 120, 30, paint_hundreds},
        {bitmap::altimeter_thousands, 77, 34, paint_thousands},
        {bitmap::altimeter_ten_thousands, 177, 113, paint_ten_thousands},
        {bitmap::altimeter_cover, 280, 280, paint_cover},
        {bitmap::altimeter_knob, 51, 51, paint_knob},
    };
}

}  // namespace art
