// Decoding bitmap resources: what the host accepts and what it refuses.

#include "host/drawing/bitmaps.h"
#include "tests/host_test.h"

#include <cstdint>
#include <vector>

namespace {

// A DIB of the given shape with every pixel 0x00RRGGBB = 0x112233.
std::vector<unsigned char> dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::size_t cut = 0)
{
    std::vector<unsigned char> bytes(40);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    bytes[12] = 1;
    bytes[14] = static_cast<unsigned char>(bits);
    const std::size_t row = (std::size_t(std::max(width, 0)) * (bits / 8) + 3) & ~std::size_t(3);
    for (std::int32_t y = 0; y < std::abs(height); ++y) {
        for (std::size_t x = 0; x < row; ++x) bytes.push_back(x % (bits / 8) == 0 ? 0x33 : x % (bits / 8) == 1 ? 0x22 : 0x11);
    }
    bytes.resize(bytes.size() - cut);
    return bytes;
}

struct DibCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool decodes;
};

class Dibs : public ::testing::TestWithParam<DibCase> {};

TEST_P(Dibs, DecodeOrRefuse)
{
    const std::optional<host::Bitmap> bitmap = host::decode_dib(GetParam().bytes);
    ASSERT_EQ(bitmap.has_value(), GetParam().decodes);
    if (bitmap) {
        EXPECT_EQ(bitmap->pixels.front(), 0x112233u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Dibs,
                         ::testing::Values(DibCase{"BottomUp24", dib(3, 2, 24), true},
                                           DibCase{"TopDown32", dib(3, -2, 32), true},
                                           DibCase{"OneByteShort", dib(3, 2, 24, 1), false},
                                           DibCase{"HeaderOnly", dib(3, 2, 24, 16), false},
                                           DibCase{"Palette8", dib(4, 2, 8), false},
                                           DibCase{"ZeroWidth", dib(0, 2, 24), false},
                                           DibCase{"Huge", dib(100000, 1, 24, 0), false},
                                           DibCase{"Empty", {}, false}),
                         RowName{});

}  // namespace
