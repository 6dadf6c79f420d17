// dsound.dll for the Windows test run: a device and secondary buffers that
// keep their bytes in memory and note every request in one record.

#include "tests/sound_double/sound_double.h"

#include <dsound.h>

#include <vector>

namespace {

using sound_double::Record;
using sound_double::Step;

Record record;

// Counts the request; true when the test made this step fail.
bool fails(Step step)
{
    ++record.calls[step];
    return (record.failing >> step) & 1;
}

// The methods a player does not use answer "not supported".
class Buffer final : public IDirectSoundBuffer {
public:
    explicit Buffer(std::uint32_t bytes) : data_(bytes) { record.buffer_data = data_.data(); }

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references_; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            ++record.buffers_released;
            if (record.buffer_data == data_.data()) record.buffer_data = nullptr;
            delete this;
        }
        return left;
    }

    STDMETHOD(GetCaps)(LPDSBCAPS) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(GetCurrentPosition)(LPDWORD, LPDWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(GetVolume)(LPLONG) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(GetPan)(LPLONG) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(GetStatus)(LPDWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }

    // The whole range must lie in the buffer; the double never wraps, so the
    // second region is always empty.
    STDMETHOD(Lock)(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD first_bytes, LPVOID* second,
                    LPDWORD second_bytes, DWORD flags) override
    {
        record.lock_offset = offset;
        record.lock_bytes = bytes;
        record.lock_flags = flags;
        if (fails(sound_double::lock) || offset > data_.size() || bytes > data_.size() - offset) {
            return DSERR_INVALIDPARAM;
        }
        *first = data_.data() + offset;
        *first_bytes = bytes;
        if (second) *second = nullptr;
        if (second_bytes) *second_bytes = 0;
        return DS_OK;
    }
    STDMETHOD(Play)(DWORD, DWORD, DWORD flags) override
    {
        record.play_flags = flags;
        return fails(sound_double::play) ? DSERR_BUFFERLOST : DS_OK;
    }
    STDMETHOD(SetCurrentPosition)(DWORD position) override
    {
        record.position = position;
        return fails(sound_double::set_position) ? DSERR_INVALIDPARAM : DS_OK;
    }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(SetVolume)(LONG) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(SetPan)(LONG) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(SetFrequency)(DWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(Stop)() override { return DS_OK; }
    STDMETHOD(Unlock)(LPVOID first, DWORD first_bytes, LPVOID second, DWORD second_bytes) override
    {
        record.unlock_regions[0] = first;
        record.unlock_lengths[0] = first_bytes;
        record.unlock_regions[1] = second;
        record.unlock_lengths[1] = second_bytes;
        return fails(sound_double::unlock) ? DSERR_INVALIDPARAM : DS_OK;
    }
    STDMETHOD(Restore)() override { return DS_OK; }

private:
    ~Buffer() = default;

    ULONG references_ = 1;
    std::vector<unsigned char> data_;
};

class Device final : public IDirectSound {
public:
    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++references_; }
    STDMETHOD_(ULONG, Release)() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            ++record.devices_released;
            delete this;
        }
        return left;
    }

    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC description, LPLPDIRECTSOUNDBUFFER buffer, IUnknown*) override
    {
        *buffer = nullptr;
        record.buffer = {};
        if (description) {
            record.buffer = {.size = description->dwSize,
                             .flags = description->dwFlags,
                             .buffer_bytes = description->dwBufferBytes,
                             .reserved = description->dwReserved,
                             .has_format = description->lpwfxFormat != nullptr,
                             .format = {}};
            if (description->lpwfxFormat) record.buffer.format = *description->lpwfxFormat;
        }
        if (fails(sound_double::create_buffer) || !description || description->dwBufferBytes == 0) {
            return DSERR_INVALIDPARAM;
        }
        *buffer = new Buffer(description->dwBufferBytes);
        return DS_OK;
    }
    STDMETHOD(GetCaps)(LPDSCAPS) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD level) override
    {
        record.window = window;
        record.cooperative_level = level;
        return fails(sound_double::set_cooperative_level) ? DSERR_INVALIDPARAM : DS_OK;
    }
    STDMETHOD(Compact)() override { return DS_OK; }
    STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(SetSpeakerConfig)(DWORD) override { return DSERR_UNSUPPORTED; }
    STDMETHOD(Initialize)(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }

private:
    ~Device() = default;

    ULONG references_ = 1;
};

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI DirectSoundCreate(LPCGUID, LPDIRECTSOUND* device, LPUNKNOWN)
{
    *device = nullptr;
    if (fails(sound_double::create_device)) return DSERR_NODRIVER;
    *device = new Device;
    return DS_OK;
}

extern "C" __declspec(dllexport) Record* __cdecl sound_double_record()
{
    return &record;
}
