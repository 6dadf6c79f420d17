#pragma once

// Bitmap resource ids of Brimsett's switches, selectors and levers, with
// their pixel sizes in comments. An icon's images follow its first id.

#include <cstdint>

namespace bitmap {

enum : std::uint32_t {
    switch_base = 20,          // 30 x 46, the panel around a toggle switch
    switch_lever = 30,         // 30 x 46 each, 2 images: 30 down (off), 31 up (on)
    battery_switch_base = 200,   // 70 x 45
    battery_switch_rocker = 210,  // 70 x 45 each, 2 images: 210 off, 211 on

    thrust_quadrant = 160,       // 340 x 290
    mixture_lever = 170,         // 60 x 129, red knob (right)
    propeller_lever = 180,       // 90 x 139, yellow knob (middle)
    throttle_lever = 190,        // 83 x 118, black knob (left)
    flap_quadrant = 1000,        // 158 x 90
    flap_handle = 1010,          // 13 x 43
    magneto_face = 1180,         // 99 x 103
    magneto_key = 1190,          // 76 x 69 each, 4 images: off, right, left, both
    fuel_selector_face = 2110,   // 73 x 73, off at the top
    fuel_selector_handle = 2120,  // 73 x 73 each, 4 images: front, rear, centre, off
    tank_selector_face = 2280,   // 73 x 73, centre at the top
    tank_selector_handle = 2290,  // 73 x 73 each, 4 images: front, rear, centre, off
    gear_panel = 2300,           // 45 x 100, wheels label and handle slot
    gear_handle = 2310,          // 20 x 90 each, 2 images: 2310 up, 2311 down
};

}  // namespace bitmap
