#include "art/raster.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace art {
namespace {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(const std::string& path) : out_(path, std::ios::binary)
    {
        if (!out_) throw std::runtime_error("cannot write " + path);
    }
    void u16(std::uint32_t value) { bytes(value, 2); }
    void u32(std::uint32_t value) { bytes(value, 4); }
    void tag(std::string_view text) { out_.write(text.data(), static_cast<std::streamsize>(text.size())); }
    void byte(std::uint8_t value) { out_.put(static_cast<char>(value)); }

private:
    void bytes(std::uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) out_.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    std::ofstream out_;
};

}  // namespace

void write_bmp(const Raster& raster, const std::string& path)
{
    const std::uint32_t row_bytes = (raster.width * 3 + 3) & ~3u;
    const std::uint32_t pixel_bytes = row_bytes * raster.height;
    constexpr std::uint32_t headers = 14 + 40;
    LittleEndianWriter out(path);
    out.tag("BM");
    out.u32(headers + pixel_bytes);
    out.u32(0);
    out.u32(headers);
    out.u32(40);  // BITMAPINFOHEADER
    out.u32(raster.width);
    out.u32(raster.height);  // positive: bottom-up
    out.u16(1);
    out.u16(24);
    out.u32(0);  // no compression
    out.u32(pixel_bytes);
    out.u32(2835);  // 72 dpi
    out.u32(2835);
    out.u32(0);
    out.u32(0);
    for (int y = raster.height - 1; y >= 0; --y) {
        for (int x = 0; x < raster.width; ++x) {
            const std::uint32_t rgb = raster.pixels[std::size_t(y) * raster.width + x];
            out.byte(rgb & 0xFF);
            out.byte((rgb >> 8) & 0xFF);
            out.byte((rgb >> 16) & 0xFF);
        }
        for (std::uint32_t pad = raster.width * 3; pad < row_bytes; ++pad) out.byte(0);
    }
}

void write_wave(const std::vector<std::int16_t>& samples, std::uint32_t samples_per_second,
                const std::string& path)
{
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    LittleEndianWriter out(path);
    out.tag("RIFF");
    out.u32(4 + 8 + 16 + 8 + data_bytes);
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(1);  // mono
    out.u32(samples_per_second);
    out.u32(samples_per_second * 2);
    out.u16(2);   // block alignment
    out.u16(16);  // bits per sample
    out.tag("data");
    out.u32(data_bytes);
    for (std::int16_t sample : samples) out.u16(static_cast<std::uint16_t>(sample));
}

}  // namespace art
