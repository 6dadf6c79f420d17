#pragma once

// The radio navigation indicators' dials, tables and windows as the gauges
// and their art both need them: dots, scales and card marks sit where the
// tables and turns put the needles and cards.

#include "frame/records.h"

extern frame::Gauge<800> course_indicator_gauge;
extern frame::Gauge<800> adf_indicator_gauge;
extern frame::Gauge<800> rmi_gauge;

// --- Course deviation indicator -------------------------------------------------

// The course card turns about the dial's centre, seen through its window.
inline constexpr frame::Point course_dial_centre = {150, 150};
inline constexpr frame::Point course_card_window = {18, 18};

// The deviation needle hangs from the top of the dial; its table runs in
// decreasing order and has no stops. x, y in face pixels; value: deviation,
// full scale -1 to +1.
inline constexpr frame::Point course_needle_position = {150, 74};
inline frame::NonlinearityEntry course_needle_table[] = {
    {.point = {208, 150}, .value = +1},
    {.point = {92, 150}, .value = -1},
};

// The glide slope needle pivots from the left of the dial, up at -1.
inline constexpr frame::Point glide_slope_needle_position = {74, 150};
inline frame::NonlinearityEntry glide_slope_needle_table[] = {
    {.point = {208, 102}, .value = -1},
    {.point = {208, 198}, .value = +1},
};

inline constexpr frame::Point glide_slope_flag_position = {188, 135};
inline constexpr frame::Point navigation_flag_position = {135, 196};

// The course knob turns half a turn per 30 degrees, about the middle of its
// bitmap. x, y in face pixels.
inline constexpr frame::Point course_knob_position = {33, 265};
inline constexpr frame::Point course_knob_pivot = {29, 29};
inline frame::NonlinearityEntry course_knob_table[] = {
    {.point = {33, 245}, .value = 0},
    {.point = {33, 285}, .value = 30},
};

// --- ADF indicator -------------------------------------------------------------------

inline constexpr frame::Point adf_dial_centre = {150, 150};
inline constexpr frame::Point adf_card_window = {20, 20};

// The bearing pointer: half a turn per 180 degrees, and on past it, about
// a pixel of its bitmap (painted pointing right from there). x, y in face
// pixels; value in degrees from the nose.
inline constexpr frame::Point adf_pointer_pivot = {92, 11};
inline frame::NonlinearityEntry adf_pointer_table[] = {
    {.point = {150, 50}, .value = 0},
    {.point = {150, 250}, .value = 180},
};

// The card knob turns half a turn per 30 degrees, about the middle of its
// bitmap. x, y in face pixels.
inline constexpr frame::Point adf_knob_position = {31, 269};
inline constexpr frame::Point adf_knob_pivot = {31, 31};
inline frame::NonlinearityEntry adf_knob_table[] = {
    {.point = {31, 249}, .value = 0},
    {.point = {31, 289}, .value = 30},
};

// --- Radio magnetic indicator --------------------------------------------------------

// The card and both pointers turn about the dial's centre.
inline constexpr frame::Point rmi_dial_centre = {136, 136};

// Both pointers: half a turn per 180 degrees, and on past it.
// x, y in face pixels; value in degrees from the nose.
inline frame::NonlinearityEntry rmi_pointer_table[] = {
    {.point = {136, 36}, .value = 0},
    {.point = {136, 236}, .value = 180},
};
