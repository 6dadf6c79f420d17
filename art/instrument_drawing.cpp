#include "art/instrument_drawing.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

double clockwise_from(double start, double end)
{
    const double sweep = std::fmod(end - start, 360.0);
    return sweep < 0 ? sweep + 360.0 : sweep;
}

}  // namespace

double Dial::heading(double value) const
{
    const bool rising = table.back().value >= table.front().value;
    auto before = [&](double a, double b) { return rising ? a < b : a > b; };
    std::size_t pair = 0;
    while (pair + 2 < table.size() && !before(value, table[pair + 1].value)) ++pair;

    const frame::NonlinearityEntry& from = table[pair];
    const frame::NonlinearityEntry& to = table[pair + 1];
    const double start = direction_to(centre, spot(from.point));
    const double sweep = clockwise_from(start, direction_to(centre, spot(to.point)));
    const double span = to.value - from.value;
    if (span == 0) return start;
    return std::fmod(start + (value - from.value) / span * sweep + 360.0, 360.0);
}

void face_label(cairo_t* cr, std::string_view text, double x, double y, double size)
{
    set_colour(cr, label_colour);
    centred_text(cr, text, x, y, size, true);
}

void dial_tick(cairo_t* cr, const Dial& dial, double value, double inner, double outer, double width)
{
    const Spot from = dial.at(value, inner);
    const Spot to = dial.at(value, outer);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void dial_number(cairo_t* cr, const Dial& dial, double value, double radius, std::string_view text, double size)
{
    const Spot at = dial.at(value, radius);
    centred_text(cr, text, at.x, at.y, size, true);
}

void dial_band(cairo_t* cr, const Dial& dial, double from, double to, double inner, double outer, std::uint32_t colour)
{
    constexpr int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const Spot point = dial.at(from + (to - from) * i / steps, outer);
        i == 0 ? cairo_move_to(cr, point.x, point.y) : cairo_line_to(cr, point.x, point.y);
    }
    for (int i = steps; i >= 0; --i) {
        const Spot point = dial.at(from + (to - from) * i / steps, inner);
        cairo_line_to(cr, point.x, point.y);
    }
    cairo_close_path(cr);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void dial_face(cairo_t* cr, Spot centre, double radius)
{
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * pi);
    set_radial_gradient(cr, {centre.x, centre.y - radius / 3}, radius / 12, centre, radius,
                        {{0, {0.16, 0.16, 0.17}}, {1, {0.09, 0.09, 0.10}}});
    cairo_fill(cr);
}

void instrument_case(cairo_t* cr, int width, int height, Spot centre, double bezel_radius, double glass_radius)
{
    const double scale = std::min(width, height) / 280.0;
    plate_with_opening(cr, width, height, 16 * scale, case_colour, centre, bezel_radius);

    const double inset = 18 * scale;
    for (double x : {inset, width - inset}) {
        for (double y : {inset, height - inset}) {
            cairo_arc(cr, x, y, 7 * scale, 0, 2 * pi);
            set_colour(cr, 0x5E5E62);
            cairo_fill(cr);
            cairo_move_to(cr, x - 5 * scale, y - 5 * scale);
            cairo_line_to(cr, x + 5 * scale, y + 5 * scale);
            set_colour(cr, 0x222224);
            cairo_set_line_width(cr, 2 * scale);
            cairo_stroke(cr);
        }
    }

    bezel(cr, width, height, centre, bezel_radius, glass_radius);
    cairo_arc(cr, centre.x, centre.y, glass_radius + 0.5, 0, 2 * pi);
    set_colour(cr, 0x0E0E10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void bezel(cairo_t* cr, int width, int height, Spot centre, double bezel_radius, double glass_radius)
{
    cairo_arc(cr, centre.x, centre.y, bezel_radius, 0, 2 * pi);
    cairo_arc_negative(cr, centre.x, centre.y, glass_radius, 2 * pi, 0);
    set_linear_gradient(cr, {0, 0}, {double(width), double(height)},
                        {{0, {0.55, 0.55, 0.58}}, {1, {0.14, 0.14, 0.15}}});
    cairo_fill(cr);
}

void index_triangle(cairo_t* cr, Spot centre, double direction, double tip_radius, double base_radius,
                    double half_angle)
{
    const Spot tip = polar(centre, direction, tip_radius);
    const Spot left = polar(centre, direction - half_angle, base_radius);
    const Spot right = polar(centre, direction + half_angle, base_radius);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, left.x, left.y);
    cairo_line_to(cr, right.x, right.y);
    cairo_close_path(cr);
}

void knob_well(cairo_t* cr, Spot centre, double radius)
{
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * pi);
    set_colour(cr, 0x19191B);
    cairo_fill(cr);
}

void pointer(cairo_t* cr, Spot pivot, double tail_x, double tip_x, double half_width, std::uint32_t colour)
{
    const double shoulder = tip_x - std::min(20.0, (tip_x - pivot.x) * 0.2);
    cairo_move_to(cr, tail_x, pivot.y - half_width * 0.8);
    cairo_line_to(cr, pivot.x, pivot.y - half_width);
    cairo_line_to(cr, shoulder, pivot.y - half_width * 0.6);
    cairo_line_to(cr, tip_x, pivot.y);
    cairo_line_to(cr, shoulder, pivot.y + half_width * 0.6);
    cairo_line_to(cr, pivot.x, pivot.y + half_width);
    cairo_line_to(cr, tail_x, pivot.y + half_width * 0.8);
    cairo_close_path(cr);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void tapered_pointer(cairo_t* cr, double tail_x, double tip_x, double y, double half_width, std::uint32_t colour)
{
    const double shoulder = tip_x - (tip_x - tail_x) * 0.2;
    cairo_move_to(cr, tail_x, y - half_width * 0.8);
    cairo_line_to(cr, shoulder, y - half_width * 0.6);
    cairo_line_to(cr, tip_x, y);
    cairo_line_to(cr, shoulder, y + half_width * 0.6);
    cairo_line_to(cr, tail_x, y + half_width * 0.8);
    cairo_close_path(cr);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void hub(cairo_t* cr, Spot centre, double radius)
{
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * pi);
    set_colour(cr, 0x3A3A3C);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x8C8C90);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.2));
    cairo_stroke(cr);
}

void knob(cairo_t* cr, Spot centre, double radius, std::uint32_t index)
{
    const int ridges = 24;
    for (int i = 0; i < ridges; ++i) {
        const double from = 2 * pi * i / ridges;
        cairo_arc(cr, centre.x, centre.y, radius, from, from + pi / ridges);
        cairo_arc(cr, centre.x, centre.y, radius - 1.5, from + pi / ridges, from + 2 * pi / ridges);
    }
    cairo_close_path(cr);
    set_colour(cr, 0x3C3C40);
    cairo_fill(cr);

    cairo_arc(cr, centre.x, centre.y, radius - 3, 0, 2 * pi);
    set_radial_gradient(cr, {centre.x - radius / 3, centre.y - radius / 3}, 1, centre, radius,
                        {{0, {0.40, 0.40, 0.43}}, {1, {0.13, 0.13, 0.14}}});
    cairo_fill(cr);

    cairo_move_to(cr, centre.x + radius * 0.25, centre.y);
    cairo_line_to(cr, centre.x + radius - 3, centre.y);
    set_colour(cr, index);
    cairo_set_line_width(cr, std::max(2.0, radius * 0.12));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

std::string compass_label(int degrees)
{
    switch (degrees % 360) {
    case 0:
        return "N";
    case 90:
        return "E";
    case 180:
        return "S";
    case 270:
        return "W";
    }
    return std::to_string(degrees % 360 / 10);
}

void compass_card(cairo_t* cr, Spot centre, const CompassCard& card)
{
    cairo_arc(cr, centre.x, centre.y, card.radius, 0, 2 * pi);
    set_colour(cr, face_colour);
    cairo_fill(cr);

    set_colour(cr, marking_colour);
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const bool long_mark = degrees % 10 == 0;
        radial_line(cr, centre, degrees, card.radius - (long_mark ? card.long_mark : card.short_mark),
                    card.radius - 0.5, long_mark ? 2.0 : 1.3);
    }
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const bool cardinal = degrees % 90 == 0;
        turned_text(cr, compass_label(degrees), polar(centre, degrees, card.number_radius), degrees,
                    card.number_size * (cardinal ? 1.1 : 1.0), true);
    }
}

}  // namespace art
