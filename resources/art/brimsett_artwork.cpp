// Brimsett's bitmaps. Placeholders of the right sizes until the art lands:
// a grey face with a border, a needle pointing right from its pivot.

#include "resources/art/artwork.h"
#include "resources/brimsett_bitmaps.h"

#include <cmath>

namespace art {
namespace {

void paint_placeholder_dial(Raster& raster)
{
    raster.fill(0x202020, 0, 0, raster.width, raster.height);
    raster.fill(0x606060, 2, 2, raster.width - 4, raster.height - 4);
}

void paint_placeholder_needle(Raster& raster)
{
    raster.fill(0xF0F0F0, 0, raster.height / 2 - 2, raster.width, 4);
}

void paint_placeholder_cover(Raster& raster)
{
    raster.fill(0x303030, 0, 0, raster.width, 8);
}

}  // namespace

std::vector<Artwork> brimsett_artwork()
{
    return {
        {bitmap::airspeed_mph_face, 280, 280, paint_placeholder_dial},
        {bitmap::airspeed_needle, 120, 22, paint_placeholder_needle},
        {bitmap::airspeed_cover, 280, 280, paint_placeholder_cover},
        {bitmap::airspeed_kts_face, 280, 280, paint_placeholder_dial},
    };
}

// A short mechanical click: two decaying bursts, 1914 samples.
std::vector<std::int16_t> click_samples()
{
    constexpr int count = 1914;
    std::vector<std::int16_t> samples(count);
    std::uint32_t noise = 0x1234567;
    for (int i = 0; i < count; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 16) / 32768.0 - 1.0;
        const double first = std::exp(-i / 60.0);
        const double second = i > 700 ? 0.5 * std::exp(-(i - 700) / 90.0) : 0.0;
        samples[i] = static_cast<std::int16_t>(20000.0 * white * (first + second));
    }
    return samples;
}

}  // namespace art
