#pragma once

// Bitmap resource ids of Tolvane, with their pixel sizes in comments.

#include <cstdint>

namespace bitmap {

enum : std::uint32_t {
    gps_readout_face = 4096,     // 497 x 161
    gps_deviation_scale = 4112,  // 320 x 30
    gps_deviation_bar = 4128,    // 3 x 28
    autopilot_buttons = 4352,    // 40 x 66
};

}  // namespace bitmap
