// The view buttons' faces and the registration plate. Each button is a
// square bezel with a raised key exactly on its click area and a pictogram
// of what it opens; the plate is a dark engraved placard on which the host
// draws the registration, white unless the parameter text says otherwise.

#include "art/artwork.h"

#include "panel/panel.h"

#include <cmath>

namespace art {
namespace {

constexpr std::uint32_t bezel_colour = 0x2E2F33;
constexpr std::uint32_t key_edge_colour = 0x141416;
constexpr std::uint32_t symbol_colour = 0xF0F0F0;
constexpr std::uint32_t engraving_colour = 0x26272A;  // dark lines drawn on a light symbol
constexpr std::uint32_t fuel_colour = 0xF2B233;
constexpr std::uint32_t glass_colour = 0x8CCBEB;

// Pictograms are drawn in symbol units: -5..5 each way spans the key.
constexpr double symbol_half_span = 5;

void fill(cairo_t* cr, std::uint32_t colour)
{
    set_colour(cr, colour);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, std::uint32_t colour, double width)
{
    set_colour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (const auto& [x, y] : points) {
        first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// A raised key with a light top edge, shaded from top to bottom.
void key(cairo_t* cr, double x, double y, double width, double height)
{
    rounded_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1, 2);
    set_linear_gradient(cr, {0, y}, {0, y + height}, {{0, {0.47, 0.48, 0.51}}, {1, {0.22, 0.23, 0.25}}});
    cairo_fill_preserve(cr);
    stroke(cr, key_edge_colour, 1);
}

// The bezel of a 19 x 19 button with its key on the click area, then the
// pictogram in symbol units about the key's centre.
template <void (*Symbol)(cairo_t*)> void paint_view_button(cairo_t* cr, int width, int height)
{
    rounded_rectangle(cr, 0, 0, width, height, 3);
    fill(cr, bezel_colour);
    const frame::Box area = view_button_key;
    key(cr, area.x, area.y, area.width, area.height);
    cairo_save(cr);
    cairo_translate(cr, area.x + area.width / 2.0, area.y + area.height / 2.0);
    cairo_scale(cr, (area.width - 3) / (2 * symbol_half_span), (area.height - 3) / (2 * symbol_half_span));
    Symbol(cr);
    cairo_restore(cr);
}

// --- Pictograms, in symbol units ---------------------------------------------------

void magnifier(cairo_t* cr)
{
    cairo_arc(cr, -1.2, -1.2, 3.1, 0, 2 * pi);
    stroke(cr, symbol_colour, 1.3);
    line(cr, 1.1, 1.1, 4.3, 4.3);
    stroke(cr, symbol_colour, 2);
}

void fuel_drop(cairo_t* cr)
{
    cairo_move_to(cr, 0, -4.8);
    cairo_curve_to(cr, 1.5, -2.2, 3.6, -0.4, 3.6, 1.4);
    cairo_arc(cr, 0, 1.4, 3.6, 0, pi);
    cairo_curve_to(cr, -3.6, -0.4, -1.5, -2.2, 0, -4.8);
    fill(cr, fuel_colour);
}

void close_cross(cairo_t* cr)
{
    line(cr, -3.4, -3.4, 3.4, 3.4);
    line(cr, 3.4, -3.4, -3.4, 3.4);
    stroke(cr, symbol_colour, 1.9);
}

// A radio box with a dial and a knob, under its antenna.
void radio(cairo_t* cr)
{
    line(cr, 1.5, -1.2, 3.8, -4.8);
    stroke(cr, symbol_colour, 1);
    rounded_rectangle(cr, -4.6, -1.4, 9.2, 5.6, 1);
    fill(cr, symbol_colour);
    cairo_rectangle(cr, -3.4, 0, 4, 2.2);
    fill(cr, engraving_colour);
    cairo_arc(cr, 2.6, 1.3, 1.1, 0, 2 * pi);
    fill(cr, engraving_colour);
}

// Two grips on a crossbar and the column below.
void yoke(cairo_t* cr)
{
    line(cr, -3.6, 0.6, 3.6, 0.6);
    line(cr, 0, 0.6, 0, 4.6);
    stroke(cr, symbol_colour, 1.4);
    for (const double x : {-4.6, 3.0}) {
        rounded_rectangle(cr, x, -4.2, 1.6, 5.6, 0.8);
        fill(cr, symbol_colour);
    }
}

// A runway seen from the approach, with its centre line.
void runway(cairo_t* cr)
{
    polygon(cr, {{-1.4, -4.8}, {1.4, -4.8}, {4.6, 4.8}, {-4.6, 4.8}});
    fill(cr, symbol_colour);
    for (const double y : {-3.6, -1.0, 2.0}) {
        line(cr, 0, y, 0, y + 1.6 + (y + 4) * 0.15);
    }
    stroke(cr, engraving_colour, 0.8);
}

// A round dial with marks and a pointer.
void dial(cairo_t* cr)
{
    cairo_arc(cr, 0, 0, 4.4, 0, 2 * pi);
    stroke(cr, symbol_colour, 1.1);
    for (int mark = 0; mark < 8; ++mark) {
        const double angle = mark * pi / 4;
        line(cr, 3 * std::sin(angle), -3 * std::cos(angle), 4 * std::sin(angle), -4 * std::cos(angle));
    }
    stroke(cr, symbol_colour, 0.7);
    line(cr, -1.4, 1.4, 2.4, -2.4);
    stroke(cr, fuel_colour, 1.2);
}

// A clipboard with written lines.
void kneeboard(cairo_t* cr)
{
    rounded_rectangle(cr, -3.6, -3.8, 7.2, 8.6, 0.8);
    fill(cr, symbol_colour);
    cairo_rectangle(cr, -1.8, -4.9, 3.6, 2.2);
    fill(cr, 0x9A9CA2);
    for (const double y : {-0.8, 1.2, 3.2}) line(cr, -2.2, y, 2.2, y);
    stroke(cr, engraving_colour, 0.7);
}

// A control tower: roof, glazed cab, shaft and base.
void tower(cairo_t* cr)
{
    cairo_rectangle(cr, -3.2, -4.9, 6.4, 1.3);
    fill(cr, symbol_colour);
    polygon(cr, {{-3.8, -3.4}, {3.8, -3.4}, {2.6, -0.6}, {-2.6, -0.6}});
    fill(cr, glass_colour);
    cairo_rectangle(cr, -1.3, -0.6, 2.6, 4.6);
    fill(cr, symbol_colour);
    cairo_rectangle(cr, -3.4, 3.8, 6.8, 1.2);
    fill(cr, symbol_colour);
}

// A map folded in three, for the map button's small key.
void folded_map(cairo_t* cr)
{
    polygon(cr, {{-4.6, -3.2}, {-1.5, -4.6}, {1.5, -3.2}, {4.6, -4.6}, {4.6, 3.2}, {1.5, 4.6}, {-1.5, 3.2},
                 {-4.6, 4.6}});
    fill(cr, symbol_colour);
    line(cr, -1.5, -4.6, -1.5, 3.2);
    line(cr, 1.5, -3.2, 1.5, 4.6);
    stroke(cr, engraving_colour, 0.6);
    line(cr, -3.4, 1.8, -0.2, -1.2);
    line(cr, -0.2, -1.2, 3.2, 0.6);
    stroke(cr, 0xD83A3A, 0.8);
}

// The map button is smaller than its click area: a thin bezel, and the key
// fills the rest of the bitmap.
void paint_map_button(cairo_t* cr, int width, int height)
{
    rounded_rectangle(cr, 0, 0, width, height, 2);
    fill(cr, bezel_colour);
    key(cr, 1, 1, width - 2, height - 2);
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, (width - 5) / (2 * symbol_half_span), (height - 5) / (2 * symbol_half_span));
    folded_map(cr);
    cairo_restore(cr);
}

// --- Registration plate ----------------------------------------------------------------

// A dark anodised placard with an engraved border and a rivet at each end,
// kept clear of the middle where the registration is drawn.
void paint_registration_plate(cairo_t* cr, int width, int height)
{
    rounded_rectangle(cr, 0, 0, width, height, 4);
    set_linear_gradient(cr, {0, 0}, {0, double(height)},
                        {{0, {0.25, 0.26, 0.28}}, {0.5, {0.19, 0.20, 0.22}}, {1, {0.13, 0.14, 0.15}}});
    cairo_fill(cr);

    rounded_rectangle(cr, 2.5, 2.5, width - 5, height - 5, 2.5);
    stroke(cr, 0x55585E, 1);

    for (const double x : {6.0, width - 6.0}) {
        cairo_arc(cr, x, height / 2.0, 1.8, 0, 2 * pi);
        set_radial_gradient(cr, {x - 0.6, height / 2.0 - 0.6}, 0.2, {x, height / 2.0}, 1.8,
                            {{0, {0.78, 0.79, 0.81}}, {1, {0.36, 0.37, 0.40}}});
        cairo_fill(cr);
    }
}

}  // namespace

std::vector<Artwork> panel_artwork()
{
    constexpr int button = view_button_side;
    return {
        {bitmap::kneeboard_button, button, button, paint_view_button<kneeboard>},
        {bitmap::map_button, map_button_side, map_button_side, paint_map_button},
        {bitmap::atc_button, button, button, paint_view_button<tower>},
        {bitmap::registration_plate, registration_plate_size.width, registration_plate_size.height,
         paint_registration_plate},
        {bitmap::instrument_zoom_face, button, button, paint_view_button<magnifier>},
        {bitmap::fuel_zoom_face, button, button, paint_view_button<fuel_drop>},
        {bitmap::close_subpanel_face, button, button, paint_view_button<close_cross>},
        {bitmap::view_radios_face, button, button, paint_view_button<radio>},
        {bitmap::show_yoke_face, button, button, paint_view_button<yoke>},
        {bitmap::landing_view_face, button, button, paint_view_button<runway>},
        {bitmap::nav_instruments_face, button, button, paint_view_button<dial>},
    };
}

}  // namespace art
