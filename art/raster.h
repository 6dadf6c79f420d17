#pragma once

// A painted bitmap's pixels, and the two file formats the modules carry:
// bitmaps as 24-bit Windows DIB files and the click as a RIFF WAVE file.

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Raster {
    Raster(int width, int height) : width(width), height(height), pixels(std::size_t(width) * height) {}

    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }

    int width;
    int height;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// Writes a bottom-up 24-bit BMP file.
void write_bmp(const Raster& raster, const std::string& path);

// Writes a 16-bit PCM mono RIFF WAVE file with a 16-byte format chunk.
void write_wave(const std::vector<std::int16_t>& samples, std::uint32_t samples_per_second,
                const std::string& path);

}  // namespace art
