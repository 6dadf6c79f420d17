// The levers' bitmaps: the flap quadrant with its handle, the wheels handle
// in its slot and the three-lever engine quadrant. Slots and marks are
// placed from the gauges' own positions and scales (controls/controls.h),
// so a handle always runs along its painted slot and stops on its marks.

#include "art/artwork.h"

#include "controls/controls.h"


namespace art {
namespace {

constexpr std::uint32_t label_colour = 0xEDEDED;
constexpr std::uint32_t slot_colour = 0x111214;
constexpr std::uint32_t plate_edge = 0x202124;

// A groove with round ends between two points.
void slot(cairo_t* cr, Spot from, Spot to, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    set_colour(cr, 0x6E7178);
    cairo_set_line_width(cr, width + 2);
    cairo_stroke_preserve(cr);
    set_colour(cr, slot_colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void chrome_rod(cairo_t* cr, Spot from, Spot to, double width)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, from.x, from.y);
    cairo_line_to(cr, to.x, to.y);
    set_colour(cr, 0x5C5F66);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    set_colour(cr, 0xD9DBDF);
    cairo_set_line_width(cr, width / 3);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// --- Flaps: the handle slides left along a slot from UP to FULL ----------------------

constexpr double flap_handle_width = 13;
constexpr double flap_slot_y = 62;   // where the handle's rod enters the quadrant
constexpr double flap_knob_height = 16;

constexpr const char* flap_labels[flap_settings] = {"UP", "T/O", "LDG", "FULL"};

// The middle of the handle at each marked setting, evenly spread from up to full flap.
double flap_mark_x(int setting)
{
    const double up = flap_handle_position.x + flap_handle_width / 2;
    return up + flap_handle_travel * setting / (flap_settings - 1);
}

void paint_flap_quadrant(cairo_t* cr, int width, int height)
{
    edged_plate(cr, width, height, 5, 0x3A3C41, plate_edge);
    slot(cr, {flap_mark_x(flap_settings - 1), flap_slot_y}, {flap_mark_x(0), flap_slot_y}, 6);
    for (int setting = 0; setting < flap_settings; ++setting) {
        const double x = flap_mark_x(setting);
        set_colour(cr, label_colour);
        cairo_move_to(cr, x, 17);
        cairo_line_to(cr, x, 22);
        cairo_move_to(cr, x, 70);
        cairo_line_to(cr, x, 75);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        centred_text(cr, flap_labels[setting], x, 10, 8, true);
    }
    centred_text(cr, "FLAPS", width / 2.0, 83, 8, true);
}

// A white flap-shaped knob on a rod that runs down into the slot.
void paint_flap_handle(cairo_t* cr, int width, int height)
{
    const double middle = width / 2.0;
    chrome_rod(cr, {middle, flap_knob_height}, {middle, height - 2.0}, 4);
    rounded_rectangle(cr, 0.5, 0.5, width - 1, flap_knob_height, 3);
    set_linear_gradient(cr, {0, 0}, {0, flap_knob_height}, {{0, {0.98, 0.98, 0.98}}, {1, {0.66, 0.67, 0.70}}});
    cairo_fill(cr);
    cairo_move_to(cr, 2.5, flap_knob_height * 0.55);
    cairo_line_to(cr, width - 2.5, flap_knob_height * 0.55);
    set_colour(cr, 0x505257);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// --- Landing gear: a wheel-shaped knob at the top (up) or bottom (down) of a slot ----

constexpr double gear_slot_x = gear_handle_position.x + 10.0;
constexpr double gear_knob_up_y = 12;    // in the handle images
constexpr double gear_knob_down_y = 78;
constexpr double gear_pivot_y = 45;

void paint_gear_panel(cairo_t* cr, int width, int height)
{
    edged_plate(cr, width, height, 5, 0x3A3C41, plate_edge);
    const double top = gear_handle_position.y + gear_knob_up_y;
    const double bottom = gear_handle_position.y + gear_knob_down_y;
    slot(cr, {gear_slot_x, top}, {gear_slot_x, bottom}, 6);
    set_colour(cr, label_colour);
    centred_text(cr, "WHEELS", width / 2.0, 6, 7, true);
    centred_text(cr, "UP", 35, gear_handle_position.y + gear_knob_up_y, 8, true);
    centred_text(cr, "DN", 35, gear_handle_position.y + gear_knob_down_y, 8, true);
}

void paint_gear_handle(cairo_t* cr, int width, double knob_y)
{
    const double middle = width / 2.0;
    chrome_rod(cr, {middle, gear_pivot_y}, {middle, knob_y}, 4);
    cairo_arc(cr, middle, knob_y, 8.5, 0, 2 * pi);
    set_colour(cr, 0x2B2C30);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x8A8D93);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    set_colour(cr, 0x55575D);
    knurl(cr, {middle, knob_y}, 10, 6, 8.5, 1);
    cairo_arc(cr, middle, knob_y, 3.5, 0, 2 * pi);
    set_colour(cr, 0xE6E7EA);
    cairo_fill(cr);
}

void paint_gear_up(cairo_t* cr, int width, int)
{
    paint_gear_handle(cr, width, gear_knob_up_y);
}

void paint_gear_down(cairo_t* cr, int width, int)
{
    paint_gear_handle(cr, width, gear_knob_down_y);
}

// --- Thrust quadrant: each lever's rod runs along its slot -------------------------

enum class Knob { throttle, propeller, mixture };

struct LeverArt {
    std::uint32_t id;
    int width;
    int height;
    const ThrustLever& lever;
    const char* label;
    Spot knob;  // the knob's middle in the lever's bitmap
    Knob kind;
};

// Left to right.
constexpr LeverArt lever_art[] = {
    {.id = bitmap::throttle_lever, .width = 83, .height = 118, .lever = throttle, .label = "THROTTLE",
     .knob = {30, 26}, .kind = Knob::throttle},
    {.id = bitmap::propeller_lever, .width = 90, .height = 139, .lever = propeller, .label = "PROP",
     .knob = {35, 26}, .kind = Knob::propeller},
    {.id = bitmap::mixture_lever, .width = 60, .height = 129, .lever = mixture, .label = "MIXTURE",
     .knob = {22, 20}, .kind = Knob::mixture},
};

// Where the rod leaves the bottom of the lever's bitmap: along the lever's
// travel, so the whole rod stays on its slot at every setting.
Spot rod_end(const LeverArt& art)
{
    const double drop = art.height - art.knob.y;
    return {art.knob.x + drop * art.lever.x_scale / art.lever.y_scale, double(art.height)};
}

void paint_thrust_quadrant(cairo_t* cr, int width, int height)
{
    edged_plate(cr, width, height, 5, 0x4A4D53, plate_edge);
    rounded_rectangle(cr, 8, 8, width - 16, height - 16, 4);
    set_colour(cr, 0x3C3F44);
    cairo_fill(cr);
    for (const LeverArt& art : lever_art) {
        const Spot position = {double(art.lever.position.x), double(art.lever.position.y)};
        const Spot full = {position.x + art.knob.x + art.lever.x_scale, position.y + art.knob.y + art.lever.y_scale};
        const Spot end = rod_end(art);
        slot(cr, full, {position.x + end.x, position.y + end.y}, 9);
        set_colour(cr, label_colour);
        centred_text(cr, art.label, full.x, 20, 10, true);
        // Where the knob's middle stands at each quarter of travel, right of the slot.
        for (double quarter = 0; quarter <= 4; ++quarter) {
            const Spot knob = {position.x + art.knob.x + art.lever.x_scale * quarter / 4,
                               position.y + art.knob.y + art.lever.y_scale * quarter / 4};
            cairo_move_to(cr, knob.x + 9, knob.y);
            cairo_line_to(cr, knob.x + (quarter == 2 ? 17 : 14), knob.y);
        }
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void knob_shape(cairo_t* cr, Knob kind, Spot at)
{
    switch (kind) {
    case Knob::throttle: rounded_rectangle(cr, at.x - 24, at.y - 17, 48, 34, 9); break;
    case Knob::propeller: cairo_arc(cr, at.x, at.y, 20, 0, 2 * pi); break;
    case Knob::mixture: cairo_arc(cr, at.x, at.y, 16, 0, 2 * pi); break;
    }
}

// The knob's colour, lit at its upper left and shaded toward its lower right.
struct KnobColour {
    Rgb lit;
    Rgb shaded;
};

KnobColour knob_colour(Knob kind)
{
    switch (kind) {
    case Knob::throttle: return {.lit = {0.42, 0.43, 0.46}, .shaded = {0.07, 0.07, 0.08}};
    case Knob::propeller: return {.lit = {1.00, 0.90, 0.40}, .shaded = {0.70, 0.55, 0.05}};
    case Knob::mixture: return {.lit = {0.95, 0.35, 0.30}, .shaded = {0.55, 0.07, 0.06}};
    }
    return {};
}

void paint_lever(cairo_t* cr, const LeverArt& art)
{
    chrome_rod(cr, art.knob, rod_end(art), 6);
    knob_shape(cr, art.kind, art.knob);
    const KnobColour colour = knob_colour(art.kind);
    set_linear_gradient(cr, {art.knob.x - 20, art.knob.y - 20}, {art.knob.x + 20, art.knob.y + 20},
                        {{0, colour.lit}, {1, colour.shaded}});
    cairo_fill_preserve(cr);
    set_colour(cr, 0x18191B);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    // Grip ridges across the knob.
    set_colour(cr, 0x18191B);
    cairo_set_line_width(cr, 1);
    for (double offset : {-6.0, 0.0, 6.0}) {
        cairo_move_to(cr, art.knob.x - 9, art.knob.y + offset);
        cairo_line_to(cr, art.knob.x + 9, art.knob.y + offset);
    }
    cairo_stroke(cr);
}

template <std::size_t Lever> void paint_thrust_lever(cairo_t* cr, int, int)
{
    paint_lever(cr, lever_art[Lever]);
}

template <std::size_t Lever> Artwork thrust_lever_artwork()
{
    const LeverArt& art = lever_art[Lever];
    return {art.id, art.width, art.height, paint_thrust_lever<Lever>};
}

}  // namespace

std::vector<Artwork> lever_artwork()
{
    return {
        {bitmap::thrust_quadrant, 340, 290, paint_thrust_quadrant},
        thrust_lever_artwork<2>(),
        thrust_lever_artwork<1>(),
        thrust_lever_artwork<0>(),
        {bitmap::flap_quadrant, 158, 90, paint_flap_quadrant},
        {bitmap::flap_handle, 13, 43, paint_flap_handle},
        {bitmap::gear_panel, 45, 100, paint_gear_panel},
        {bitmap::gear_handle, 20, 90, paint_gear_up},
        {bitmap::gear_handle + 1, 20, 90, paint_gear_down},
    };
}

}  // namespace art
