#pragma once

// Parts of a round instrument that the engine and systems dials share: a
// dial whose marks follow a needle's table, the shaded face, the square
// case with its bezel, pointers and hubs.

#include "art/artwork.h"

#include "frame/records.h"

#include <span>
#include <string_view>

namespace art {

struct PointD {
    double x;
    double y;
};

// A point `radius` pixels from `centre`, in a direction clockwise from straight up.
PointD polar(PointD centre, double heading_degrees, double radius);

// The scale of one needle: marks radiate from the needle's position in the
// directions in which the host points the needle for their values.
struct Dial {
    PointD centre;
    std::span<const frame::NonlinearityEntry> table;

    Dial(frame::Point position, std::span<const frame::NonlinearityEntry> table)
        : centre{double(position.x), double(position.y)}, table(table)
    {
    }
    double heading(double value) const;
    PointD at(double value, double radius) const { return polar(centre, heading(value), radius); }
};

void dial_tick(cairo_t* cr, const Dial& dial, double value, double inner, double outer, double width);
void dial_number(cairo_t* cr, const Dial& dial, double value, double radius, std::string_view text, double size);
// A coloured band along the scale between two values.
void dial_band(cairo_t* cr, const Dial& dial, double from, double to, double inner, double outer, std::uint32_t colour);

// A dark round face, lighter towards its top.
void round_face(cairo_t* cr, PointD centre, double radius);

// A square case with rounded corners and four screws, and a round bezel
// about `centre`; inside the bezel the glass stays black, so that what lies
// below shows through.
void instrument_case(cairo_t* cr, int width, int height, PointD centre, double bezel_radius, double glass_radius);

// A pointer painted pointing right along y = pivot.y, from a tail behind the
// pivot to a sharp tip.
void pointer(cairo_t* cr, PointD pivot, double tail_x, double tip_x, double half_width, std::uint32_t colour);

// The cap over a pointer's pivot.
void hub(cairo_t* cr, PointD centre, double radius);

}  // namespace art
