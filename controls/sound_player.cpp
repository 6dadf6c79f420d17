// The switch click player: the host's window by its class, a DirectSound
// device, the "WAVE" clip read through the multimedia file functions into
// a secondary buffer, play and release.
//
// Whatever a step acquires is given back on every path: a failed device,
// a buffer that could not be filled or played, the memory file and the
// movable memory that carried the samples.

#include "controls/sound_player.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Off for good at the first failure of any sound step in any switch.
bool sound_enabled = true;

constexpr const char* click_resource_type = "WAVE";

// Volume, pan and frequency control, and audible while another application
// has the input focus.
constexpr DWORD click_buffer_flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GLOBALFOCUS;

// Read-write access, with an I/O buffer the multimedia functions allocate.
constexpr DWORD memory_file_flags = MMIO_READWRITE | MMIO_ALLOCBUF;

// The format record as it lies at the start of a "fmt " chunk, extra size included.
constexpr LONG format_bytes = 18;
static_assert(sizeof(WAVEFORMATEX) == format_bytes);

// --- The host's window ------------------------------------------------------------

// The file name without drive, directory and extension: after the drive's
// "X:" and the last '\' or '/', up to the last '.'.
std::string_view base_name(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    const std::size_t directory_end = path.find_last_of("\\/");
    if (directory_end != std::string_view::npos) path.remove_prefix(directory_end + 1);
    return path.substr(0, path.rfind('.'));
}

// The main window's class, by the executable's base name: one that begins
// with "C" or has "2" as its fourth character names the "MSCFSMAIN" host,
// every other name the "FS98MAIN" host. Bytes compare case-sensitively.
const char* host_window_class(std::string_view executable)
{
    const bool mscfsmain = executable.starts_with('C') || (executable.size() >= 4 && executable[3] == '2');
    return mscfsmain ? "MSCFSMAIN" : "FS98MAIN";
}

// --- The clip ---------------------------------------------------------------------

// The clip's format and its samples in movable global memory, locked while
// `samples` is set.
struct Clip {
    WAVEFORMATEX format;
    DWORD length;
    HGLOBAL memory;
    void* samples;
};

// The samples of the "data" chunk where the file stands, into new movable memory.
bool read_samples(HMMIO file, const MMCKINFO& data, Clip& clip)
{
    clip.length = data.cksize;
    clip.memory = GlobalAlloc(GMEM_MOVEABLE, clip.length);
    clip.samples = clip.memory ? GlobalLock(clip.memory) : nullptr;
    return clip.samples && mmioRead(file, static_cast<HPSTR>(clip.samples), static_cast<LONG>(clip.length)) != -1;
}

// The RIFF "WAVE" form: its "fmt " record, then its "data" samples.
bool read_wave(HMMIO file, Clip& clip)
{
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return false;

    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    if (mmioRead(file, reinterpret_cast<HPSTR>(&clip.format), format_bytes) == -1) return false;
    mmioAscend(file, &chunk, 0);

    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return false;
    return read_samples(file, chunk, clip);
}

// Reads the clip from the resource's bytes, opened as a memory file that is
// closed again on every path.
bool read_clip(void* bytes, DWORD size, Clip& clip)
{
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = static_cast<HPSTR>(bytes);
    info.cchBuffer = static_cast<LONG>(size);
    const HMMIO file = mmioOpenA(nullptr, &info, memory_file_flags);
    if (!file) return false;
    const bool read = read_wave(file, clip);
    mmioClose(file, 0);
    return read;
}

bool read_click_resource(HINSTANCE module, WORD resource_id, Clip& clip)
{
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resource_id), click_resource_type);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || !read_clip(bytes, SizeofResource(module, found), clip)) return false;
    FreeResource(loaded);
    return true;
}

// Gives back the movable memory, whether or not the samples reached a buffer.
void free_samples(const Clip& clip)
{
    if (clip.samples) GlobalUnlock(clip.memory);
    if (clip.memory) GlobalFree(clip.memory);
}

// --- The buffer -------------------------------------------------------------------

// The lock from 0 over the whole buffer gives it as the first region; the
// copy never runs past that region.
bool copy_samples(LPDIRECTSOUNDBUFFER buffer, const Clip& clip)
{
    LPVOID first = nullptr;
    LPVOID second = nullptr;
    DWORD first_bytes = 0;
    DWORD second_bytes = 0;
    if (FAILED(IDirectSoundBuffer_Lock(buffer, 0, clip.length, &first, &first_bytes, &second, &second_bytes, 0))) {
        return false;
    }
    std::memcpy(first, clip.samples, std::min(clip.length, first_bytes));
    return SUCCEEDED(IDirectSoundBuffer_Unlock(buffer, first, first_bytes, second, second_bytes));
}

// A buffer of the clip's length and format, filled and set to its start;
// one that cannot be filled is released.
bool fill_click_buffer(LPDIRECTSOUND device, LPDIRECTSOUNDBUFFER* click_buffer, Clip& clip)
{
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = click_buffer_flags;
    desc.dwBufferBytes = clip.length;
    desc.lpwfxFormat = &clip.format;
    if (FAILED(IDirectSound_CreateSoundBuffer(device, &desc, click_buffer, nullptr))) {
        *click_buffer = nullptr;
        return false;
    }
    if (copy_samples(*click_buffer, clip) && SUCCEEDED(IDirectSoundBuffer_SetCurrentPosition(*click_buffer, 0))) {
        return true;
    }
    release_sound_object(click_buffer);
    return false;
}

}  // namespace

HWND find_host_window()
{
    char path[MAX_PATH + 1] = {};  // ends in a zero even when Windows cuts the name without one
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return FindWindowA(host_window_class(base_name(path)), nullptr);
}

// Runs whether or not the sound is on.
int create_sound_device(HWND window, LPDIRECTSOUND* sound_device)
{
    *sound_device = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, sound_device, nullptr))) {
        sound_enabled = false;
        return 0;
    }
    if (FAILED(IDirectSound_SetCooperativeLevel(*sound_device, window, DSSCL_NORMAL))) {
        release_sound_object(sound_device);
        sound_enabled = false;
        return 0;
    }
    return 1;
}

DWORD load_click_sound(HWND, LPDIRECTSOUND* sound_device, LPDIRECTSOUNDBUFFER* click_buffer, WORD resource_id,
                       HINSTANCE module)
{
    if (!sound_enabled) return 0;
    *click_buffer = nullptr;
    Clip clip = {};
    const bool loaded =
        read_click_resource(module, resource_id, clip) && fill_click_buffer(*sound_device, click_buffer, clip);
    free_samples(clip);
    if (!loaded) sound_enabled = false;
    return loaded ? clip.length : 0;
}

// The play position is where the last play left it; the device decides
// what a play of a buffer that still sounds does.
int play_click_sound(LPDIRECTSOUNDBUFFER* click_buffer, DWORD play_flags)
{
    if (!sound_enabled || !*click_buffer) return 0;
    if (SUCCEEDED(IDirectSoundBuffer_Play(*click_buffer, 0, 0, play_flags))) return 1;
    sound_enabled = false;
    release_sound_object(click_buffer);
    return 0;
}

// Also while the sound is off: every object made is given back.
void release_sound_object(LPDIRECTSOUND* sound_device)
{
    if (!*sound_device) return;
    IDirectSound_Release(*sound_device);
    *sound_device = nullptr;
}

void release_sound_object(LPDIRECTSOUNDBUFFER* click_buffer)
{
    if (!*click_buffer) return;
    IDirectSoundBuffer_Release(*click_buffer);
    *click_buffer = nullptr;
}
