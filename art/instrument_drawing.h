#pragma once

// The parts of a round instrument that every dial painter shares: a scale
// whose marks follow a needle's table, the shaded face, the square case
// with its screws, bezel and glass, pointers, hubs, knobs and compass cards.
// Directions are degrees clockwise from straight up, as the host turns
// needles; distances are pixels from a dial's centre.

#include "art/artwork.h"

#include "frame/records.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace art {

inline constexpr std::uint32_t case_colour = 0x2A2A2C;  // the square case around a dial
inline constexpr std::uint32_t face_colour = 0x1C1C1E;
inline constexpr std::uint32_t marking_colour = 0xF2F2F2;
inline constexpr std::uint32_t label_colour = 0xBDBDBD;
inline constexpr std::uint32_t needle_colour = 0xF4F4F4;
inline constexpr std::uint32_t index_colour = 0xF29A1F;  // fixed indexes and lubber lines
inline constexpr std::uint32_t green_band = 0x1FA83A;     // normal range
inline constexpr std::uint32_t yellow_band = 0xE8C51A;    // caution range
inline constexpr std::uint32_t red_line = 0xD81E1E;       // limits

// A bold legend on a face, in the label colour, centred on a point.
void face_label(cairo_t* cr, std::string_view text, double x, double y, double size);

// The scale of one needle: marks radiate from the needle's position in the
// directions in which the host points the needle for their values.
struct Dial {
    Spot centre;
    std::span<const frame::NonlinearityEntry> table;

    Dial(frame::Point position, std::span<const frame::NonlinearityEntry> table)
        : centre(spot(position)), table(table)
    {
    }
    // Toward the table's points; between two entries the needle turns
    // clockwise in proportion to the value, as the host turns it.
    double heading(double value) const;
    Spot at(double value, double radius) const { return polar(centre, heading(value), radius); }
};

void dial_tick(cairo_t* cr, const Dial& dial, double value, double inner, double outer, double width);
void dial_number(cairo_t* cr, const Dial& dial, double value, double radius, std::string_view text, double size);
// A coloured band along the scale between two values.
void dial_band(cairo_t* cr, const Dial& dial, double from, double to, double inner, double outer, std::uint32_t colour);

// A dark round face with a soft light from above.
void dial_face(cairo_t* cr, Spot centre, double radius);

// A square case with rounded corners and four screws, and a round bezel
// about `centre`; inside the bezel the glass stays black, so that what lies
// below shows through. Drawn for a 280-pixel instrument and scaled.
void instrument_case(cairo_t* cr, int width, int height, Spot centre, double bezel_radius, double glass_radius);

// The bezel's ring alone, lit from the bitmap's top left corner.
void bezel(cairo_t* cr, int width, int height, Spot centre, double bezel_radius, double glass_radius);

// The outline of a triangle whose tip points at `tip_radius` in a direction,
// its base at `base_radius`, `half_angle` degrees either side; for the
// caller to fill.
void index_triangle(cairo_t* cr, Spot centre, double direction, double tip_radius, double base_radius,
                    double half_angle);

// The dark well in which a knob turns.
void knob_well(cairo_t* cr, Spot centre, double radius);

// Pointers painted pointing right (+x), from a tail to a sharp tip: one
// broadest at its pivot, one narrowing steadily from its tail.
void pointer(cairo_t* cr, Spot pivot, double tail_x, double tip_x, double half_width, std::uint32_t colour);
void tapered_pointer(cairo_t* cr, double tail_x, double tip_x, double y, double half_width, std::uint32_t colour);

// The cap over a pointer's pivot.
void hub(cairo_t* cr, Spot centre, double radius);

// A knurled knob; its index points right (+x), the direction in which the
// host's needle bitmaps are painted.
void knob(cairo_t* cr, Spot centre, double radius, std::uint32_t index);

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
