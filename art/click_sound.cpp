// The click of the sound-bearing switches.

#include "art/artwork.h"

#include <cmath>

namespace art {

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
