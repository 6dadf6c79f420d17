#include "art/artwork.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace art {

Spot polar(Spot centre, double direction, double radius)
{
    const double radians = direction * pi / 180.0;
    return {centre.x + radius * std::sin(radians), centre.y - radius * std::cos(radians)};
}

double direction_to(Spot from, Spot to)
{
    const double degrees = std::atan2(to.x - from.x, from.y - to.y) * 180.0 / pi;
    return degrees < 0 ? degrees + 360.0 : degrees;
}

void set_colour(cairo_t* cr, std::uint32_t hex)
{
    const Rgb colour = rgb(hex);
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

namespace {

void set_gradient(cairo_t* cr, cairo_pattern_t* gradient, std::initializer_list<ColourStop> stops)
{
    for (const ColourStop& stop : stops) {
        cairo_pattern_add_color_stop_rgb(gradient, stop.offset, stop.colour.red, stop.colour.green, stop.colour.blue);
    }
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);  // the context holds it while it is the source
}

}  // namespace

void set_linear_gradient(cairo_t* cr, Spot from, Spot to, std::initializer_list<ColourStop> stops)
{
    set_gradient(cr, cairo_pattern_create_linear(from.x, from.y, to.x, to.y), stops);
}

void set_radial_gradient(cairo_t* cr, Spot inner_centre, double inner_radius, Spot outer_centre,
                         double outer_radius, std::initializer_list<ColourStop> stops)
{
    set_gradient(cr,
                 cairo_pattern_create_radial(inner_centre.x, inner_centre.y, inner_radius, outer_centre.x,
                                             outer_centre.y, outer_radius),
                 stops);
}

void centred_text(cairo_t* cr, std::string_view text, double x, double y, double size, bool bold)
{
    const std::string line(text);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, line.c_str());
    cairo_new_path(cr);  // the next shape starts on its own, not from the text's end
}

void turned_text(cairo_t* cr, std::string_view text, Spot at, double turn, double size, bool bold)
{
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, turn * pi / 180.0);
    centred_text(cr, text, 0, 0, size, bold);
    cairo_restore(cr);
}

namespace {

// Adds the line from `inner` to `outer` off `centre` to the path.
void radial_segment(cairo_t* cr, Spot centre, double direction, double inner, double outer)
{
    const Spot from = polar(centre, direction, inner);
    const Spot to = polar(centre, direction, outer);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
}

}  // namespace

void radial_line(cairo_t* cr, Spot centre, double direction, double inner, double outer, double width)
{
    radial_segment(cr, centre, direction, inner, outer);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void rounded_rectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void flat_plate(cairo_t* cr, int width, int height, double corner, std::uint32_t colour)
{
    rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, corner);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void plate_with_opening(cairo_t* cr, int width, int height, double corner, std::uint32_t colour, Spot centre,
                        double radius)
{
    rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, corner);
    cairo_arc_negative(cr, centre.x, centre.y, radius, 2 * pi, 0);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void edged_plate(cairo_t* cr, int width, int height, double corner, std::uint32_t colour, std::uint32_t edge)
{
    rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, corner);
    set_colour(cr, colour);
    cairo_fill_preserve(cr);
    set_colour(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void shaded_plate(cairo_t* cr, int width, int height, double corner)
{
    rounded_rectangle(cr, 0.5, 0.5, width - 1, height - 1, corner);
    set_linear_gradient(cr, {0, 0}, {0, double(height)}, {{0, {0.24, 0.24, 0.26}}, {1, {0.15, 0.15, 0.16}}});
    cairo_fill(cr);
}

void knurl(cairo_t* cr, Spot centre, int count, double inner, double outer, double width)
{
    for (int line = 0; line < count; ++line) radial_segment(cr, centre, 90.0 + 360.0 * line / count, inner, outer);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void push_button(cairo_t* cr, double x, double y, double width, double height, std::string_view label)
{
    rounded_rectangle(cr, x, y, width, height, 3);
    set_linear_gradient(cr, {0, y}, {0, y + height}, {{0, {0.52, 0.53, 0.55}}, {1, {0.25, 0.26, 0.28}}});
    cairo_fill_preserve(cr);
    set_colour(cr, 0x151517);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    set_colour(cr, 0xF0F0F0);
    centred_text(cr, label, x + width / 2, y + height / 2, std::min(height * 0.55, 11.0), true);
}

}  // namespace art
