#pragma once

// The GPS readout's face as the gauge and its art both need it.

#include "frame/records.h"

// Where the readout's buttons lie, as their click areas cover them, and
// where the deviation scale and bar lie: the art paints each button where
// the gauge answers its click, and the scale's dots where the bar stops.
// x, y (width, height) in gauge pixels.
inline constexpr frame::Box gps_mode_down_button = {430, 100, 25, 55};
inline constexpr frame::Box gps_mode_up_button = {465, 100, 25, 55};
inline constexpr frame::Box gps_window_button = {235, 130, 30, 20};
inline constexpr frame::Box gps_command_button = {371, 130, 30, 20};
inline constexpr frame::Box gps_scale_button = {440, 53, 30, 20};
inline constexpr frame::Box gps_round_button = {440, 13, 20, 20};  // does nothing
inline constexpr frame::Point gps_deviation_scale_position = {90, 15};
inline constexpr frame::Point gps_deviation_bar_position = {244, 16};  // the bar's left edge at no deviation
inline constexpr double gps_deviation_bar_pixels_per_unit = 28;
