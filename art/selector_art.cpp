// The selectors' bitmaps: the magneto key switch, whose key points at the
// marks BOTH, L, R and OFF along the lower arc of its face, and the fuel
// selector's two placards with their pointer handles. Each handle image
// points at its own position's label, in the image order the gauges use.

#include "art/artwork.h"

#include "controls/controls.h"

#include <string_view>

namespace art {
namespace {

constexpr std::uint32_t plate_colour = 0x34363B;
constexpr std::uint32_t label_colour = 0xEDEDED;
constexpr std::uint32_t off_colour = 0xE0352B;

void plate(cairo_t* cr, int width, int height)
{
    edged_plate(cr, width, height, 5, plate_colour, 0x202124);
}

// A label whose middle lies at a radius in a direction, turned to run along
// the circle and kept upright: read left to right at the top and bottom,
// downward on the right and upward on the left.
void label_around(cairo_t* cr, Spot centre, std::string_view text, double heading_degrees, double radius,
                  double size)
{
    double turn = heading_degrees;
    if (turn > 90 && turn < 270) turn -= 180;
    turned_text(cr, text, polar(centre, heading_degrees, radius), turn, size, true);
}

// --- Magneto switch: the key turns about the middle of its 76 x 69 images --------

constexpr Spot key_in_image = {38, 34.5};
constexpr Spot lock = {magneto_key_position.x + key_in_image.x, magneto_key_position.y + key_in_image.y};
constexpr double mark_radius = 31;
constexpr double magneto_label_radius = 41;
constexpr double key_reach = 25;

// The marks from left to right along the lower arc, in the key's image
// order: image 0 points at OFF, 1 at R, 2 at L, 3 at BOTH.
struct MagnetoMark {
    const char* label;
    double heading_degrees;
};
constexpr MagnetoMark magneto_marks[] = {
    {.label = "OFF", .heading_degrees = 125},
    {.label = "R", .heading_degrees = 155},
    {.label = "L", .heading_degrees = 205},
    {.label = "BOTH", .heading_degrees = 235},
};

void paint_magneto_face(cairo_t* cr, int width, int height)
{
    plate(cr, width, height);
    set_colour(cr, label_colour);
    centred_text(cr, "MAGNETOS", width / 2.0, 11, 9, true);

    for (const MagnetoMark& mark : magneto_marks) {
        set_colour(cr, label_colour);
        radial_line(cr, lock, mark.heading_degrees, mark_radius - 5, mark_radius, 2);
        set_colour(cr, std::string_view(mark.label) == "OFF" ? off_colour : label_colour);
        const Spot at = polar(lock, mark.heading_degrees, magneto_label_radius);
        centred_text(cr, mark.label, at.x, at.y, 8, true);
    }

    // The lock's chrome ring and its dark keyway.
    cairo_arc(cr, lock.x, lock.y, 15, 0, 2 * pi);
    set_linear_gradient(cr, {lock.x - 15, lock.y - 15}, {lock.x + 15, lock.y + 15},
                        {{0, {0.90, 0.91, 0.93}}, {1, {0.34, 0.35, 0.38}}});
    cairo_fill(cr);
    cairo_arc(cr, lock.x, lock.y, 11, 0, 2 * pi);
    set_colour(cr, 0x1B1C1F);
    cairo_fill(cr);
}

// The key's flat bow across the lock, its pointing end marked white.
void paint_key(cairo_t* cr, double heading_degrees)
{
    cairo_translate(cr, key_in_image.x, key_in_image.y);
    cairo_rotate(cr, heading_degrees * pi / 180.0);  // the key's pointing end now lies toward -y

    rounded_rectangle(cr, -7, -key_reach, 14, 2 * key_reach - 8, 6);
    set_linear_gradient(cr, {-7, 0}, {7, 0},
                        {{0, {0.50, 0.51, 0.54}}, {0.4, {0.86, 0.87, 0.89}}, {1, {0.40, 0.41, 0.44}}});
    cairo_fill_preserve(cr);
    set_colour(cr, 0x2A2B2E);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    cairo_move_to(cr, 0, -key_reach + 2);
    cairo_line_to(cr, -3.5, -key_reach + 9);
    cairo_line_to(cr, 3.5, -key_reach + 9);
    cairo_close_path(cr);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);

    cairo_arc(cr, 0, 0, 3, 0, 2 * pi);
    set_colour(cr, 0x2A2B2E);
    cairo_fill(cr);
}

template <std::size_t Mark> void paint_magneto_key(cairo_t* cr, int, int)
{
    paint_key(cr, magneto_marks[Mark].heading_degrees);
}

// --- Fuel selector: a placard of 73 x 73 with the handle turning at its middle ----

constexpr Spot handle_pivot = {36.5, 36.5};
constexpr double selector_label_radius = 29;

// Where each handle image points, in the image order of SelectorImage.
struct SelectorFace {
    double heading_degrees[4];
};
constexpr SelectorFace fuel_selector = {.heading_degrees = {270, 180, 90, 0}};  // front left, rear bottom
constexpr SelectorFace tank_selector = {.heading_degrees = {270, 90, 0, 180}};  // front left, rear right

constexpr const char* selector_labels[] = {"FRONT", "REAR", "CENTER", "OFF"};

void paint_selector_face(cairo_t* cr, int width, int height, const SelectorFace& face)
{
    plate(cr, width, height);
    cairo_arc(cr, handle_pivot.x, handle_pivot.y, 21, 0, 2 * pi);
    set_colour(cr, 0x24252A);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x74767C);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    for (std::uint32_t image = selector_front; image <= selector_off; ++image) {
        set_colour(cr, image == selector_off ? off_colour : label_colour);
        label_around(cr, handle_pivot, selector_labels[image], face.heading_degrees[image], selector_label_radius,
                     7);
        radial_line(cr, handle_pivot, face.heading_degrees[image], 17, 21, 2);
    }
}

void paint_fuel_selector_face(cairo_t* cr, int width, int height)
{
    paint_selector_face(cr, width, height, fuel_selector);
}

void paint_tank_selector_face(cairo_t* cr, int width, int height)
{
    paint_selector_face(cr, width, height, tank_selector);
}

// A red tapered handle across a round hub, pointing with its long end.
void paint_selector_handle(cairo_t* cr, double heading_degrees)
{
    cairo_translate(cr, handle_pivot.x, handle_pivot.y);
    cairo_rotate(cr, heading_degrees * pi / 180.0);  // pointing toward -y

    cairo_move_to(cr, 0, -21);
    cairo_line_to(cr, 5, -12);
    cairo_line_to(cr, 4.5, 12);
    cairo_arc(cr, 0, 12, 4.5, 0, pi);
    cairo_line_to(cr, -5, -12);
    cairo_close_path(cr);
    set_linear_gradient(cr, {-5, 0}, {5, 0},
                        {{0, {0.55, 0.08, 0.07}}, {0.4, {0.90, 0.22, 0.17}}, {1, {0.45, 0.06, 0.05}}});
    cairo_fill(cr);

    cairo_move_to(cr, 0, -18);
    cairo_line_to(cr, 0, -6);
    set_colour(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    cairo_arc(cr, 0, 0, 5, 0, 2 * pi);
    set_colour(cr, 0x8E9096);
    cairo_fill(cr);
}

template <const SelectorFace& Face, std::uint32_t Image> void paint_handle(cairo_t* cr, int, int)
{
    paint_selector_handle(cr, Face.heading_degrees[Image]);
}

template <const SelectorFace& Face, std::uint32_t FirstId> std::vector<Artwork> handle_images()
{
    return {
        {FirstId + selector_front, 73, 73, paint_handle<Face, selector_front>},
        {FirstId + selector_rear, 73, 73, paint_handle<Face, selector_rear>},
        {FirstId + selector_centre, 73, 73, paint_handle<Face, selector_centre>},
        {FirstId + selector_off, 73, 73, paint_handle<Face, selector_off>},
    };
}

}  // namespace

std::vector<Artwork> selector_artwork()
{
    std::vector<Artwork> artwork = {
        {bitmap::magneto_face, 99, 103, paint_magneto_face},
        {bitmap::magneto_key + 0, 76, 69, paint_magneto_key<0>},
        {bitmap::magneto_key + 1, 76, 69, paint_magneto_key<1>},
        {bitmap::magneto_key + 2, 76, 69, paint_magneto_key<2>},
        {bitmap::magneto_key + 3, 76, 69, paint_magneto_key<3>},
        {bitmap::fuel_selector_face, 73, 73, paint_fuel_selector_face},
        {bitmap::tank_selector_face, 73, 73, paint_tank_selector_face},
    };
    for (const std::vector<Artwork>& handles : {handle_images<fuel_selector, bitmap::fuel_selector_handle>(),
                                               handle_images<tank_selector, bitmap::tank_selector_handle>()}) {
        artwork.insert(artwork.end(), handles.begin(), handles.end());
    }
    return artwork;
}

}  // namespace art
