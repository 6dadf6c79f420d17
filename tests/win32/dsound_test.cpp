// DirectSound as the click player uses it, through the C macros a module's
// code uses: device, cooperative level, a secondary buffer filled through
// Lock and Unlock, play, release; the checks DirectSound makes on each.

#include "tests/win32/win32_test.h"

#include <cstring>
#include <functional>

namespace {

WAVEFORMATEX click_format()
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.nAvgBytesPerSec = 44100;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    return format;
}

constexpr DWORD click_flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GLOBALFOCUS;
const unsigned char click[8] = {1, 2, 3, 4, 5, 6, 7, 8};

class DirectSound : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        window = reinterpret_cast<HWND>(process().create_window("FS98MAIN", "Panelsim"));
        desc.dwSize = sizeof desc;
        desc.dwFlags = click_flags;
        desc.dwBufferBytes = sizeof click;
        desc.lpwfxFormat = &format;
    }

    // A device at the normal level with a buffer of the click's format.
    void make_buffer()
    {
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(IDirectSound_SetCooperativeLevel(device, window, DSSCL_NORMAL), DS_OK);
        ASSERT_EQ(IDirectSound_CreateSoundBuffer(device, &desc, &buffer, nullptr), DS_OK);
    }

    void release_all()
    {
        if (buffer) IDirectSoundBuffer_Release(buffer);
        if (device) IDirectSound_Release(device);
        buffer = nullptr;
        device = nullptr;
    }

    HWND window = nullptr;
    WAVEFORMATEX format = click_format();
    DSBUFFERDESC desc = {};
    LPDIRECTSOUND device = nullptr;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
};

TEST_F(DirectSound, ClickPlayerSequenceIsRecorded)
{
    make_buffer();
    void* first = nullptr;
    void* second = nullptr;
    DWORD first_bytes = 0, second_bytes = 0;
    ASSERT_EQ(IDirectSoundBuffer_Lock(buffer, 0, sizeof click, &first, &first_bytes, &second, &second_bytes, 0), DS_OK);
    ASSERT_EQ(first_bytes, sizeof click);
    EXPECT_EQ(second, nullptr);
    std::memcpy(first, click, first_bytes);
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, first_bytes, second, second_bytes), DS_OK);
    EXPECT_EQ(IDirectSoundBuffer_SetCurrentPosition(buffer, 0), DS_OK);
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 0, 0, 0), DS_OK);
    DWORD status = 0;
    EXPECT_EQ(IDirectSoundBuffer_GetStatus(buffer, &status), DS_OK);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING));
    EXPECT_EQ(IDirectSoundBuffer_Release(buffer), 0u);
    EXPECT_EQ(IDirectSound_Release(device), 0u);

    const std::vector<win32::RecordedCall> expected = {
        {"DirectSoundCreate", "default device -> 0x0, #1"},
        {"IDirectSound::SetCooperativeLevel", "#1, window 0x1000, level 1 -> 0x0"},
        {"IDirectSound::CreateSoundBuffer", "#1, size 40, flags 0x80E0, bytes 8, format 1/1/22050/44100/2/16 -> 0x0, #2"},
        {"IDirectSoundBuffer::Lock", "#2, offset 0, bytes 8, flags 0x0 -> 0x0, regions 8+0"},
        {"IDirectSoundBuffer::Unlock", "#2, regions 8+0 -> 0x0"},
        {"IDirectSoundBuffer::SetCurrentPosition", "#2, 0 -> 0x0"},
        {"IDirectSoundBuffer::Play", "#2, priority 0, flags 0x0 -> 0x0"},
        {"IDirectSoundBuffer::GetStatus", "#2 -> 0x0, 0x1"},
        {"IDirectSoundBuffer::Release", "#2 -> 0, released"},
        {"IDirectSound::Release", "#1 -> 0, released"},
    };
    EXPECT_EQ(process().calls, expected);
}

struct DescCase {
    const char* name;
    std::function<void(DSBUFFERDESC&, WAVEFORMATEX&)> change;
    HRESULT result;
};

const DescCase desc_cases[] = {
    {"the click's", [](DSBUFFERDESC&, WAVEFORMATEX&) {}, DS_OK},
    {"stereo 8-bit", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nChannels = 2; f.wBitsPerSample = 8; }, DS_OK},
    {"a 32-bit caller's size", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 36; }, DSERR_INVALIDPARAM},
    {"the older, shorter size", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 24; }, DSERR_INVALIDPARAM},
    {"unknown flag", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= 0x80000000; }, DSERR_INVALIDPARAM},
    {"primary buffer", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags = DSBCAPS_PRIMARYBUFFER; }, DSERR_UNSUPPORTED},
    {"3D control", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= DSBCAPS_CTRL3D; }, DSERR_CONTROLUNAVAIL},
    {"reserved set", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwReserved = 1; }, DSERR_INVALIDPARAM},
    {"3D algorithm without 3D", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.guid3DAlgorithm.Data1 = 1; }, DSERR_INVALIDPARAM},
    {"no format", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
    {"too small", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = DSBSIZE_MIN - 1; }, DSERR_INVALIDPARAM},
    {"too large", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = DSBSIZE_MAX + 1; }, DSERR_INVALIDPARAM},
    {"not PCM", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.wFormatTag = 2; }, DSERR_BADFORMAT},
    {"three channels", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nChannels = 3; }, DSERR_BADFORMAT},
    {"12 bits", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.wBitsPerSample = 12; }, DSERR_BADFORMAT},
    {"block alignment off", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nBlockAlign = 4; }, DSERR_BADFORMAT},
    {"byte rate off", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nAvgBytesPerSec = 22050; }, DSERR_BADFORMAT},
    {"rate too low", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nSamplesPerSec = 50; f.nAvgBytesPerSec = 100; }, DSERR_BADFORMAT},
};

class BufferDescriptions : public DirectSound, public ::testing::WithParamInterface<DescCase> {};

TEST_P(BufferDescriptions, AreCheckedAsDirectSoundChecksThem)
{
    const DescCase& row = GetParam();
    row.change(desc, format);
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    buffer = reinterpret_cast<LPDIRECTSOUNDBUFFER>(&desc);  // not left as it was
    EXPECT_EQ(IDirectSound_CreateSoundBuffer(device, &desc, &buffer, nullptr), row.result);
    EXPECT_EQ(buffer != nullptr, row.result == DS_OK);
    release_all();
}

INSTANTIATE_TEST_SUITE_P(Win32, BufferDescriptions, ::testing::ValuesIn(desc_cases));

TEST_F(DirectSound, CreationRefusals)
{
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(IDirectSound_CreateSoundBuffer(device, &desc, &buffer, reinterpret_cast<LPUNKNOWN>(&desc)), DSERR_NOAGGREGATION);
    EXPECT_EQ(IDirectSound_CreateSoundBuffer(device, nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSound_CreateSoundBuffer(device, &desc, nullptr, nullptr), DSERR_INVALIDPARAM);
    IDirectSound_Release(device);

    LPDIRECTSOUND other = reinterpret_cast<LPDIRECTSOUND>(&desc);
    EXPECT_EQ(DirectSoundCreate(nullptr, &other, reinterpret_cast<LPUNKNOWN>(&desc)), DSERR_NOAGGREGATION);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    const GUID capture = {0xDEF00001, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
    EXPECT_EQ(DirectSoundCreate(&capture, &other, nullptr), DSERR_NODRIVER);
    const GUID none = {};
    EXPECT_EQ(DirectSoundCreate(&none, &other, nullptr), DS_OK);
    IDirectSound_Release(other);
}

TEST_F(DirectSound, CooperativeLevelNeedsAWindowAndAKnownLevel)
{
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    EXPECT_EQ(IDirectSound_SetCooperativeLevel(device, nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSound_SetCooperativeLevel(device, window, 5), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSound_Compact(device), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(IDirectSound_SetCooperativeLevel(device, window, DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(IDirectSound_Compact(device), DS_OK);
    release_all();
}

TEST_F(DirectSound, LockWrapsAndUnlockWantsTheLockedRegions)
{
    make_buffer();
    void* first = nullptr;
    void* second = nullptr;
    DWORD first_bytes = 0, second_bytes = 0;
    ASSERT_EQ(IDirectSoundBuffer_Lock(buffer, 6, 4, &first, &first_bytes, &second, &second_bytes, 0), DS_OK);
    EXPECT_EQ(first_bytes, 2u);
    EXPECT_EQ(second_bytes, 2u);
    EXPECT_EQ(static_cast<char*>(first) - static_cast<char*>(second), 6);
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, second, 2, first, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, 3, second, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, 1, second, 0), DS_OK);  // wrote less than it locked
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, 1, second, 0), DSERR_INVALIDPARAM);  // already unlocked

    ASSERT_EQ(IDirectSoundBuffer_Lock(buffer, 6, 4, &first, &first_bytes, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(first_bytes, 2u);  // no second region asked for: the lock stops at the end
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, first_bytes, nullptr, 0), DS_OK);
    ASSERT_EQ(IDirectSoundBuffer_Lock(buffer, 5, 0, &first, &first_bytes, &second, &second_bytes, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(first_bytes + second_bytes, sizeof click);  // the whole buffer, from the offset on
    EXPECT_EQ(first_bytes, 3u);
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, first_bytes, second, second_bytes), DS_OK);

    EXPECT_EQ(IDirectSoundBuffer_Lock(buffer, 8, 1, &first, &first_bytes, &second, &second_bytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Lock(buffer, 0, 9, &first, &first_bytes, &second, &second_bytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Lock(buffer, 0, 0, &first, &first_bytes, &second, &second_bytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_SetCurrentPosition(buffer, 8), DSERR_INVALIDPARAM);
    release_all();
}

TEST_F(DirectSound, ReleasingTheDeviceReleasesItsBuffers)
{
    make_buffer();
    LPDIRECTSOUNDBUFFER duplicate = nullptr;
    ASSERT_EQ(IDirectSound_DuplicateSoundBuffer(device, buffer, &duplicate), DS_OK);
    EXPECT_EQ(IDirectSound_AddRef(device), 2u);
    EXPECT_EQ(IDirectSound_Release(device), 1u);
    EXPECT_EQ(process().alive().size(), 3u);
    EXPECT_EQ(IDirectSound_Release(device), 0u);
    EXPECT_EQ(last_detail("IDirectSound::Release"), "#1 -> 0, released with #2 with #3");
    // The buffers' memory is given back: calling them now would read freed memory, as on Windows.
}

TEST_F(DirectSound, ReferencesAndInterfaces)
{
    make_buffer();
    void* same = nullptr;
    EXPECT_EQ(IDirectSoundBuffer_QueryInterface(buffer, IID_IDirectSoundBuffer, &same), S_OK);
    EXPECT_EQ(same, buffer);
    EXPECT_EQ(IDirectSoundBuffer_QueryInterface(buffer, IID_IDirectSound, &same), E_NOINTERFACE);
    EXPECT_EQ(same, nullptr);
    EXPECT_EQ(IDirectSound_QueryInterface(device, IID_IUnknown, &same), S_OK);
    EXPECT_EQ(IDirectSoundBuffer_AddRef(buffer), 3u);
    EXPECT_EQ(IDirectSoundBuffer_Release(buffer), 2u);
    EXPECT_EQ(IDirectSoundBuffer_Release(buffer), 1u);
    EXPECT_EQ(IDirectSound_Release(device), 1u);
    release_all();
}

TEST_F(DirectSound, DuplicateSharesTheSamplesAndOutlivesTheOriginal)
{
    make_buffer();
    void* first = nullptr;
    DWORD first_bytes = 0;
    IDirectSoundBuffer_Lock(buffer, 0, 0, &first, &first_bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    std::memcpy(first, click, sizeof click);
    IDirectSoundBuffer_Unlock(buffer, first, first_bytes, nullptr, 0);
    LPDIRECTSOUNDBUFFER duplicate = nullptr;
    ASSERT_EQ(IDirectSound_DuplicateSoundBuffer(device, buffer, &duplicate), DS_OK);
    IDirectSoundBuffer_Release(buffer);
    buffer = duplicate;

    void* again = nullptr;
    DWORD again_bytes = 0;
    ASSERT_EQ(IDirectSoundBuffer_Lock(duplicate, 0, 0, &again, &again_bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(std::memcmp(again, click, sizeof click), 0);
    IDirectSoundBuffer_Unlock(duplicate, again, again_bytes, nullptr, 0);
    release_all();
}

TEST_F(DirectSound, ControlsStatusFormatAndCaps)
{
    make_buffer();
    LONG volume = 1;
    EXPECT_EQ(IDirectSoundBuffer_GetVolume(buffer, &volume), DS_OK);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(IDirectSoundBuffer_SetVolume(buffer, -10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_SetVolume(buffer, -600), DS_OK);
    EXPECT_EQ(IDirectSoundBuffer_SetPan(buffer, 10001), DSERR_INVALIDPARAM);
    DWORD frequency = 0;
    EXPECT_EQ(IDirectSoundBuffer_SetFrequency(buffer, 44100), DS_OK);
    EXPECT_EQ(IDirectSoundBuffer_SetFrequency(buffer, DSBFREQUENCY_ORIGINAL), DS_OK);
    EXPECT_EQ(IDirectSoundBuffer_GetFrequency(buffer, &frequency), DS_OK);
    EXPECT_EQ(frequency, 22050u);

    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD status = 0, play = 1, write = 1;
    IDirectSoundBuffer_GetStatus(buffer, &status);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(IDirectSoundBuffer_Stop(buffer), DS_OK);
    IDirectSoundBuffer_GetStatus(buffer, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 0, 1, 0), DSERR_INVALIDPARAM);
    IDirectSoundBuffer_SetCurrentPosition(buffer, 4);
    EXPECT_EQ(IDirectSoundBuffer_GetCurrentPosition(buffer, &play, &write), DS_OK);
    EXPECT_EQ(play, 4u);

    WAVEFORMATEX got = {};
    DWORD written = 0;
    EXPECT_EQ(IDirectSoundBuffer_GetFormat(buffer, nullptr, 0, &written), DS_OK);
    EXPECT_EQ(written, sizeof(WAVEFORMATEX));
    EXPECT_EQ(IDirectSoundBuffer_GetFormat(buffer, &got, sizeof got - 1, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_GetFormat(buffer, &got, sizeof got, nullptr), DS_OK);
    EXPECT_EQ(std::memcmp(&got, &format, sizeof got), 0);
    EXPECT_EQ(IDirectSoundBuffer_SetFormat(buffer, &format), DSERR_INVALIDCALL);
    EXPECT_EQ(IDirectSoundBuffer_Initialize(buffer, device, &desc), DSERR_ALREADYINITIALIZED);
    EXPECT_EQ(IDirectSoundBuffer_Restore(buffer), DS_OK);

    DSBCAPS caps = {};
    EXPECT_EQ(IDirectSoundBuffer_GetCaps(buffer, &caps), DSERR_INVALIDPARAM);  // its size unset
    caps.dwSize = sizeof caps;
    EXPECT_EQ(IDirectSoundBuffer_GetCaps(buffer, &caps), DS_OK);
    EXPECT_EQ(caps.dwFlags, click_flags | DSBCAPS_LOCSOFTWARE);
    EXPECT_EQ(caps.dwBufferBytes, sizeof click);
    DSCAPS device_caps = {};
    device_caps.dwSize = sizeof device_caps;
    EXPECT_EQ(IDirectSound_GetCaps(device, &device_caps), DS_OK);
    EXPECT_EQ(device_caps.dwMaxSecondarySampleRate, static_cast<DWORD>(DSBFREQUENCY_MAX));
    DWORD speakers = 0;
    EXPECT_EQ(IDirectSound_GetSpeakerConfig(device, &speakers), DS_OK);
    EXPECT_EQ(DSSPEAKER_CONFIG(speakers), DSSPEAKER_STEREO);
    EXPECT_EQ(IDirectSound_SetSpeakerConfig(device, 10), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSound_Initialize(device, nullptr), DSERR_ALREADYINITIALIZED);
    release_all();
}

TEST_F(DirectSound, ControlsNotAskedForAreUnavailable)
{
    desc.dwFlags = 0;
    make_buffer();
    LONG value = 0;
    EXPECT_EQ(IDirectSoundBuffer_GetVolume(buffer, &value), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(IDirectSoundBuffer_SetPan(buffer, 0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(IDirectSoundBuffer_SetFrequency(buffer, 22050), DSERR_CONTROLUNAVAIL);
    release_all();
}

// Each method switched to fail gives its documented failure.
struct SwitchCase {
    const char* name;
    std::function<HRESULT(LPDIRECTSOUND, LPDIRECTSOUNDBUFFER, HWND)> act;
    HRESULT result;
};

void* region = nullptr;
DWORD region_bytes = 0;
DWORD number = 0;
LONG signed_number = 0;

const SwitchCase switch_cases[] = {
    {"IDirectSound::SetCooperativeLevel", [](auto d, auto, HWND w) { return IDirectSound_SetCooperativeLevel(d, w, DSSCL_NORMAL); },
     DSERR_ALLOCATED},
    {"IDirectSound::CreateSoundBuffer",
     [](auto d, auto, HWND) {
         WAVEFORMATEX f = click_format();
         DSBUFFERDESC desc = {sizeof desc, 0, 8, 0, &f, {}};
         LPDIRECTSOUNDBUFFER b = nullptr;
         return IDirectSound_CreateSoundBuffer(d, &desc, &b, nullptr);
     },
     DSERR_OUTOFMEMORY},
    {"IDirectSound::DuplicateSoundBuffer",
     [](auto d, auto b, HWND) {
         LPDIRECTSOUNDBUFFER copy = nullptr;
         return IDirectSound_DuplicateSoundBuffer(d, b, &copy);
     },
     DSERR_OUTOFMEMORY},
    {"IDirectSound::GetCaps", [](auto d, auto, HWND) { DSCAPS c = {sizeof c}; return IDirectSound_GetCaps(d, &c); }, DSERR_GENERIC},
    {"IDirectSound::QueryInterface", [](auto d, auto, HWND) { void* o; return IDirectSound_QueryInterface(d, IID_IUnknown, &o); },
     E_NOINTERFACE},
    {"IDirectSound::GetSpeakerConfig", [](auto d, auto, HWND) { return IDirectSound_GetSpeakerConfig(d, &number); },
     DSERR_INVALIDPARAM},
    {"IDirectSound::SetSpeakerConfig", [](auto d, auto, HWND) { return IDirectSound_SetSpeakerConfig(d, DSSPEAKER_STEREO); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::Lock",
     [](auto, auto b, HWND) { return IDirectSoundBuffer_Lock(b, 0, 8, &region, &region_bytes, nullptr, nullptr, 0); },
     DSERR_BUFFERLOST},
    {"IDirectSoundBuffer::Play", [](auto, auto b, HWND) { return IDirectSoundBuffer_Play(b, 0, 0, 0); }, DSERR_BUFFERLOST},
    {"IDirectSoundBuffer::SetCurrentPosition", [](auto, auto b, HWND) { return IDirectSoundBuffer_SetCurrentPosition(b, 0); },
     DSERR_INVALIDCALL},
    {"IDirectSoundBuffer::Stop", [](auto, auto b, HWND) { return IDirectSoundBuffer_Stop(b); }, DSERR_PRIOLEVELNEEDED},
    {"IDirectSoundBuffer::Restore", [](auto, auto b, HWND) { return IDirectSoundBuffer_Restore(b); }, DSERR_BUFFERLOST},
    {"IDirectSoundBuffer::SetVolume", [](auto, auto b, HWND) { return IDirectSoundBuffer_SetVolume(b, 0); }, DSERR_GENERIC},
    {"IDirectSoundBuffer::SetPan", [](auto, auto b, HWND) { return IDirectSoundBuffer_SetPan(b, 0); }, DSERR_GENERIC},
    {"IDirectSoundBuffer::SetFrequency", [](auto, auto b, HWND) { return IDirectSoundBuffer_SetFrequency(b, 0); }, DSERR_GENERIC},
    {"IDirectSoundBuffer::GetVolume", [](auto, auto b, HWND) { return IDirectSoundBuffer_GetVolume(b, &signed_number); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::GetPan", [](auto, auto b, HWND) { return IDirectSoundBuffer_GetPan(b, &signed_number); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::GetFrequency", [](auto, auto b, HWND) { return IDirectSoundBuffer_GetFrequency(b, &number); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::GetStatus", [](auto, auto b, HWND) { return IDirectSoundBuffer_GetStatus(b, &number); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::GetCurrentPosition",
     [](auto, auto b, HWND) { return IDirectSoundBuffer_GetCurrentPosition(b, &number, nullptr); }, DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::GetFormat", [](auto, auto b, HWND) { return IDirectSoundBuffer_GetFormat(b, nullptr, 0, &number); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::GetCaps", [](auto, auto b, HWND) { DSBCAPS c = {sizeof c}; return IDirectSoundBuffer_GetCaps(b, &c); },
     DSERR_INVALIDPARAM},
    {"IDirectSoundBuffer::QueryInterface",
     [](auto, auto b, HWND) { void* o; return IDirectSoundBuffer_QueryInterface(b, IID_IUnknown, &o); }, E_NOINTERFACE},
};

class SoundSwitches : public DirectSound, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitches, FailAsDocumented)
{
    const SwitchCase& row = GetParam();
    make_buffer();
    process().fail(row.name);
    EXPECT_EQ(row.act(device, buffer, window), row.result);
    process().succeed(row.name);
    release_all();
}

INSTANTIATE_TEST_SUITE_P(Win32, SoundSwitches, ::testing::ValuesIn(switch_cases));

TEST_F(DirectSound, SwitchedUnlockKeepsTheLockAndSwitchedCreateGivesNoDevice)
{
    make_buffer();
    void* first = nullptr;
    DWORD first_bytes = 0;
    IDirectSoundBuffer_Lock(buffer, 0, 8, &first, &first_bytes, nullptr, nullptr, 0);
    process().fail("IDirectSoundBuffer::Unlock");
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, first_bytes, nullptr, 0), DSERR_INVALIDCALL);
    process().succeed("IDirectSoundBuffer::Unlock");
    EXPECT_EQ(IDirectSoundBuffer_Unlock(buffer, first, first_bytes, nullptr, 0), DS_OK);
    release_all();

    process().fail("DirectSoundCreate");
    device = reinterpret_cast<LPDIRECTSOUND>(&desc);
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
