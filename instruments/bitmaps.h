#pragma once

// Bitmap resource ids of Brimsett's flight instruments, with their pixel
// sizes in comments. Needle bitmaps point right (+x) from their pivot unless
// said otherwise; a window is the companion bitmap (id + 1) of a sprite or
// moving image, open where it is not black.

#include <cstdint>

namespace bitmap {

enum : std::uint32_t {
    turn_face = 100,         // 200 x 200, with the ball's tube
    turn_needle = 110,       // 162 x 70
    turn_ball = 120,         // 26 x 38
    turn_tube_marks = 130,   // 186 x 60, drawn over the ball
    turn_cover = 150,        // 200 x 200
    vertical_speed_face = 260,    // 280 x 280
    vertical_speed_needle = 270,  // 176 x 20
    vertical_speed_cover = 280,   // 280 x 280
    airspeed_mph_face = 290,  // 280 x 280
    airspeed_needle = 300,    // 120 x 22
    airspeed_cover = 310,     // 280 x 280, glass and bezel
    magnetic_compass_face = 320,    // 111 x 111
    magnetic_compass_strip = 330,   // 531 x 82, its window 331: 111 x 111
    altimeter_face = 410,            // 280 x 280
    altimeter_inch_disc = 420,       // 256 x 256, its window 421: 45 x 44
    altimeter_millibar_disc = 430,   // 256 x 256, its window 431: 45 x 44
    altimeter_hundreds = 440,        // 120 x 30
    altimeter_thousands = 450,       // 77 x 34
    altimeter_ten_thousands = 460,   // 177 x 113
    altimeter_cover = 470,           // 280 x 280
    altimeter_knob = 480,            // 51 x 51
    airspeed_kts_face = 490,  // 280 x 280
    attitude_face = 1050,           // 250 x 275, with the bank scale
    attitude_card = 1060,           // 190 x 340, its window 1061: 250 x 250
    attitude_bank_pointer = 1070,   // 95 x 10, its mark at the left end, away from the pivot
    attitude_symbol = 1080,         // 128 x 81, the miniature aircraft
    attitude_cover = 1090,          // 250 x 275
    rmi_face = 1400,            // 272 x 272
    rmi_card = 1410,            // 230 x 230, north up as painted
    rmi_wide_pointer = 1420,    // 210 x 32
    rmi_narrow_pointer = 1430,  // 210 x 12
    rmi_cover = 1440,           // 272 x 272
    gyro_compass_face = 2000,   // 128 x 165
    gyro_compass_strip = 2010,  // 638 x 31, its window 2011: 62 x 31
    gyro_compass_knob = 2020,   // 36 x 36
    gyro_face = 2030,           // 286 x 295, with both knob housings
    gyro_card = 2040,           // 256 x 256, its window 2041: 256 x 256
    gyro_adjustment_knob = 2050,  // 48 x 48
    gyro_cover = 2060,          // 286 x 295
    gyro_heading_bug = 2070,    // 25 x 25, painted at the top of the card
    gyro_bug_knob = 2080,       // 48 x 48
    distance_face = 2130,       // 119 x 59
    distance_selector = 2140,   // 15 x 15, images 2140 (first radio) and 2141 (second)
    course_knob = 2150,         // 58 x 58
    course_cover = 2160,        // 300 x 300
    glide_slope_needle = 2170,  // 154 x 4
    course_needle = 2180,       // 154 x 4
    navigation_flag = 2190,     // 29 x 23, images 2190 (in view) and 2191 (stowed)
    glide_slope_flag = 2200,    // 25 x 6, images 2200 (in view) and 2201 (stowed)
    course_card = 2210,         // 256 x 256, its window 2211: 264 x 264
    course_face = 2220,         // 300 x 300
    adf_face = 2230,            // 300 x 300
    adf_knob = 2240,            // 62 x 62
    adf_cover = 2250,           // 300 x 300
    adf_pointer = 2260,         // 186 x 22
    adf_card = 2270,            // 260 x 260, its window 2271: 260 x 260
};

}  // namespace bitmap
