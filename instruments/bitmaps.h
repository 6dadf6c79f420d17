#pragma once

// Bitmap resource ids of Brimsett, with their pixel sizes in comments.

#include <cstdint>

namespace bitmap {

enum : std::uint32_t {
    airspeed_mph_face = 290,  // 280 x 280
    airspeed_needle = 300,    // 120 x 22, pointing right from its pivot
    airspeed_cover = 310,     // 280 x 280, glass and bezel
    airspeed_kts_face = 490,  // 280 x 280
};

}  // namespace bitmap
