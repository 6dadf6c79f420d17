#pragma once

// The fuel, electrical and vacuum dials' needle tables, read by the gauges
// and by their art: a dial mark sits where its table sends the needle.

#include "frame/records.h"

extern frame::Gauge<800> fuel_quantity_gauge;
extern frame::Gauge<800> ammeter_gauge;
extern frame::Gauge<800> voltmeter_gauge;
extern frame::Gauge<800> suction_indicator_gauge;
extern frame::Gauge<800> low_fuel_lamp_gauge;
extern frame::Gauge<800> stall_warning_light_gauge;

// --- Fuel_Quantity --------------------------------------------------------------

// A tank's quantity is the fraction of its capacity, this value being full.
inline constexpr double full_tank = 8388608;  // 2 to the 23rd
inline constexpr double front_tank_gallons = 35;
inline constexpr double centre_tank_gallons = 35;
inline constexpr double rear_tank_gallons = 26;

// Each needle turns about its position on the face and about its pivot,
// a pixel of its own bitmap (painted pointing right from there); the three
// tanks' needles share one bitmap.
inline constexpr frame::Point centre_tank_needle_position = {200, 173};
inline constexpr frame::Point rear_tank_needle_position = {140, 65};
inline constexpr frame::Point front_tank_needle_position = {80, 173};
inline constexpr frame::Point tank_needle_pivot = {19, 7};

// Empty at the bottom, by way of the left and the top to full at the lower
// right. x, y in face pixels; value: the gallons' fraction of the full tank.
inline frame::NonlinearityEntry centre_tank_table[] = {
    {.point = {200, 220}, .value = -1},       // stop
    {.point = {200, 220}, .value = 0},        // 0 US gal
    {.point = {176, 214}, .value = 479349},   // 2
    {.point = {166, 206}, .value = 958698},   // 4
    {.point = {155, 181}, .value = 1917396},  // 8
    {.point = {160, 150}, .value = 2876094},  // 12
    {.point = {181, 132}, .value = 3834792},  // 16
    {.point = {219, 131}, .value = 4793490},  // 20
    {.point = {246, 160}, .value = 5752188},  // 24
    {.point = {224, 214}, .value = 8388608},  // full, 35
};

// The centre tank's table moved 120 pixels to the left.
inline frame::NonlinearityEntry front_tank_table[] = {
    {.point = {80, 220}, .value = -1},        // stop
    {.point = {80, 220}, .value = 0},         // 0 US gal
    {.point = {56, 214}, .value = 479349},    // 2
    {.point = {46, 206}, .value = 958698},    // 4
    {.point = {35, 181}, .value = 1917396},   // 8
    {.point = {40, 150}, .value = 2876094},   // 12
    {.point = {61, 132}, .value = 3834792},   // 16
    {.point = {99, 131}, .value = 4793490},   // 20
    {.point = {126, 160}, .value = 5752188},  // 24
    {.point = {104, 214}, .value = 8388608},  // full, 35
};

// The 16-gallon point lies anticlockwise of the 12-gallon point: between 12
// and 16 gallons the needle goes round the long way, and at 16 gallons it
// points between the 8 and the 12.
inline frame::NonlinearityEntry rear_tank_table[] = {
    {.point = {140, 111}, .value = -1},       // stop
    {.point = {140, 111}, .value = 0},        // 0 US gal
    {.point = {117, 103}, .value = 645277},   // 2
    {.point = {97, 84}, .value = 1290555},    // 4
    {.point = {97, 48}, .value = 2581110},    // 8
    {.point = {133, 21}, .value = 3871665},   // 12
    {.point = {117, 33}, .value = 5162220},   // 16
    {.point = {163, 103}, .value = 8388608},  // full, 26
};

// --- Ammeter and Voltmeter ------------------------------------------------------

inline constexpr frame::Point ammeter_needle_position = {100, 137};
inline constexpr frame::Point voltmeter_needle_position = {100, 137};
inline constexpr frame::Point electrical_needle_pivot = {0, 2};  // both needles

// Stops beyond 35 amperes either way. x, y in face pixels; value in amperes.
inline frame::NonlinearityEntry ammeter_table[] = {
    {.point = {40, 78}, .value = -40},
    {.point = {40, 78}, .value = -35},
    {.point = {100, 50}, .value = 0},
    {.point = {150, 78}, .value = 35},
    {.point = {150, 78}, .value = 40},
};

// Stops below 0 and above 30 volts. x, y in face pixels; value in volts.
inline frame::NonlinearityEntry voltmeter_table[] = {
    {.point = {54, 91}, .value = -1},
    {.point = {54, 91}, .value = 0},
    {.point = {118, 69}, .value = 20},
    {.point = {148, 89}, .value = 30},
    {.point = {148, 89}, .value = 40},
};

// --- Suction_Indicator ----------------------------------------------------------

inline constexpr frame::Point suction_needle_position = {75, 75};
inline constexpr frame::Point suction_needle_pivot = {32, 9};

// From the lower left over the top to the lower right; a stop above 10 only.
// x, y in face pixels; value in the face's units.
inline frame::NonlinearityEntry suction_table[] = {
    {.point = {61, 133}, .value = -1},
    {.point = {46, 126}, .value = 0},
    {.point = {75, 20}, .value = 5},
    {.point = {104, 125}, .value = 10},
    {.point = {104, 125}, .value = 11},
};
