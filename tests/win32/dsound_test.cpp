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
    ASSERT_EQ(process().sound_buffers.size(), 1u);
    EXPECT_TRUE(process().sound_buffers[0].playing);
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
    EXPECT_EQ(IDirectSound_SetCooperativeLevel(device, window, DSSCL_PRIORITY), DS_OK);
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
    LPDIRECTSOUNDBUFFER second = nullptr;
    ASSERT_EQ(IDirectSound_CreateSoundBuffer(device, &desc, &second, nullptr), DS_OK);
    EXPECT_EQ(process().alive().size(), 3u);
    EXPECT_EQ(IDirectSound_Release(device), 0u);
    EXPECT_EQ(last_detail("IDirectSound::Release"), "#1 -> 0, released with #2 with #3");
    // The buffers' memory is given back: calling them now would read freed memory, as on Windows.
}

TEST_F(DirectSound, PlayTakesNoReservedWordOrPriorityAndMayLoop)
{
    make_buffer();
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 1, 0, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 0, 1, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 0, 0, 0x40), DSERR_INVALIDPARAM);
    EXPECT_FALSE(process().sound_buffers[0].playing);
    EXPECT_EQ(IDirectSoundBuffer_SetCurrentPosition(buffer, 4), DS_OK);
    EXPECT_EQ(IDirectSoundBuffer_Play(buffer, 0, 0, DSBPLAY_LOOPING), DS_OK);
    const win32::SoundBuffer& played = process().sound_buffers[0];
    EXPECT_TRUE(played.playing);
    EXPECT_TRUE(played.looping);
    EXPECT_EQ(played.position, 4u);
    release_all();
}

// The methods no module calls keep their slots in the method tables; each
// fails, recorded as not implemented, and changes nothing.
struct UnusedMethod {
    const char* name;
    std::function<std::uint64_t(LPDIRECTSOUND, LPDIRECTSOUNDBUFFER)> call;
    std::uint64_t result;
};

DWORD number = 0;
LONG signed_number = 0;
void* object = nullptr;

const UnusedMethod unused_methods[] = {
    {"IDirectSound::QueryInterface", [](auto d, auto) { return d->lpVtbl->QueryInterface(d, IID{}, &object); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSound::AddRef", [](auto d, auto) { return d->lpVtbl->AddRef(d); }, 0},
    {"IDirectSound::GetCaps", [](auto d, auto) { return d->lpVtbl->GetCaps(d, nullptr); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSound::DuplicateSoundBuffer",
     [](auto d, auto b) {
         LPDIRECTSOUNDBUFFER copy = nullptr;
         return d->lpVtbl->DuplicateSoundBuffer(d, b, &copy);
     },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSound::Compact", [](auto d, auto) { return d->lpVtbl->Compact(d); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSound::GetSpeakerConfig", [](auto d, auto) { return d->lpVtbl->GetSpeakerConfig(d, &number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSound::SetSpeakerConfig", [](auto d, auto) { return d->lpVtbl->SetSpeakerConfig(d, 0); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSound::Initialize", [](auto d, auto) { return d->lpVtbl->Initialize(d, nullptr); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::QueryInterface", [](auto, auto b) { return b->lpVtbl->QueryInterface(b, IID{}, &object); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::AddRef", [](auto, auto b) { return b->lpVtbl->AddRef(b); }, 0},
    {"IDirectSoundBuffer::GetCaps", [](auto, auto b) { return b->lpVtbl->GetCaps(b, nullptr); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::GetCurrentPosition", [](auto, auto b) { return b->lpVtbl->GetCurrentPosition(b, &number, &number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::GetFormat", [](auto, auto b) { return b->lpVtbl->GetFormat(b, nullptr, 0, &number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::GetVolume", [](auto, auto b) { return b->lpVtbl->GetVolume(b, &signed_number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::GetPan", [](auto, auto b) { return b->lpVtbl->GetPan(b, &signed_number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::GetFrequency", [](auto, auto b) { return b->lpVtbl->GetFrequency(b, &number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::GetStatus", [](auto, auto b) { return b->lpVtbl->GetStatus(b, &number); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::Initialize", [](auto d, auto b) { return b->lpVtbl->Initialize(b, d, nullptr); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::SetFormat", [](auto, auto b) { return b->lpVtbl->SetFormat(b, nullptr); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::SetVolume", [](auto, auto b) { return b->lpVtbl->SetVolume(b, 0); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::SetPan", [](auto, auto b) { return b->lpVtbl->SetPan(b, 0); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::SetFrequency", [](auto, auto b) { return b->lpVtbl->SetFrequency(b, 0); },
     static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::Stop", [](auto, auto b) { return b->lpVtbl->Stop(b); }, static_cast<DWORD>(E_NOTIMPL)},
    {"IDirectSoundBuffer::Restore", [](auto, auto b) { return b->lpVtbl->Restore(b); }, static_cast<DWORD>(E_NOTIMPL)},
};

class UnusedMethods : public DirectSound, public ::testing::WithParamInterface<UnusedMethod> {};

TEST_P(UnusedMethods, FailRecordedAsNotImplemented)
{
    const UnusedMethod& row = GetParam();
    make_buffer();
    EXPECT_EQ(row.call(device, buffer) & 0xFFFFFFFF, row.result);
    EXPECT_EQ(last_detail(row.name), row.result ? "not implemented -> 0x80004001" : "not implemented -> 0");
    EXPECT_EQ(process().alive().size(), 2u);  // nothing made, nothing released
    release_all();
}

INSTANTIATE_TEST_SUITE_P(Win32, UnusedMethods, ::testing::ValuesIn(unused_methods));

// Each method switched to fail gives its documented failure.
struct SwitchCase {
    const char* name;
    std::function<HRESULT(LPDIRECTSOUND, LPDIRECTSOUNDBUFFER, HWND)> act;
    HRESULT result;
};

void* region = nullptr;
DWORD region_bytes = 0;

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
    {"IDirectSoundBuffer::Lock",
     [](auto, auto b, HWND) { return IDirectSoundBuffer_Lock(b, 0, 8, &region, &region_bytes, nullptr, nullptr, 0); },
     DSERR_BUFFERLOST},
    {"IDirectSoundBuffer::Play", [](auto, auto b, HWND) { return IDirectSoundBuffer_Play(b, 0, 0, 0); }, DSERR_BUFFERLOST},
    {"IDirectSoundBuffer::SetCurrentPosition", [](auto, auto b, HWND) { return IDirectSoundBuffer_SetCurrentPosition(b, 0); },
     DSERR_INVALIDCALL},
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
