#pragma once

// Flight instruments of Brimsett, and the dial tables that both the module
// and the art generator read: a painted mark sits where its table entry
// sends the needle. Each family of instruments keeps its tables in a header
// of its own, included here.

#include "frame/records.h"
#include "instruments/altimeter.h"
#include "instruments/attitude.h"
#include "instruments/bitmaps.h"
#include "instruments/distance_readout.h"
#include "instruments/heading.h"
#include "instruments/radio_navigation.h"
#include "instruments/turn_and_climb.h"

#include <iterator>

// Click masks of the instruments' areas: a button answers each click; a knob
// half that steps a value steps it again while the button is held.
inline constexpr std::uint32_t button_click = frame::mouse_left_click;
inline constexpr std::uint32_t stepping_click = frame::mouse_left_click | frame::mouse_left_repeat;

extern frame::Gauge<800> airspeed_kts_gauge;
extern frame::Gauge<800> airspeed_mph_gauge;

// --- Airspeed dials ----------------------------------------------------------

inline constexpr double airspeed_knots_per_mph = 0.8688;

// Needle stops at the doubled last entry.
// x, y in face pixels; value in knots.
inline frame::NonlinearityEntry airspeed_knots_dial[] = {
    {.point = {141, 71}, .value = 0},
    {.point = {176, 81}, .value = 40},
    {.point = {197, 95}, .value = 50},
    {.point = {220, 128}, .value = 60},
    {.point = {154, 216}, .value = 90},
    {.point = {123, 212}, .value = 100},
    {.point = {72, 160}, .value = 130},
    {.point = {100, 82}, .value = 170},
    {.point = {100, 82}, .value = 171},
};

// x, y in face pixels; value in knots for the dial mark in mph.
inline frame::NonlinearityEntry airspeed_mph_dial[] = {
    {.point = {141, 71}, .value = 0 * airspeed_knots_per_mph},
    {.point = {167, 74}, .value = 40 * airspeed_knots_per_mph},
    {.point = {205, 104}, .value = 60 * airspeed_knots_per_mph},
    {.point = {136, 216}, .value = 110 * airspeed_knots_per_mph},
    {.point = {89, 194}, .value = 130 * airspeed_knots_per_mph},
    {.point = {66, 141}, .value = 160 * airspeed_knots_per_mph},
    {.point = {118, 78}, .value = 200 * airspeed_knots_per_mph},
    {.point = {118, 78}, .value = 201 * airspeed_knots_per_mph},
};

// The needles turn about this face pixel, and about this pixel of their bitmap.
inline constexpr frame::Point airspeed_needle_position = {141, 141};
inline constexpr frame::Point airspeed_needle_pivot = {15, 11};
