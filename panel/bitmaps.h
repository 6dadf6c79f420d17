#pragma once

// Bitmap resource ids of Brimsett's view buttons and registration plate,
// with their pixel sizes in comments.

#include <cstdint>

namespace bitmap {

enum : std::uint32_t {
    kneeboard_button = 40,  // 19 x 19
    map_button = 50,        // 12 x 12
    atc_button = 60,        // 19 x 19
    registration_plate = 250,  // 150 x 25

    // The faces a configurable view button can show, ten ids apart.
    instrument_zoom_face = 1300,  // 19 x 19 each
    fuel_zoom_face = 1310,
    close_subpanel_face = 1320,
    view_radios_face = 1330,
    show_yoke_face = 1340,
    landing_view_face = 1350,
    nav_instruments_face = 1360,
};

}  // namespace bitmap
