#pragma once

// Every bitmap of a module, by resource id and pixel size, with the code that
// paints it, and the drawing helpers that the art of every module shares.
//
// Painting happens with Cairo on an opaque surface that starts black. Black
// (0, 0, 0) is what the host leaves out of elements drawn with transparency,
// so art paints pure black exactly where it means "nothing" (outside a round
// face, the glass of a cover) and never as a visible colour.

#include "frame/records.h"
#include "frame/resources.h"

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace art {

// A bitmap resource in one language; a bitmap with words on it may come in
// several, under one id.
struct Artwork {
    std::uint32_t id;
    int width;
    int height;
    void (*paint)(cairo_t* cr, int width, int height);
    frame::ResourceLanguage language = frame::language_us_english;
};

// Each family of gauges paints its own bitmaps.
std::vector<Artwork> airspeed_artwork();
std::vector<Artwork> altimeter_artwork();
std::vector<Artwork> attitude_artwork();
std::vector<Artwork> distance_readout_artwork();
std::vector<Artwork> engine_instruments_artwork();
std::vector<Artwork> heading_artwork();
std::vector<Artwork> hour_meter_artwork();
std::vector<Artwork> lever_artwork();
std::vector<Artwork> panel_artwork();
std::vector<Artwork> radio_navigation_artwork();
std::vector<Artwork> readout_artwork();
std::vector<Artwork> selector_artwork();
std::vector<Artwork> system_indicators_artwork();
std::vector<Artwork> toggle_switch_artwork();
std::vector<Artwork> turn_and_climb_artwork();

// The click of the sound-bearing switches: 16-bit mono samples at 22050 per second.
std::vector<std::int16_t> click_samples();

// --- Shared drawing -----------------------------------------------------------
// Directions are degrees clockwise from straight up, as the host turns
// needles; distances are pixels.

inline constexpr double pi = 3.14159265358979323846;

struct Spot {
    double x;
    double y;
};

// A gauge's pixel as a spot, and the middle of a box of them.
constexpr Spot spot(frame::Point point)
{
    return {double(point.x), double(point.y)};
}
constexpr Spot middle_of(frame::Box box)
{
    return {box.x + box.width / 2.0, box.y + box.height / 2.0};
}

// A point `radius` pixels from `centre` in a direction.
Spot polar(Spot centre, double direction, double radius);

// Screen direction from one point to another, 0 to 360.
double direction_to(Spot from, Spot to);

void set_colour(cairo_t* cr, std::uint32_t rgb);  // 0xRRGGBB

// A colour as Cairo takes it: red, green and blue from 0 to 1.
struct Rgb {
    double red;
    double green;
    double blue;
};
constexpr Rgb rgb(std::uint32_t hex)  // 0xRRGGBB
{
    return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
}

struct ColourStop {
    double offset;  // 0 at the gradient's start, 1 at its end
    Rgb colour;
};

// Gradients that what is filled or stroked next is painted with, as with
// set_colour: along the line from one point to another, or from one circle
// out to another.
void set_linear_gradient(cairo_t* cr, Spot from, Spot to, std::initializer_list<ColourStop> stops);
void set_radial_gradient(cairo_t* cr, Spot inner_centre, double inner_radius, Spot outer_centre,
                         double outer_radius, std::initializer_list<ColourStop> stops);

// Text centred on a point, in Liberation Sans.
void centred_text(cairo_t* cr, std::string_view text, double x, double y, double size, bool bold);

// Text centred on a point, turned clockwise by `turn` degrees about it.
void turned_text(cairo_t* cr, std::string_view text, Spot at, double turn, double size, bool bold);

// A line along a direction from `inner` to `outer` pixels off `centre`.
void radial_line(cairo_t* cr, Spot centre, double direction, double inner, double outer, double width);

void rounded_rectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

// Plates that fill a bitmap, with rounded corners: flat, flat with a round
// opening through which what lies below shows, flat with a thin edge, or
// shaded darker toward the bottom as behind the readouts.
void flat_plate(cairo_t* cr, int width, int height, double corner, std::uint32_t colour);
void plate_with_opening(cairo_t* cr, int width, int height, double corner, std::uint32_t colour, Spot centre,
                        double radius);
void edged_plate(cairo_t* cr, int width, int height, double corner, std::uint32_t colour, std::uint32_t edge);
void shaded_plate(cairo_t* cr, int width, int height, double corner);

// The knurl of a knob's rim: `count` short lines across the ring between
// two radii, evenly spread, one of them pointing right (+x), stroked at
// once in the current colour.
void knurl(cairo_t* cr, Spot centre, int count, double inner, double outer, double width);

// A push button: a raised rounded key with a label.
void push_button(cairo_t* cr, double x, double y, double width, double height, std::string_view label);

}  // namespace art
