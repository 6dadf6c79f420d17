// The turn coordinator's and the vertical speed indicator's bitmaps. Dial
// marks are placed from the needles' own tables; the ball's tube follows the
// parabola on which the host moves the ball.

#include "art/artwork.h"
#include "art/instrument_drawing.h"

#include "instruments/instruments.h"

#include <cmath>
#include <string>

namespace art {
namespace {

// --- Turn coordinator ---------------------------------------------------------

constexpr Spot turn_dial_centre = {100, 100};
constexpr double turn_dial_radius = 92;
constexpr double standard_rate = 3.0;  // units of the needle's table: a turn in two minutes

// The needle bitmap, pointing right from its pivot.
constexpr Spot turn_pivot = spot(turn_needle_pivot);

// The ball's bitmap holds the ball at its middle.
constexpr int ball_width = 26;
constexpr int ball_height = 38;
constexpr double ball_radius = 11.5;
constexpr Spot ball_at_rest = {turn_ball_position.x + ball_width / 2.0, turn_ball_position.y + ball_height / 2.0};
constexpr double tube_half_height = ball_radius + 2.5;
constexpr double tube_half_length = 74;

const Dial turn_dial(turn_needle_position, turn_needle_table);

// The ball's centre when it lies `across` pixels right of its rest.
double tube_centre_y(double across)
{
    const double units = across / turn_ball_pixels_per_unit;
    return ball_at_rest.y + turn_ball_drop_per_squared_unit * units * units;
}

void tube_path(cairo_t* cr, double offset, double half_height)
{
    for (double across = -tube_half_length; across <= tube_half_length; across += 1) {
        const double y = tube_centre_y(across) - half_height;
        across == -tube_half_length ? cairo_move_to(cr, offset + ball_at_rest.x + across, y)
                                    : cairo_line_to(cr, offset + ball_at_rest.x + across, y);
    }
    for (double across = tube_half_length; across >= -tube_half_length; across -= 1) {
        cairo_line_to(cr, offset + ball_at_rest.x + across, tube_centre_y(across) + half_height);
    }
    cairo_close_path(cr);
}

void paint_turn_face(cairo_t* cr, int, int)
{
    dial_face(cr, turn_dial_centre, turn_dial_radius);

    set_colour(cr, marking_colour);
    for (double units : {-standard_rate, 0.0, standard_rate}) {
        dial_tick(cr, turn_dial, units, 112, 124, units == 0 ? 5 : 6);
    }
    dial_number(cr, turn_dial, -standard_rate, 100, "L", 15);
    dial_number(cr, turn_dial, standard_rate, 100, "R", 15);

    tube_path(cr, 0, tube_half_height + 1.5);
    set_colour(cr, 0x0E0E10);
    cairo_fill(cr);
    tube_path(cr, 0, tube_half_height);
    set_linear_gradient(cr, {0, ball_at_rest.y - tube_half_height}, {0, ball_at_rest.y + tube_half_height},
                        {{0, {0.93, 0.92, 0.86}}, {1, {0.70, 0.69, 0.63}}});
    cairo_fill(cr);

    set_colour(cr, label_colour);
    // Either side below the pivot, where the needle never swings (it stops
    // 45 degrees either side of straight up).
    centred_text(cr, "TURN", turn_dial_centre.x - 48, 152, 10, true);
    centred_text(cr, "2 MIN", turn_dial_centre.x + 48, 152, 9, true);
    centred_text(cr, "NO PITCH INFORMATION", turn_dial_centre.x, 180, 6, false);
}

void paint_ball(cairo_t* cr, int width, int height)
{
    const Spot centre = {width / 2.0, height / 2.0};
    cairo_arc(cr, centre.x, centre.y, ball_radius, 0, 2 * pi);
    set_radial_gradient(cr, {centre.x - 4, centre.y - 4}, 1, centre, ball_radius,
                        {{0, {0.45, 0.45, 0.47}}, {1, {0.05, 0.05, 0.06}}});
    cairo_fill(cr);
}

// Two reference wires a ball's width apart, drawn without smoothing: an
// edge blended into the black around them would darken the tube.
void paint_tube_marks(cairo_t* cr, int, int)
{
    cairo_translate(cr, -turn_tube_marks_position.x, -turn_tube_marks_position.y);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    set_colour(cr, 0x202022);
    cairo_set_line_width(cr, 2);
    for (double side : {-1.0, 1.0}) {
        const double x = ball_at_rest.x + side * (ball_radius + 2);
        const double y = tube_centre_y(x - ball_at_rest.x);
        cairo_move_to(cr, x, y - tube_half_height);
        cairo_line_to(cr, x, y + tube_half_height);
        cairo_stroke(cr);
    }
}

void paint_turn_needle(cairo_t* cr, int, int)
{
    tapered_pointer(cr, turn_pivot.x - 16, 160, turn_pivot.y, 6, marking_colour);
    hub(cr, turn_pivot, 10);
}

void paint_turn_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, turn_dial_centre, turn_dial_radius + 7, turn_dial_radius);
}

// --- Vertical speed indicator ----------------------------------------------------

constexpr Spot climb_dial_centre = spot(vertical_speed_needle_position);
constexpr double climb_dial_radius = 130;
constexpr double climb_mark_outer = 127;
constexpr Spot climb_needle_pivot = spot(vertical_speed_needle_pivot);

const Dial climb_dial(vertical_speed_needle_position, vertical_speed_table);

double climb_direction(double feet_per_minute)
{
    return climb_dial.heading(vertical_speed_units(feet_per_minute));
}

// An arrow along the dial's rim from one rate to another.
void rim_arrow(cairo_t* cr, double from, double to, double radius)
{
    const double start = climb_direction(from), end = climb_direction(to);
    const double sweep = std::remainder(end - start, 360.0);
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const Spot at = polar(climb_dial_centre, start + sweep * i / steps, radius);
        i == 0 ? cairo_move_to(cr, at.x, at.y) : cairo_line_to(cr, at.x, at.y);
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double side = sweep > 0 ? -1 : 1;
    const Spot tip = polar(climb_dial_centre, end, radius);
    const Spot wing_a = polar(climb_dial_centre, end + side * 5, radius - 5);
    const Spot wing_b = polar(climb_dial_centre, end + side * 5, radius + 5);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, wing_a.x, wing_a.y);
    cairo_line_to(cr, wing_b.x, wing_b.y);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paint_climb_face(cairo_t* cr, int, int)
{
    dial_face(cr, climb_dial_centre, climb_dial_radius);

    set_colour(cr, marking_colour);
    for (int rate = -2000; rate <= 2000; rate += 100) {
        const bool thousand = rate % 1000 == 0;
        const bool five_hundred = rate % 500 == 0;
        radial_line(cr, climb_dial_centre, climb_direction(rate), thousand ? 100 : five_hundred ? 108 : 115,
                    climb_mark_outer, thousand ? 3.5 : five_hundred ? 2.5 : 1.5);
    }
    // In hundreds of feet per minute.
    for (int rate = -2000; rate <= 2000; rate += 500) {
        const bool thousand = rate % 1000 == 0;
        const Spot at = polar(climb_dial_centre, climb_direction(rate), thousand ? 84 : 90);
        centred_text(cr, std::to_string(std::abs(rate) / 100), at.x, at.y, thousand ? 19 : 15, true);
    }

    set_colour(cr, label_colour);
    rim_arrow(cr, 150, 700, 70);
    rim_arrow(cr, -150, -700, 70);
    const Spot up = polar(climb_dial_centre, climb_direction(500), 52);
    const Spot down = polar(climb_dial_centre, climb_direction(-500), 52);
    centred_text(cr, "UP", up.x, up.y, 10, true);
    centred_text(cr, "DOWN", down.x, down.y, 10, true);
    centred_text(cr, "VERTICAL SPEED", climb_dial_centre.x + 36, climb_dial_centre.y - 14, 8, true);
    centred_text(cr, "100 FT PER MIN", climb_dial_centre.x + 36, climb_dial_centre.y + 16, 7, false);
}

void paint_climb_needle(cairo_t* cr, int, int)
{
    tapered_pointer(cr, climb_needle_pivot.x - 28, 175, climb_needle_pivot.y, 6.5, marking_colour);
    hub(cr, climb_needle_pivot, 9);
}

void paint_climb_cover(cairo_t* cr, int width, int height)
{
    instrument_case(cr, width, height, climb_dial_centre, climb_dial_radius + 9, climb_dial_radius - 3);
}

}  // namespace

std::vector<Artwork> turn_and_climb_artwork()
{
    return {
        {bitmap::turn_face, 200, 200, paint_turn_face},
        {bitmap::turn_needle, 162, 70, paint_turn_needle},
        {bitmap::turn_ball, ball_width, ball_height, paint_ball},
        {bitmap::turn_tube_marks, 186, 60, paint_tube_marks},
        {bitmap::turn_cover, 200, 200, paint_turn_cover},
        {bitmap::vertical_speed_face, 280, 280, paint_climb_face},
        {bitmap::vertical_speed_needle, 176, 20, paint_climb_needle},
        {bitmap::vertical_speed_cover, 280, 280, paint_climb_cover},
    };
}

}  // namespace art
