// The hour meter's bitmaps: a round face with the counter window, the
// wheels' strips of eleven cells and their windows, and the bezel with the
// frame of the counter window drawn over the wheels.

#include "art/instrument_drawing.h"

#include "engine/engine.h"

#include <string>

namespace art {
namespace {

constexpr Spot face_centre = {100, 100};

// The counter window in face pixels: the six wheels side by side.
constexpr frame::Point counter = hour_wheel_position(1);
constexpr int counter_width = hour_wheels * hour_wheel_width;

// The face's two words, as the instrument reads in each language it is
// sold in: a small line over a large one.
struct FaceWords {
    const char* small;
    const char* large;
};
constexpr FaceWords english_words = {"ENGINE", "HOURS"};
constexpr FaceWords french_words = {"HEURES", "MOTEUR"};

// Every language's face has the same layout: only the words change.
void paint_hourmeter_face(cairo_t* cr, const FaceWords& words)
{
    dial_face(cr, face_centre, 92);
    face_label(cr, words.small, 100, 74, 12);
    face_label(cr, words.large, 100, 92, 16);
    const frame::Point tenths = hour_wheel_position(5);
    face_label(cr, "1/10", tenths.x + hour_wheel_width / 2.0, counter.y - 9, 8);

    rounded_rectangle(cr, counter.x - 4, counter.y - 4, counter_width + 8, hour_cell_height + 8, 3);
    set_colour(cr, 0x0A0A0B);
    cairo_fill_preserve(cr);
    set_colour(cr, 0x5A5A5E);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

void paint_english_hourmeter_face(cairo_t* cr, int, int)
{
    paint_hourmeter_face(cr, english_words);
}

void paint_french_hourmeter_face(cairo_t* cr, int, int)
{
    paint_hourmeter_face(cr, french_words);
}

// The frame of the counter window and the gaps between the wheels lie over
// the wheels' edges; the glass elsewhere stays black.
void paint_hourmeter_bezel(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, face_centre, 99, 90);
    cairo_rectangle(cr, counter.x - 1, counter.y - 1, counter_width + 2, hour_cell_height + 2);
    set_colour(cr, 0x3C3C40);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    set_colour(cr, 0x101012);
    cairo_set_line_width(cr, 1);
    for (int wheel = 2; wheel <= hour_wheels; ++wheel) {
        const double x = hour_wheel_position(wheel).x;
        cairo_move_to(cr, x, counter.y);
        cairo_line_to(cr, x, counter.y + hour_cell_height);
        cairo_stroke(cr);
    }
}

// A cell shaded like the curved face of a wheel: lighter across its middle.
void wheel_cell(cairo_t* cr, int width, int cell, std::uint32_t edge, std::uint32_t middle)
{
    const double top = cell * hour_cell_height;
    cairo_rectangle(cr, 0, top, width, hour_cell_height);
    set_linear_gradient(cr, {0, top}, {0, top + hour_cell_height},
                        {{0, rgb(edge)}, {0.5, rgb(middle)}, {1, rgb(edge)}});
    cairo_fill(cr);
}

// Digits 0 to 9 and 0 again, one per cell.
void digit_strip(cairo_t* cr, int width, std::uint32_t edge, std::uint32_t middle, std::uint32_t digit)
{
    for (int cell = 0; cell < hour_strip_cells; ++cell) {
        wheel_cell(cr, width, cell, edge, middle);
        set_colour(cr, digit);
        centred_text(cr, std::to_string(cell % 10), width / 2.0, (cell + 0.5) * hour_cell_height, 17, true);
    }
}

void paint_hour_digit_strip(cairo_t* cr, int width, int)
{
    digit_strip(cr, width, 0x1C1C1F, 0x3A3A3E, 0xF0F0F0);
}

void paint_hour_tenths_strip(cairo_t* cr, int width, int)
{
    digit_strip(cr, width, 0xB8B8B0, 0xF4F4EC, 0x181818);
}

// The running indicator: every cell white above and red below, so that the
// boundary rolls by while the meter counts.
void paint_hour_running_strip(cairo_t* cr, int width, int)
{
    for (int cell = 0; cell < hour_strip_cells; ++cell) {
        wheel_cell(cr, width, cell, 0xB8B8B0, 0xF4F4EC);
        cairo_rectangle(cr, 0, (cell + 0.5) * hour_cell_height, width, hour_cell_height / 2.0);
        set_colour(cr, 0xC8281E);
        cairo_fill(cr);
    }
}

// A wheel's window shows the whole of one cell.
void paint_wheel_window(cairo_t* cr, int width, int height)
{
    cairo_rectangle(cr, 0, 0, width, height);
    set_colour(cr, 0xFFFFFF);
    cairo_fill(cr);
}

}  // namespace

std::vector<Artwork> hour_meter_artwork()
{
    constexpr int strip_height = hour_strip_cells * hour_cell_height;
    return {
        {bitmap::hourmeter_face, 200, 200, paint_english_hourmeter_face},
        {bitmap::hourmeter_face, 200, 200, paint_french_hourmeter_face, frame::language_french},
        {bitmap::hourmeter_bezel, 200, 200, paint_hourmeter_bezel},
        {bitmap::hour_digit_strip, hour_wheel_width, strip_height, paint_hour_digit_strip},
        {bitmap::hour_digit_window, hour_wheel_width, hour_cell_height, paint_wheel_window},
        {bitmap::hour_tenths_strip, hour_wheel_width, strip_height, paint_hour_tenths_strip},
        {bitmap::hour_tenths_window, hour_wheel_width, hour_cell_height, paint_wheel_window},
        {bitmap::hour_running_strip, hour_wheel_width, strip_height, paint_hour_running_strip},
        {bitmap::hour_running_window, hour_wheel_width, hour_cell_height, paint_wheel_window},
    };
}

}  // namespace art
