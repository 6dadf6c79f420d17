// The attitude indicator's bitmaps. The card's pitch ladder is painted where
// the card's travel puts each degree at the miniature aircraft; the bank
// scale where the bank pointer's table sends the pointer's mark.

#include "art/artwork.h"
#include "art/instrument_drawing.h"

#include "instruments/instruments.h"

#include <cmath>
#include <string>

namespace art {
namespace {

constexpr Spot bank_centre = spot(attitude_bank_position);
constexpr Spot card_centre = spot(attitude_card_centre);
constexpr double card_window_radius = 92;
constexpr double glass_radius = 113;
constexpr double bezel_radius = 123;
constexpr double case_corner = 14;

// The bank pointer's mark lies at its bitmap's left end, as far from the
// dial's centre as its pivot is from that end; the scale starts just outside.
constexpr double bank_scale_inner = attitude_bank_pointer_pivot.x + 3;

constexpr int card_width = 190;
constexpr int card_height = 340;
// Card pixels per degree of pitch: the card moves 1.3 screen pixels per
// degree and is drawn at 0.8 of its height.
constexpr double card_pixels_per_degree = attitude_pixels_per_pitch_degree / attitude_card_height_scale;

constexpr Spot bottom_knob = middle_of(attitude_symbol_knob);
constexpr Spot corner_knob = middle_of(attitude_caging_knob);

const Dial bank_scale(attitude_bank_position, attitude_bank_table);

// Where the pointer's mark stands at a bank: opposite the table's direction.
double bank_mark_direction(double bank)
{
    return bank_scale.heading(bank) + 180.0;
}

void paint_face(cairo_t* cr, int width, int height)
{
    flat_plate(cr, width, height, case_corner, case_colour);
    dial_face(cr, bank_centre, glass_radius);

    // Long marks at 30, 60 and 90 degrees either way, short ones at 10 and 20.
    struct BankMark {
        int bank;
        double outer;
        double width;
    };
    set_colour(cr, marking_colour);
    for (const BankMark& mark : {BankMark{30, 111, 3}, BankMark{60, 111, 3}, BankMark{90, 111, 2},
                                 BankMark{10, 105, 2}, BankMark{20, 105, 2}}) {
        for (int side : {-1, 1}) {
            radial_line(cr, bank_centre, bank_mark_direction(side * mark.bank), bank_scale_inner, mark.outer,
                        mark.width);
        }
    }
    for (int bank : {-45, 45}) {
        index_triangle(cr, bank_centre, bank_mark_direction(bank), bank_scale_inner, 106, 2.5);
        cairo_fill(cr);
    }
    // The zero index, pointing down at the pointer's mark.
    index_triangle(cr, bank_centre, bank_mark_direction(0), bank_scale_inner, 111, 4);
    set_colour(cr, index_colour);
    cairo_fill(cr);
}

// Text that reads normally once the card is drawn at 0.8 of its height.
void card_text(cairo_t* cr, const std::string& text, double x, double y)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 1 / attitude_card_height_scale);
    centred_text(cr, text, 0, 0, 8, true);
    cairo_restore(cr);
}

// Sky above the horizon, ground below, and a pitch line every 5 degrees.
void paint_card(cairo_t* cr, int width, int height)
{
    const double horizon = height / 2.0;
    cairo_rectangle(cr, 0, 0, width, horizon);
    set_linear_gradient(cr, {0, 0}, {0, horizon}, {{0, {0.10, 0.30, 0.58}}, {1, {0.38, 0.62, 0.86}}});
    cairo_fill(cr);

    cairo_rectangle(cr, 0, horizon, width, height - horizon);
    set_linear_gradient(cr, {0, horizon}, {0, double(height)}, {{0, {0.50, 0.32, 0.15}}, {1, {0.30, 0.18, 0.08}}});
    cairo_fill(cr);

    set_colour(cr, 0xFFFFFF);
    cairo_rectangle(cr, 0, horizon - 1.5 / attitude_card_height_scale, width, 3 / attitude_card_height_scale);
    cairo_fill(cr);

    const double middle = width / 2.0;
    for (int pitch = -30; pitch <= 30; pitch += 5) {
        if (pitch == 0 || std::abs(pitch) == 25) continue;
        const double y = horizon - pitch * card_pixels_per_degree;
        const double half = pitch % 10 == 0 ? 20 : 8;
        cairo_move_to(cr, middle - half, y);
        cairo_line_to(cr, middle + half, y);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        if (pitch % 10 != 0) continue;
        const std::string label = std::to_string(std::abs(pitch));
        card_text(cr, label, middle - half - 9, y);
        card_text(cr, label, middle + half + 9, y);
    }
}

void paint_card_window(cairo_t* cr, int, int)
{
    cairo_arc(cr, card_centre.x, card_centre.y, card_window_radius, 0, 2 * pi);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

// A triangle at the bitmap's left end, pointing out at the bank scale.
void paint_bank_pointer(cairo_t* cr, int, int height)
{
    cairo_move_to(cr, 0.5, height / 2.0);
    cairo_line_to(cr, 13, 0.5);
    cairo_line_to(cr, 13, height - 0.5);
    cairo_close_path(cr);
    set_colour(cr, 0xF2F2F2);
    cairo_fill(cr);
}

// Wings level with the card's centre at the top, on a stand that rises from
// the bottom of the instrument.
void paint_symbol(cairo_t* cr, int width, int height)
{
    const double middle = width / 2.0;
    cairo_move_to(cr, middle - 3, 10);
    cairo_line_to(cr, middle + 3, 10);
    cairo_line_to(cr, middle + 20, height);
    cairo_line_to(cr, middle - 20, height);
    cairo_close_path(cr);
    set_linear_gradient(cr, {middle - 20, 0}, {middle + 20, 0},
                        {{0, {0.13, 0.13, 0.14}}, {0.5, {0.30, 0.30, 0.32}}, {1, {0.13, 0.13, 0.14}}});
    cairo_fill(cr);

    set_colour(cr, index_colour);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, middle + side * 56, 3);
        cairo_line_to(cr, middle + side * 22, 3);
        cairo_line_to(cr, middle + side * 12, 10);
        cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_arc(cr, middle, 3, 3.5, 0, 2 * pi);
    cairo_fill(cr);
}

void paint_cover(cairo_t* cr, int width, int height)
{
    plate_with_opening(cr, width, height, case_corner, case_colour, bank_centre, bezel_radius);

    bezel(cr, width, height, bank_centre, bezel_radius, glass_radius);

    knob(cr, corner_knob, 13, marking_colour);
    knob(cr, bottom_knob, 14, marking_colour);
    set_colour(cr, 0x9A9AA0);
    centred_text(cr, "CAGE", corner_knob.x, corner_knob.y - 19, 7, true);
}

}  // namespace

std::vector<Artwork> attitude_artwork()
{
    return {
        {bitmap::attitude_face, 250, 275, paint_face},
        {bitmap::attitude_card, card_width, card_height, paint_card},
        {bitmap::attitude_card + 1, 250, 250, paint_card_window},
        {bitmap::attitude_bank_pointer, 95, 10, paint_bank_pointer},
        {bitmap::attitude_symbol, 128, 81, paint_symbol},
        {bitmap::attitude_cover, 250, 275, paint_cover},
    };
}

}  // namespace art
