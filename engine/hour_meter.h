#pragma once

// The hour meter's counter: six wheels side by side behind a window in the
// face, read by the gauge and by its art. From left to right the wheels
// show thousands, hundreds, tens and units of hours, then tenths; the
// sixth is a running indicator.

#include "frame/records.h"
#include "panel/parameter_keys.h"

#include <string_view>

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

// --- The hour file ----------------------------------------------------------
// "gauges\<parameter text>.fhr" below the host's current folder.

// Whether a placement's parameter text names an hour file, or why not.
enum class HourFileName {
    kept,
    no_text,                // empty: the meter counts in memory only
    outside_gauges_folder,  // a drive, a leading separator or a ".." that climbs out
    too_long,               // more than the path's 260 bytes hold
};
HourFileName hour_file_name(std::string_view parameter_text);

inline constexpr std::size_t hour_file_path_bytes = 260;
inline constexpr std::string_view hour_file_folder = "gauges\\";
inline constexpr std::string_view hour_file_extension = ".fhr";

inline constexpr panel::ParameterKey hour_file_key = {
    .key = "",
    .value = "file name, up to 248 characters, inside the gauges folder",
    .effect = "at set-up, the meter's total is read from gauges\\NAME.fhr below the simulator's folder; when the "
              "gauge is removed it is written there",
    .without = "the meter counts only while the module stays loaded",
    .every_occurrence = false,
};
inline constexpr panel::ParameterText hour_meter_parameters = {
    .keys = {&hour_file_key, 1},
    .when_empty = "the meter counts only while the module stays loaded",
};
