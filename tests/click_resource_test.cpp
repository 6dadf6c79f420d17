// Brimsett's click clip, found the way the sound player finds it: resource
// type "WAVE", id 10, in the module itself.

#include "frame/resources.h"
#include "tests/host_test.h"

#include <cstring>
#include <string_view>

namespace {

std::uint32_t u32(std::span<const unsigned char> bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

std::uint16_t u16(std::span<const unsigned char> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string_view tag(std::span<const unsigned char> bytes, std::size_t at)
{
    return {reinterpret_cast<const char*>(bytes.data() + at), 4};
}

using ClickResource = OnBoth<HostTest>;
ON_BOTH_BACKENDS(ClickResource);

TEST_P(ClickResource, IsAPcmRiffWaveOfTheShippedFormat)
{
    const std::vector<unsigned char> clip = load("Brimsett").resource(frame::resource_type_wave, 10);
    ASSERT_GE(clip.size(), 44u);
    EXPECT_EQ(tag(clip, 0), "RIFF");
    EXPECT_EQ(u32(clip, 4), clip.size() - 8);
    EXPECT_EQ(tag(clip, 8), "WAVE");

    EXPECT_EQ(tag(clip, 12), "fmt ");
    EXPECT_EQ(u32(clip, 16), 16u);
    EXPECT_EQ(u16(clip, 20), 1u);  // PCM
    EXPECT_EQ(u16(clip, 22), 1u);  // channels
    EXPECT_EQ(u32(clip, 24), 22050u);
    EXPECT_EQ(u32(clip, 28), 44100u);
    EXPECT_EQ(u16(clip, 32), 2u);  // block alignment
    EXPECT_EQ(u16(clip, 34), 16u);

    EXPECT_EQ(tag(clip, 36), "data");
    EXPECT_EQ(u32(clip, 40), 3828u);
    EXPECT_EQ(clip.size(), 44u + 3828u);
}

TEST_P(ClickResource, OnlyIdTenIsAClip)
{
    EXPECT_TRUE(load("Brimsett").resource(frame::resource_type_wave, 11).empty());
    EXPECT_TRUE(load("Fixture").resource(frame::resource_type_wave, 10).empty());
}

}  // namespace
