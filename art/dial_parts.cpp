#include "art/dial_parts.h"

#include <algorithm>
#include <cmath>

namespace art {

PointD polar(PointD centre, double heading_degrees, double radius)
{
    const double radians = heading_degrees * pi / 180.0;
    return {centre.x + radius * std::sin(radians), centre.y - radius * std::cos(radians)};
}

double Dial::heading(double value) const
{
    return dial_heading(table.data(), table.size(), centre.x, centre.y, value);
}

void dial_tick(cairo_t* cr, const Dial& dial, double value, double inner, double outer, double width)
{
    const PointD from = dial.at(value, inner);
    const PointD to = dial.at(value, outer);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void dial_number(cairo_t* cr, const Dial& dial, double value, double radius, std::string_view text, double size)
{
    const PointD at = dial.at(value, radius);
    centred_text(cr, text, at.x, at.y, size, true);
}

void dial_band(cairo_t* cr, const Dial& dial, double from, double to, double inner, double outer, std::uint32_t colour)
{
    constexpr int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const PointD point = dial.at(from + (to - from) * i / steps, outer);
        i == 0 ? cairo_move_to(cr, point.x, point.y) : cairo_line_to(cr, point.x, point.y);
    }
    for (int i = steps; i >= 0; --i) {
        const PointD point = dial.at(from + (to - from) * i / steps, inner);
        cairo_line_to(cr, point.x, point.y);
    }
    cairo_close_path(cr);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void round_face(cairo_t* cr, PointD centre, double radius)
{
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * pi);
    cairo_pattern_t* shade = cairo_pattern_create_radial(centre.x, centre.y - radius * 0.3, radius * 0.08, centre.x,
                                                         centre.y, radius);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.16, 0.16, 0.17);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.09, 0.09, 0.10);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

void instrument_case(cairo_t* cr, int width, int height, PointD centre, double bezel_radius, double glass_radius)
{
    const double scale = std::min(width, height) / 280.0;
    rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, 16 * scale);
    cairo_arc_negative(cr, centre.x, centre.y, bezel_radius, 2 * pi, 0);
    set_colour(cr, 0x2A2A2C);
    cairo_fill(cr);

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

    cairo_arc(cr, centre.x, centre.y, bezel_radius, 0, 2 * pi);
    cairo_arc_negative(cr, centre.x, centre.y, glass_radius, 2 * pi, 0);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.55, 0.55, 0.58);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.14, 0.14, 0.15);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    cairo_arc(cr, centre.x, centre.y, glass_radius + 0.5, 0, 2 * pi);
    set_colour(cr, 0x0E0E10);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void pointer(cairo_t* cr, PointD pivot, double tail_x, double tip_x, double half_width, std::uint32_t colour)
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

void hub(cairo_t* cr, PointD centre, double radius)
{
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * pi);
    set_colour(cr, 0x3A3A3C);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x8C8C90);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.2));
    cairo_stroke(cr);
}

}  // namespace art
