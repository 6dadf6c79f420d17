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

namespace {

double red(std::uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) / 255.0;
}

double green(std::uint32_t rgb)
{
    return ((rgb >> 8) & 0xFF) / 255.0;
}

double blue(std::uint32_t rgb)
{
    return (rgb & 0xFF) / 255.0;
}

}  // namespace

void set_colour(cairo_t* cr, std::uint32_t rgb)
{
    cairo_set_source_rgb(cr, red(rgb), green(rgb), blue(rgb));
}

void add_colour_stop(cairo_pattern_t* gradient, double offset, std::uint32_t rgb)
{
    cairo_pattern_add_color_stop_rgb(gradient, offset, red(rgb), green(rgb), blue(rgb));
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

void radial_line(cairo_t* cr, Spot centre, double direction, double inner, double outer, double width)
{
    const Spot from = polar(centre, direction, inner);
    const Spot to = polar(centre, direction, outer);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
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
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.24, 0.24, 0.26);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.15, 0.15, 0.16);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

void push_button(cairo_t* cr, double x, double y, double width, double height, std::string_view label)
{
    rounded_rectangle(cr, x, y, width, height, 3);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.52, 0.53, 0.55);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.25, 0.26, 0.28);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    set_colour(cr, 0x151517);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    set_colour(cr, 0xF0F0F0);
    centred_text(cr, label, x + width / 2, y + height / 2, std::min(height * 0.55, 11.0), true);
}

}  // namespace art
