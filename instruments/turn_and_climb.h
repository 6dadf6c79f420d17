#pragma once

// The turn coordinator's needle and ball and the vertical speed dial, as the
// gauges and their art both need them: a painted mark sits where its table
// entry sends the needle, the tube follows the ball's path.

#include "frame/records.h"

extern frame::Gauge<800> turn_coordinator_gauge;
extern frame::Gauge<800> vertical_speed_gauge;

// --- Turn coordinator ---------------------------------------------------------

// The turn needle turns about this face pixel, below the dial's centre. Its
// value is the host's rate of turn divided by 256.
inline constexpr frame::Point turn_needle_position = {100, 146};
inline constexpr frame::Point turn_needle_pivot = {50, 35};  // in the needle's bitmap, pointing right
inline constexpr double turn_units_per_host_unit = 0.00390625;

// 10 degrees per unit either side of straight up; the doubled end points stop
// the needle at 4.5 units. x, y in face pixels.
inline frame::NonlinearityEntry turn_needle_table[] = {
    {.point = {67, 113}, .value = -5.0},
    {.point = {67, 113}, .value = -4.5},
    {.point = {133, 113}, .value = 4.5},
    {.point = {133, 113}, .value = 5.0},
};

// The ball's bitmap lies here at rest and moves 0.5 pixel right per unit of
// the host's slip, rising 10/32768 pixel per squared unit: a parabola.
inline constexpr frame::Point turn_ball_position = {87, 94};
inline constexpr double turn_ball_pixels_per_unit = 0.5;
inline constexpr double turn_ball_drop_per_squared_unit = -0.00030517578125;

// The tube's reference marks lie over the ball, their bitmap here on the face.
inline constexpr frame::Point turn_tube_marks_position = {7, 82};

// --- Vertical speed indicator -------------------------------------------------

inline constexpr frame::Point vertical_speed_needle_position = {141, 141};
inline constexpr frame::Point vertical_speed_needle_pivot = {66, 10};  // in the needle's bitmap, pointing right

// The host gives the vertical speed in metres per second times 256.
constexpr double vertical_speed_units(double feet_per_minute)
{
    return feet_per_minute / 60.0 / 3.28084 * 256.0;
}

// Zero to the left, climb clockwise; the doubled ends stop the needle at
// 2,000 ft/min either way. x, y in face pixels; value in host units for the
// dial mark in feet per minute.
inline frame::NonlinearityEntry vertical_speed_table[] = {
    {.point = {263, 163}, .value = vertical_speed_units(-3000)},
    {.point = {263, 163}, .value = vertical_speed_units(-2000)},
    {.point = {141, 260}, .value = vertical_speed_units(-1000)},
    {.point = {20, 142}, .value = vertical_speed_units(0)},
    {.point = {141, 20}, .value = vertical_speed_units(1000)},
    {.point = {262, 121}, .value = vertical_speed_units(2000)},
    {.point = {262, 121}, .value = vertical_speed_units(3000)},
};
