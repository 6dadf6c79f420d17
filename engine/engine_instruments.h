#pragma once

// The engine instruments' needle tables and the tachometer's thousands
// disk, read by the gauges and by their art: a dial mark sits where its
// table sends the needle. The tables carry the host's units (rpm, pounds
// per square foot, degrees Rankine) at the marks of faces printed in the
// cockpit's units, so that no code converts units for a needle.

#include "frame/records.h"

extern frame::Gauge<800> tachometer_gauge;
extern frame::Gauge<800> manifold_pressure_gauge;
extern frame::Gauge<800> oil_temp_press_gauge;
extern frame::Gauge<800> cht_indicator_gauge;
extern frame::Gauge<800> carb_temperature_gauge;

// The cockpit's units in the host's.
inline constexpr double psf_per_inch_of_mercury = 70.7328;  // 0.4912 psi x 144
inline constexpr double psf_per_psi = 144;
constexpr double rankine_from_fahrenheit(double fahrenheit)
{
    return fahrenheit + 459.67;
}
constexpr double rankine_from_celsius(double celsius)
{
    return celsius * 1.8 + 491.67;
}

// --- Tachometer ---------------------------------------------------------------

// Each needle turns about its position on the face and about its pivot,
// a pixel of its own bitmap (painted pointing right from there).
inline constexpr frame::Point tachometer_needle_position = {140, 140};
inline constexpr frame::Point tachometer_needle_pivot = {66, 10};

// Half a turn per 500 rpm, and on at the same rate past the second point:
// one turn per 1000 rpm. x, y in face pixels; value in rpm.
inline frame::NonlinearityEntry tachometer_table[] = {
    {.point = {140, 20}, .value = 0},
    {.point = {140, 260}, .value = 500},
};

// The thousands disk turns about this face pixel; its right edge shows in
// a window at the left of the face. The disk turns 0.09 degrees per unit of
// its callback's value, anticlockwise for positive values.
inline constexpr frame::Point tachometer_disk_centre = {60, 140};
inline constexpr frame::Point tachometer_disk_window_position = {63, 113};
inline constexpr double tachometer_disk_degrees_per_rpm = 0.09;

// --- Manifold_Pressure --------------------------------------------------------

inline constexpr frame::Point manifold_pressure_needle_position = {140, 140};
inline constexpr frame::Point manifold_pressure_needle_pivot = {66, 10};

// Stops below 0 and above 100 inches of mercury.
// x, y in face pixels; value in pounds per square foot.
inline frame::NonlinearityEntry manifold_pressure_table[] = {
    {.point = {34, 92}, .value = -70.7328},   // -1 inHg
    {.point = {34, 92}, .value = 0},          // 0
    {.point = {37, 81}, .value = 1060.992},   // 15
    {.point = {262, 127}, .value = 3536.64},  // 50
    {.point = {28, 104}, .value = 7073.28},   // 100
    {.point = {28, 104}, .value = 14146.56},  // 200
};

// --- Oil_Temp_Press -----------------------------------------------------------

inline constexpr frame::Point fuel_pressure_needle_position = {163, 182};
inline constexpr frame::Point oil_pressure_needle_position = {119, 182};
inline constexpr frame::Point oil_temperature_needle_position = {141, 141};
inline constexpr frame::Point oil_temperature_needle_pivot = {65, 10};
inline constexpr frame::Point pressure_needle_pivot = {8, 8};  // both small dials' needle

// Stored from the highest value down: the needle turns anticlockwise as the
// pressure rises, from the bottom up the right side. Stops below 0 and
// above 25 psi. x, y in face pixels; value in pounds per square foot.
inline frame::NonlinearityEntry fuel_pressure_table[] = {
    {.point = {162, 118}, .value = 4320},  // 30 psi
    {.point = {162, 118}, .value = 3600},  // 25
    {.point = {227, 203}, .value = 1440},  // 10
    {.point = {162, 250}, .value = 0},     // 0
    {.point = {162, 250}, .value = -144},  // -1
};

// From the bottom up the left side; stops below 0 and above 200 psi.
// x, y in face pixels; value in pounds per square foot.
inline frame::NonlinearityEntry oil_pressure_table[] = {
    {.point = {118, 250}, .value = -144},   // -1 psi
    {.point = {118, 250}, .value = 0},      // 0
    {.point = {53, 182}, .value = 14400},   // 100
    {.point = {118, 117}, .value = 28800},  // 200
    {.point = {118, 117}, .value = 43200},  // 300
};

// Across the top from left to right, without stops.
// x, y in face pixels; value in degrees Rankine.
inline frame::NonlinearityEntry oil_temperature_table[] = {
    {.point = {20, 141}, .value = 491.67},   // 32 F
    {.point = {17, 130}, .value = 499.67},   // 40
    {.point = {22, 109}, .value = 509.67},   // 50
    {.point = {259, 110}, .value = 659.67},  // 200
    {.point = {261, 142}, .value = 671.67},  // 212
};

// --- CHT_Indicator ------------------------------------------------------------

inline constexpr frame::Point cht_needle_position = {140, 230};
inline constexpr frame::Point cht_needle_pivot = {0, 5};

// Stops below 0 and above 350 degrees Celsius.
// x, y in face pixels; value in degrees Rankine.
inline frame::NonlinearityEntry cht_table[] = {
    {.point = {44, 135}, .value = 489.87},    // -1 C
    {.point = {44, 135}, .value = 491.67},    // 0
    {.point = {157, 196}, .value = 851.67},   // 200
    {.point = {237, 136}, .value = 1121.67},  // 350
    {.point = {237, 136}, .value = 1391.67},  // 500
};

// --- Carb_Temperature ---------------------------------------------------------

inline constexpr frame::Point carb_temperature_needle_position = {184, 125};
inline constexpr frame::Point carb_temperature_needle_pivot = {2, 8};

// Up the left half of the face; stops below -50 and above 50 degrees.
// x, y in face pixels; value in degrees Celsius.
inline frame::NonlinearityEntry carb_temperature_table[] = {
    {.point = {103, 221}, .value = -60},
    {.point = {103, 221}, .value = -50},
    {.point = {60, 125}, .value = 0},
    {.point = {103, 30}, .value = 50},
    {.point = {103, 30}, .value = 60},
};
