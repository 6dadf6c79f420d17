#pragma once

// The hour meter's counter: six wheels side by side behind a window in the
// face, read by the gauge and by its art. From left to right the wheels
// show thousands, hundreds, tens and units of hours, then tenths; the
// sixth is a running indicator.

#include "frame/records.h"

extern frame::Gauge<800> hourmeter_gauge;

inline constexpr int hour_wheels = 6;
inline constexpr int hour_wheel_width = 17;

// The top-left corner of wheel 1 (leftmost) to 6, in face pixels: 52, 69,
// 86, 103, 120 and 137, all at 122.
constexpr frame::Point hour_wheel_position(int wheel)
{
    return {52 + (wheel - 1) * hour_wheel_width, 122};
}

// A strip holds eleven cells, one above the other: the digits 0 to 9 and 0
// again, so that a wheel rolls on from 9 to 0. Its window shows one cell.
inline constexpr int hour_strip_cells = 11;
inline constexpr int hour_cell_height = 24;
