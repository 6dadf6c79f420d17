// The dsound.dll double of the Windows test run: loaded by name as a module
// that imports DirectSound would load it, it records each step of playing
// one clip and fails the steps a test switches on.

#include "tests/sound_double/sound_double.h"

#include <dsound.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using sound_double::Record;
using sound_double::Step;

class SoundDouble : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = LoadLibraryA("dsound.dll");
        ASSERT_NE(library, nullptr);
        const auto record_of = reinterpret_cast<sound_double::RecordFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, sound_double::record_function_name)));
        ASSERT_NE(record_of, nullptr) << "dsound.dll is the system's, not the test double";
        record = record_of();
        *record = {};
        create = reinterpret_cast<decltype(&DirectSoundCreate)>(
            reinterpret_cast<void*>(GetProcAddress(library, "DirectSoundCreate")));
        ASSERT_NE(create, nullptr);
    }
    void TearDown() override { FreeLibrary(library); }

    // The steps of loading and playing one clip; the first error ends them.
    HRESULT play_clip(const std::vector<unsigned char>& samples)
    {
        IDirectSound* device = nullptr;
        HRESULT result = create(nullptr, &device, nullptr);
        if (FAILED(result)) return result;
        IDirectSoundBuffer* buffer = nullptr;
        DSBUFFERDESC description = {};
        description.dwSize = sizeof description;
        description.dwFlags = 0x80E0;
        description.dwBufferBytes = static_cast<DWORD>(samples.size());
        description.lpwfxFormat = &format;
        void* regions[2] = {};
        DWORD lengths[2] = {};
        if (SUCCEEDED(result = device->SetCooperativeLevel(window, DSSCL_NORMAL)) &&
            SUCCEEDED(result = device->CreateSoundBuffer(&description, &buffer, nullptr)) &&
            SUCCEEDED(result = buffer->Lock(0, description.dwBufferBytes, &regions[0], &lengths[0], &regions[1],
                                            &lengths[1], 0))) {
            std::memcpy(regions[0], samples.data(), lengths[0]);
            if (SUCCEEDED(result = buffer->Unlock(regions[0], lengths[0], regions[1], lengths[1])) &&
                SUCCEEDED(result = buffer->SetCurrentPosition(0))) {
                EXPECT_EQ(std::memcmp(record->buffer_data, samples.data(), samples.size()), 0);
                result = buffer->Play(0, 0, 0);
            }
        }
        if (buffer) buffer->Release();
        device->Release();
        return result;
    }

    const HWND window = reinterpret_cast<HWND>(0x1234);  // only recorded
    HMODULE library = nullptr;
    Record* record = nullptr;
    decltype(&DirectSoundCreate) create = nullptr;
    WAVEFORMATEX format = {.wFormatTag = WAVE_FORMAT_PCM,
                           .nChannels = 1,
                           .nSamplesPerSec = 22050,
                           .nAvgBytesPerSec = 44100,
                           .nBlockAlign = 2,
                           .wBitsPerSample = 16,
                           .cbSize = 0};
};

TEST_F(SoundDouble, RecordsEveryStepOfPlayingOneClip)
{
    std::vector<unsigned char> samples(3828);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<unsigned char>(i * 7);
    ASSERT_EQ(play_clip(samples), DS_OK);

    for (std::uint32_t step = 0; step < sound_double::step_count; ++step) EXPECT_EQ(record->calls[step], 1u) << step;
    EXPECT_EQ(record->window, window);
    EXPECT_EQ(record->cooperative_level, static_cast<std::uint32_t>(DSSCL_NORMAL));
    EXPECT_EQ(record->buffer.size, 36u);
    EXPECT_EQ(record->buffer.flags, 0x80E0u);
    EXPECT_EQ(record->buffer.buffer_bytes, 3828u);
    ASSERT_TRUE(record->buffer.has_format);
    EXPECT_EQ(record->buffer.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(record->buffer.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(record->buffer.format.wBitsPerSample, 16u);
    EXPECT_EQ(record->lock_offset, 0u);
    EXPECT_EQ(record->lock_bytes, 3828u);
    EXPECT_EQ(record->unlock_lengths[0], 3828u);
    EXPECT_EQ(record->unlock_regions[1], nullptr);
    EXPECT_EQ(record->position, 0u);
    EXPECT_EQ(record->play_flags, 0u);
    EXPECT_EQ(record->buffers_released, 1u);
    EXPECT_EQ(record->devices_released, 1u);
    EXPECT_EQ(record->buffer_data, nullptr);  // gone with its buffer
}

class SoundDoubleFailing : public SoundDouble, public ::testing::WithParamInterface<Step> {};

TEST_P(SoundDoubleFailing, FailsTheSwitchedStepAndNothingElse)
{
    const Step failing = GetParam();
    record->failing = 1u << failing;
    EXPECT_TRUE(FAILED(play_clip(std::vector<unsigned char>(64))));
    for (std::uint32_t step = 0; step < sound_double::step_count; ++step) {
        EXPECT_EQ(record->calls[step], step <= failing ? 1u : 0u) << step;
    }

    record->failing = 0;
    EXPECT_EQ(play_clip(std::vector<unsigned char>(64)), DS_OK);
}

INSTANTIATE_TEST_SUITE_P(Steps, SoundDoubleFailing,
                         ::testing::Values(sound_double::create_device, sound_double::set_cooperative_level,
                                           sound_double::create_buffer, sound_double::lock, sound_double::unlock,
                                           sound_double::set_position, sound_double::play));

}  // namespace
