// The distance readout's bitmaps: a plate with a dark display window behind
// the host's red texts, and the two positions of the radio selector. The
// digits and labels themselves are the host's, drawn in the texts' font.

#include "art/artwork.h"
#include "art/instrument_drawing.h"

#include "instruments/instruments.h"

namespace art {
namespace {

// Dark but not black: black is left undrawn.
constexpr std::uint32_t display_colour = 0x0A0A0C;

// The selector's pointer turns toward the first radio's label on the left
// or the second's on the right.
constexpr double first_radio_direction = -55;
constexpr double second_radio_direction = 55;

void paint_face(cairo_t* cr, int width, int height)
{
    shaded_plate(cr, width, height, 5);

    const frame::Box display = distance_display;
    rounded_rectangle(cr, display.x - 3, display.y - 3, display.width + 6, display.height + 6, 3);
    set_colour(cr, 0x050506);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke_preserve(cr);
    set_colour(cr, display_colour);
    cairo_fill(cr);

    const Spot selector = middle_of(distance_selector);
    set_colour(cr, 0xB8B8BC);
    centred_text(cr, "N1", selector.x - 17, selector.y + 1, 7, true);
    centred_text(cr, "N2", selector.x + 17, selector.y + 1, 7, true);
    centred_text(cr, "DME", 18, selector.y + 1, 8, true);
    set_colour(cr, 0x8A8A90);
    centred_text(cr, "NAV", 98, selector.y + 1, 7, false);
}

void selector_knob(cairo_t* cr, int width, int height, double direction)
{
    const Spot centre = {width / 2.0, height / 2.0};
    cairo_arc(cr, centre.x, centre.y, width / 2.0 - 0.5, 0, 2 * pi);
    set_colour(cr, 0x3C3C40);
    cairo_fill(cr);
    set_colour(cr, marking_colour);
    radial_line(cr, centre, direction, 0, height / 2.0 - 1.5, 2.2);
}

void paint_first_radio(cairo_t* cr, int width, int height)
{
    selector_knob(cr, width, height, first_radio_direction);
}

void paint_second_radio(cairo_t* cr, int width, int height)
{
    selector_knob(cr, width, height, second_radio_direction);
}

}  // namespace

std::vector<Artwork> distance_readout_artwork()
{
    return {
        {bitmap::distance_face, 119, 59, paint_face},
        {bitmap::distance_selector, 15, 15, paint_first_radio},
        {bitmap::distance_selector + 1, 15, 15, paint_second_radio},
    };
}

}  // namespace art
