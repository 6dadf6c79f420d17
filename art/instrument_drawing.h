#pragma once

// Drawing shared by the flight instruments' painters: round dials, their
// marks and numbers, compass cards, knobs and the case that covers a dial.
// Directions are degrees clockwise from straight up, as the host turns
// needles; distances are pixels from a dial's centre.

#include "art/artwork.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace art {

inline constexpr std::uint32_t face_colour = 0x1C1C1E;
inline constexpr std::uint32_t marking_colour = 0xF2F2F2;
inline constexpr std::uint32_t index_colour = 0xF29A1F;  // fixed indexes and lubber lines

// A dark round face with a soft light from above.
void dial_face(cairo_t* cr, Spot centre, double radius);

// A square case with four screws and a round bezel around the glass; the
// glass stays black, so what lies under the cover shows through it.
void instrument_case(cairo_t* cr, int width, int height, Spot centre, double glass_radius, double bezel_radius);

// A knurled knob; its index points right (+x), the direction in which the
// host's needle bitmaps are painted.
void knob(cairo_t* cr, Spot centre, double radius, std::uint32_t index);

// A white pointer from a tail to a sharp tip along +x, centred on y.
void pointer(cairo_t* cr, double tail_x, double tip_x, double y, double half_width, std::uint32_t colour);

// "N", "3", "6", "E", ... for a multiple of 30 degrees.
std::string compass_label(int degrees);

// A compass card, north up, headings rising clockwise: marks every 5 degrees,
// longer every 10, numbers every 30, written to be read from the centre.
struct CompassCard {
    double radius;
    double long_mark;   // length of the 10-degree marks
    double short_mark;  // length of the 5-degree marks
    double number_radius;
    double number_size;
};
void compass_card(cairo_t* cr, Spot centre, const CompassCard& card);

}  // namespace art
