#pragma once

// The heading instruments' cards, strips and knobs as the gauges and their
// art both need them: a card's headings sit where its turn brings them under
// the top index, a strip's where its travel brings them under the lubber line.

#include "frame/records.h"

extern frame::Gauge<800> directional_gyro_gauge;
extern frame::Gauge<800> gyro_compass_gauge;
extern frame::Gauge<800> magnetic_compass_gauge;

// Units of the host's gyro adjustment that turn an adjustment knob half a turn.
inline constexpr double gyro_adjustment_half_turn = 10922.666666666666;  // 65536 / 6

// --- Directional gyro -----------------------------------------------------------

// The card turns about this face pixel, seen through its window at the
// window's position; north up at heading 0.
inline constexpr frame::Point gyro_card_centre = {143, 145};
inline constexpr frame::Point gyro_card_window = {15, 17};

// The bug turns about the card's centre from a pivot outside its bitmap, so
// it rides on the card's rim, at the top when the bug equals the heading.
inline constexpr frame::Point gyro_bug_pivot = {12, 130};

// Knobs: half a turn per table span, and on at the same rate past it, each
// about the middle of its bitmap. x, y in face pixels; value in the host's
// adjustment units, or degrees of bug.
inline constexpr frame::Point gyro_knob_pivot = {24, 24};  // both knobs
inline constexpr frame::Point gyro_adjustment_knob_position = {32, 270};
inline frame::NonlinearityEntry gyro_adjustment_knob_table[] = {
    {.point = {32, 260}, .value = 0},
    {.point = {32, 280}, .value = gyro_adjustment_half_turn},
};
inline constexpr frame::Point gyro_bug_knob_position = {254, 270};
inline frame::NonlinearityEntry gyro_bug_knob_table[] = {
    {.point = {254, 260}, .value = 0},
    {.point = {254, 280}, .value = 30},
};

// --- Heading strips ---------------------------------------------------------------

// A strip moves behind its window from its left edge at heading 360 to its
// right edge at heading 0, so the headings fall from left to right.
inline constexpr double heading_strip_minimum = 360;
inline constexpr double heading_strip_maximum = 0;

inline constexpr frame::Point gyro_compass_window = {35, 14};
inline constexpr frame::Point magnetic_compass_window = {0, 0};

// The gyro compass's adjustment knob. x, y in face pixels.
inline constexpr frame::Point gyro_compass_knob_position = {60, 145};
inline constexpr frame::Point gyro_compass_knob_pivot = {18, 18};
inline frame::NonlinearityEntry gyro_compass_knob_table[] = {
    {.point = {60, 125}, .value = 0},
    {.point = {60, 165}, .value = gyro_adjustment_half_turn},
};
