#pragma once

// A stand-in for dsound.dll in the Windows test run, where wine has no sound
// device: it records what a player asks of DirectSound and fails the steps
// that a test switches on. The test reaches the record through
// sound_double_record(), exported beside DirectSoundCreate.

#include <windows.h>

#include <cstdint>

namespace sound_double {

enum Step : std::uint32_t {
    create_device,
    set_cooperative_level,
    create_buffer,
    lock,
    unlock,
    set_position,
    play,
    step_count,
};

struct BufferRequest {
    std::uint32_t size;
    std::uint32_t flags;
    std::uint32_t buffer_bytes;
    std::uint32_t reserved;
    bool has_format;
    WAVEFORMATEX format;  // a copy of the format the descriptor pointed at
};

struct Record {
    std::uint32_t calls[step_count];  // how often each step was asked for, failed ones too
    std::uint32_t failing;            // bit (1 << step): the step returns an error

    HWND window;
    std::uint32_t cooperative_level;
    BufferRequest buffer;  // the last buffer asked for
    std::uint32_t lock_offset;
    std::uint32_t lock_bytes;
    std::uint32_t lock_flags;
    void* unlock_regions[2];
    std::uint32_t unlock_lengths[2];
    const unsigned char* buffer_data;  // the last buffer's bytes, while it lives
    std::uint32_t position;
    std::uint32_t play_flags;
    std::uint32_t devices_released;
    std::uint32_t buffers_released;
};

using RecordFunction = Record*(__cdecl*)();
constexpr const char* record_function_name = "sound_double_record";

}  // namespace sound_double
