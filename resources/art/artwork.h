#pragma once

// Every bitmap of a module, by resource id and pixel size, with the code that
// paints it.

#include "resources/art/raster.h"

#include <cstdint>
#include <vector>

namespace art {

struct Artwork {
    std::uint32_t id;
    int width;
    int height;
    void (*paint)(Raster& raster);
};

std::vector<Artwork> brimsett_artwork();

// The click of the sound-bearing switches: 16-bit mono samples at 22050 per second.
std::vector<std::int16_t> click_samples();

}  // namespace art
