/*
 * Decodes an uncompressed 24- or 32-bit DIB into top-row-first 0x00RRGGBB pixels; load_bitmap
 * fetches a bitmap resource's bytes from the module by id and hands them to decode_dib.
 */
#include "host/drawing/bitmaps.h"

#include "frame/resources.h"

#include <cstdlib>

namespace host {
namespace {

std::uint32_t read_u32(std::span<const unsigned char> bytes, std::size_t at)
{
    // Little-endian; the last byte is widened first so that shifting it by 24 cannot overflow an
    // int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

std::uint16_t read_u16(std::span<const unsigned char> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The cap keeps width × rows and row_bytes × rows far from overflowing.
constexpr std::int64_t largest_side = 8192;

}  // namespace

std::optional<Bitmap> decode_dib(std::span<const unsigned char> bytes)
{
    if (bytes.size() < 40) return std::nullopt;
    const std::uint32_t header_size = read_u32(bytes, 0);
    const auto width = static_cast<std::int32_t>(read_u32(bytes, 4));
    const auto height = static_cast<std::int32_t>(read_u32(bytes, 8));
    const std::uint16_t bits = read_u16(bytes, 14);
    const std::uint32_t compression = read_u32(bytes, 16);
    // The pixels are taken to start right after the header, and the header must lie within the
    // bytes.
    if (header_size < 40 || header_size > bytes.size() || (bits != 24 && bits != 32) || compression != 0) {
        return std::nullopt;
    }
    // A negative height means the rows are stored top row first.
    const std::int64_t rows = std::llabs(height);
    if (width <= 0 || rows == 0 || width > largest_side || rows > largest_side) return std::nullopt;

    const std::size_t pixel_bytes = bits / 8;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 9 bytes, stored in 12.
    const std::size_t row_bytes = (width * pixel_bytes + 3) & ~std::size_t(3);
    if (bytes.size() - header_size < row_bytes * rows) return std::nullopt;

    Bitmap bitmap = {.width = width, .height = static_cast<int>(rows), .pixels = {}};
    bitmap.pixels.resize(std::size_t(width) * rows);
    const bool bottom_up = height > 0;
    for (std::int64_t row = 0; row < rows; ++row) {
        // With bottom-up storage, output row 0 comes from the last stored row.
        const std::size_t source = header_size + row_bytes * (bottom_up ? rows - 1 - row : row);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at = source + x * pixel_bytes;
            // Stored in blue, green, red order; a 32-bit pixel's fourth byte is ignored.
            bitmap.pixels[row * width + x] = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
        }
    }
    return bitmap;
}

std::optional<Bitmap> load_bitmap(const Module& module, std::uint32_t id)
{
    return decode_dib(module.resource(frame::resource_type_bitmap, id));
}

}  // namespace host
