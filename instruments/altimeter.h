#pragma once

// The altimeter's pointer and knob tables and its two pressure-setting
// discs, read by the gauge and by its art: a dial mark sits where its table
// sends a pointer, a disc mark where the disc's rule brings it to the window.

#include "frame/records.h"

extern frame::Gauge<800> altimeter_gauge;

// The three pointers turn about this face pixel, each about a pixel of its
// own bitmap (painted pointing right from there).
inline constexpr frame::Point altimeter_pointer_position = {141, 140};
inline constexpr frame::Point altimeter_hundreds_pivot = {12, 15};
inline constexpr frame::Point altimeter_thousands_pivot = {0, 17};
inline constexpr frame::Point altimeter_ten_thousands_pivot = {56, 59};

// Half a turn per table span, and on at the same rate past it.
// x, y in face pixels; value in feet.
inline frame::NonlinearityEntry altimeter_ten_thousands_table[] = {
    {.point = {141, 90}, .value = 0},
    {.point = {141, 190}, .value = 50000},
};
inline frame::NonlinearityEntry altimeter_thousands_table[] = {
    {.point = {141, 90}, .value = 0},
    {.point = {141, 190}, .value = 5000},
};
inline frame::NonlinearityEntry altimeter_hundreds_table[] = {
    {.point = {141, 90}, .value = 0},
    {.point = {141, 190}, .value = 500},
};

// The setting knob turns about this face pixel, and about the middle of its
// bitmap, half a turn per 57 mb.
inline constexpr frame::Point altimeter_knob_position = {33, 246};
inline constexpr frame::Point altimeter_knob_pivot = {28, 28};
// x, y in face pixels; value in millibars.
inline frame::NonlinearityEntry altimeter_knob_table[] = {
    {.point = {61, 246}, .value = 1013},
    {.point = {5, 246}, .value = 1070},
};

// A pressure-setting disc turns about its centre behind a small window in
// the face, by its degrees per unit of the setting held within the printed
// range, counted from `zero`: the value that shows in the window at
// rotation 0. Its marks rise clockwise, so a higher setting brings the next
// higher mark into the window.
struct SettingDisc {
    frame::Point centre;  // face pixels
    frame::Point window;  // top-left corner of the window, face pixels
    double degrees_per_unit;
    double lowest;
    double zero;
    double highest;
};

// Inches of mercury: both ends of the range meet on the disc.
inline constexpr SettingDisc altimeter_inch_disc = {
    .centre = {125, 140},
    .window = {191, 118},
    .degrees_per_unit = 120,
    .lowest = 28.1,
    .zero = 29.6,
    .highest = 31.1,
};

inline constexpr SettingDisc altimeter_millibar_disc = {
    .centre = {159, 140},
    .window = {48, 118},
    .degrees_per_unit = 2,
    .lowest = 950.0,
    .zero = 1000.0,
    .highest = 1085.0,
};
