#pragma once

// Bitmap resource ids of Brimsett's engine and systems instruments, with
// their pixel sizes in comments. Needles point right from their pivot. The
// window of a disk or a counter strip is the id after it: a mask through
// which the disk or strip shows.

#include <cstdint>

namespace bitmap {

enum : std::uint32_t {
    ammeter_face = 70,               // 200 x 200
    ammeter_needle = 80,             // 70 x 4
    ammeter_cover = 90,              // 200 x 200, bezel and the cover over the lower half
    carb_temperature_face = 220,     // 250 x 250
    carb_temperature_needle = 230,   // 130 x 16
    carb_temperature_cover = 240,    // 250 x 250, bezel and the cover over the right half
    fuel_quantity_face = 340,        // 280 x 280, three tank dials
    fuel_quantity_needle = 350,      // 74 x 14
    fuel_quantity_bezel = 360,       // 280 x 280
    tachometer_bezel = 370,          // 280 x 280
    tachometer_needle = 380,         // 176 x 20
    tachometer_face = 390,           // 280 x 280
    tachometer_disk = 400,           // 80 x 80, the thousands 0 to 3 a quarter turn apart
    tachometer_disk_window = 401,    // 35 x 55
    manifold_pressure_face = 1020,   // 280 x 280
    manifold_pressure_needle = 1030, // 176 x 20
    manifold_pressure_bezel = 1040,  // 280 x 280
    suction_face = 1100,             // 150 x 150
    suction_needle = 1110,           // 90 x 18
    suction_bezel = 1120,            // 150 x 150
    hourmeter_face = 1130,           // 200 x 200, with the counter window
    hourmeter_bezel = 1140,          // 200 x 200
    hour_digit_strip = 1150,         // 17 x 264, eleven cells 0 to 9 and 0, light on dark
    hour_digit_window = 1151,        // 17 x 24
    hour_tenths_strip = 1160,        // 17 x 264, the same cells, dark on light
    hour_tenths_window = 1161,       // 17 x 24
    hour_running_strip = 1170,       // 17 x 264, eleven cells of one pattern
    hour_running_window = 1171,      // 17 x 24
    oil_face = 1200,                 // 280 x 280, oil temperature arc, oil and fuel pressure dials
    oil_temperature_needle = 1210,   // 176 x 20
    pressure_needle = 1220,          // 75 x 16, oil and fuel pressure
    oil_bezel = 1230,                // 280 x 280
    cht_face = 1240,                 // 280 x 280
    cht_needle = 1250,               // 142 x 10
    cht_bezel = 1260,                // 280 x 280
    voltmeter_face = 1270,           // 200 x 200
    voltmeter_needle = 1280,         // 70 x 4
    voltmeter_cover = 1290,          // 200 x 200, bezel and the cover over the lower half
    low_fuel_lamp_dark = 1370,       // 15 x 15
    low_fuel_lamp_lit = 1380,        // 15 x 15
    stall_lamp_dark = 2090,          // 19 x 19
    stall_lamp_lit = 2100,           // 19 x 19
};

}  // namespace bitmap
