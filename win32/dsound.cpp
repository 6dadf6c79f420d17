// DirectSound without sound: a device object and its secondary buffers, in
// the caller's memory, that keep what is asked of them and check it as
// DirectSound does. Nothing plays and no time passes: a played buffer stays
// playing, at its position, until it is released. Only the methods that the
// modules call are here; the others keep their slots in the method tables
// and fail as not implemented (dll_functions.h).
//
// Objects count references; at zero they are released and their memory
// given back. Releasing a device releases the buffers it made, as
// DirectSound does. A method called on an object that is no longer alive
// answers DSERR_INVALIDCALL. The device takes a cooperative level only for
// a live top-level window: a device given no window refuses it.

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/layouts.h"
#include "win32/record.h"

#include <algorithm>
#include <cstring>

namespace win32 {
namespace {

constexpr std::uint32_t known_buffer_flags = 0x7C3FF;  // DSBCAPS_PRIMARYBUFFER .. DSBCAPS_LOCDEFER, as documented
constexpr std::uint32_t unoffered_controls = DSBCAPS_CTRL3D | DSBCAPS_CTRLFX | DSBCAPS_LOCHARDWARE;
constexpr std::uint32_t known_play_flags = 0x3F;  // DSBPLAY_LOOPING .. DSBPLAY_TERMINATEBY_PRIORITY

constexpr unsigned char guid_null[16] = {};
constexpr GUID default_playback = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};

// An HRESULT, recorded in hexadecimal.
HResult answer(Call& call, HResult result, std::string_view outputs = {})
{
    return call.returns(result, hex(static_cast<std::uint32_t>(result)), outputs);
}

// The live object at `self` in the caller's memory; nullptr when there is none.
template <typename Object>
Object* live_object(std::vector<Object>& objects, Caller& caller, Address self)
{
    const auto at = std::ranges::find_if(objects, [&](const Object& o) { return o.space == &caller && o.at == self; });
    return at == objects.end() ? nullptr : &*at;
}

SoundDevice* sound_device(Caller& caller, Address self)
{
    return live_object(environment().sound_devices, caller, self);
}

SoundBuffer* sound_buffer(Caller& caller, Address self)
{
    return live_object(environment().sound_buffers, caller, self);
}

template <typename Object>
std::string name_of(const Object* object)
{
    return object ? text("#%u", object->serial) : "dead object";
}

// A new object block in the caller's memory: its method table, nothing else.
Address new_object(Caller& caller, Interface kind)
{
    const Address at = caller.allocate(caller.pointer_size());
    if (at) caller.try_write_address(at, caller.method_table(kind));
    return at;
}

WaveFormat read_format(const unsigned char* bytes)
{
    WaveFormat format;
    std::memcpy(&format.format_tag, bytes + waveformatex::format_tag, 2);
    std::memcpy(&format.channels, bytes + waveformatex::channels, 2);
    std::memcpy(&format.samples_per_second, bytes + waveformatex::samples_per_second, 4);
    std::memcpy(&format.bytes_per_second, bytes + waveformatex::bytes_per_second, 4);
    std::memcpy(&format.block_align, bytes + waveformatex::block_align, 2);
    std::memcpy(&format.bits_per_sample, bytes + waveformatex::bits_per_sample, 2);
    return format;
}

std::string format_text(const WaveFormat& f)
{
    return text("%u/%u/%u/%u/%u/%u", f.format_tag, f.channels, f.samples_per_second, f.bytes_per_second, f.block_align,
                f.bits_per_sample);
}

// PCM that a secondary buffer mixes: 8 or 16 bits, mono or stereo, at a
// rate within DSBFREQUENCY_MIN..MAX, with consistent block and byte rates.
bool playable(const WaveFormat& f)
{
    return f.format_tag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
           (f.bits_per_sample == 8 || f.bits_per_sample == 16) && f.block_align == f.channels * f.bits_per_sample / 8 &&
           f.samples_per_second >= DSBFREQUENCY_MIN && f.samples_per_second <= DSBFREQUENCY_MAX &&
           f.bytes_per_second == f.samples_per_second * f.block_align;
}

// Gives back a buffer's object block and its samples.
void destroy_buffer(Caller& caller, Address self)
{
    auto& buffers = environment().sound_buffers;
    const auto at = std::ranges::find_if(buffers, [&](const SoundBuffer& b) { return b.space == &caller && b.at == self; });
    caller.release(at->samples);
    buffers.erase(at);
    caller.release(self);
}

// Empties a pointer that the caller passed for a result; false when it
// passed none.
bool clear_pointer(Caller& caller, Address at)
{
    return at && caller.try_write_address(at, 0);
}

}  // namespace

HResult direct_sound_create(Caller& caller, Address device, Address object, Address outer)
{
    const unsigned char* guid = device ? caller.try_read_bytes(device, guid_size) : nullptr;
    const bool default_device = !device || (guid && (std::memcmp(guid, guid_null, guid_size) == 0 ||
                                                     std::memcmp(guid, &default_playback, guid_size) == 0));
    Call call("DirectSoundCreate", default_device ? "default device" : guid ? "other device" : "unreadable device");
    if (!clear_pointer(caller, object)) return answer(call, DSERR_INVALIDPARAM);
    if (outer) return answer(call, DSERR_NOAGGREGATION);
    if (device && !guid) return answer(call, DSERR_INVALIDPARAM);
    if (!default_device || call.switched_to_fail()) return answer(call, DSERR_NODRIVER);
    const Address at = new_object(caller, Interface::direct_sound);
    if (!at) return answer(call, DSERR_OUTOFMEMORY);
    const std::uint32_t serial = environment().new_serial();
    environment().sound_devices.push_back({
        .space = &caller,
        .at = at,
        .serial = serial,
        .references = 1,
    });
    caller.try_write_address(object, at);
    return answer(call, DS_OK, text("#%u", serial));
}

// --- IDirectSound ------------------------------------------------------------

std::uint32_t sound_release(Caller& caller, Address self)
{
    SoundDevice* device = sound_device(caller, self);
    Call call("IDirectSound::Release", name_of(device));
    if (!device) return call.returns(0u, "0");
    const std::uint32_t count = --device->references;
    if (count > 0) return call.returns(count, text("%u", count));

    std::string released = "released";
    std::vector<Address> buffers;
    for (const SoundBuffer& buffer : environment().sound_buffers) {
        if (buffer.space == &caller && buffer.device == self) {
            buffers.push_back(buffer.at);
            released += text(" with #%u", buffer.serial);
        }
    }
    for (Address buffer : buffers) destroy_buffer(caller, buffer);
    std::erase_if(environment().sound_devices, [&](const SoundDevice& d) { return d.space == &caller && d.at == self; });
    caller.release(self);
    return call.returns(0u, "0", released);
}

HResult sound_create_sound_buffer(Caller& caller, Address self, Address desc, Address buffer, Address outer)
{
    const SoundDevice* device = sound_device(caller, self);
    const BufferDescFields& fields = dsbufferdesc_fields(caller);
    const std::uint32_t size = caller.try_read_u32(desc).value_or(0);  // dwSize, the first field
    const unsigned char* given = size == fields.size ? caller.try_read_bytes(desc, fields.size) : nullptr;
    std::uint32_t flags = 0, bytes = 0, reserved = 0;
    Address format_at = 0;
    const unsigned char* format_bytes = nullptr;
    if (given) {
        std::memcpy(&flags, given + fields.flags, 4);
        std::memcpy(&bytes, given + fields.bytes, 4);
        std::memcpy(&reserved, given + fields.reserved, 4);
        format_at = caller.try_read_address(desc + fields.format).value_or(0);
        format_bytes = format_at ? caller.try_read_bytes(format_at, waveformatex::pcm_size) : nullptr;
    }
    const WaveFormat format = format_bytes ? read_format(format_bytes) : WaveFormat{};
    Call call("IDirectSound::CreateSoundBuffer",
              text("%s, size %u, flags 0x%X, bytes %u, format %s", name_of(device).c_str(), size, flags, bytes,
                   format_bytes ? format_text(format).c_str() : format_at ? "unreadable" : "NULL"));
    if (!device) return answer(call, DSERR_INVALIDCALL);
    if (!clear_pointer(caller, buffer) || !given) return answer(call, DSERR_INVALIDPARAM);
    if (outer) return answer(call, DSERR_NOAGGREGATION);
    if ((flags & ~known_buffer_flags) || reserved != 0) return answer(call, DSERR_INVALIDPARAM);
    if (flags & DSBCAPS_PRIMARYBUFFER) return answer(call, DSERR_UNSUPPORTED);
    if (flags & unoffered_controls) return answer(call, DSERR_CONTROLUNAVAIL);
    // Without DSBCAPS_CTRL3D the 3D algorithm must be DS3DALG_DEFAULT, all zero.
    if (std::memcmp(given + fields.algorithm, guid_null, guid_size) != 0) return answer(call, DSERR_INVALIDPARAM);
    if (!format_bytes || bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) return answer(call, DSERR_INVALIDPARAM);
    if (!playable(format)) return answer(call, DSERR_BADFORMAT);
    if (call.switched_to_fail()) return answer(call, DSERR_OUTOFMEMORY);

    const Address samples = caller.allocate(bytes);
    const Address at = samples ? new_object(caller, Interface::direct_sound_buffer) : 0;
    if (!at) {
        if (samples) caller.release(samples);
        return answer(call, DSERR_OUTOFMEMORY);
    }
    const std::uint32_t serial = environment().new_serial();
    environment().sound_buffers.push_back({
        .space = &caller,
        .at = at,
        .serial = serial,
        .references = 1,
        .device = self,
        .flags = flags,
        .size = bytes,
        .format = format,
        .samples = samples,
    });
    caller.try_write_address(buffer, at);
    return answer(call, DS_OK, text("#%u", serial));
}

HResult sound_set_cooperative_level(Caller& caller, Address self, Handle window, std::uint32_t level)
{
    SoundDevice* device = sound_device(caller, self);
    Call call("IDirectSound::SetCooperativeLevel", text("%s, window %s, level %u", name_of(device).c_str(), handle(window).c_str(), level));
    if (!device) return answer(call, DSERR_INVALIDCALL);
    const auto& windows = environment().windows;
    const bool live = std::ranges::any_of(windows, [&](const Window& w) { return w.handle == window; });
    if (!live || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return answer(call, DSERR_INVALIDPARAM);
    if (call.switched_to_fail()) return answer(call, DSERR_ALLOCATED);
    device->cooperative_level = level;
    return answer(call, DS_OK);
}

// --- IDirectSoundBuffer ------------------------------------------------------

std::uint32_t buffer_release(Caller& caller, Address self)
{
    SoundBuffer* buffer = sound_buffer(caller, self);
    Call call("IDirectSoundBuffer::Release", name_of(buffer));
    if (!buffer) return call.returns(0u, "0");
    const std::uint32_t count = --buffer->references;
    if (count > 0) return call.returns(count, text("%u", count));
    destroy_buffer(caller, self);
    return call.returns(0u, "0", "released");
}

// A lock that runs past the end of the buffer wraps into a second region at
// its start, when the caller asks for one; without, it stops at the end.
HResult buffer_lock(Caller& caller, Address self, std::uint32_t offset, std::uint32_t bytes, Address first,
                    Address first_bytes, Address second, Address second_bytes, std::uint32_t flags)
{
    SoundBuffer* buffer = sound_buffer(caller, self);
    Call call("IDirectSoundBuffer::Lock", text("%s, offset %u, bytes %u, flags 0x%X", name_of(buffer).c_str(), offset, bytes, flags));
    if (!buffer) return answer(call, DSERR_INVALIDCALL);
    const bool outputs = caller.try_write_address(first, 0) && caller.try_write_u32(first_bytes, 0) &&
                         (!second || caller.try_write_address(second, 0)) && (!second_bytes || caller.try_write_u32(second_bytes, 0));
    if (!outputs || (flags & ~(DSBLOCK_FROMWRITECURSOR | DSBLOCK_ENTIREBUFFER))) return answer(call, DSERR_INVALIDPARAM);
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = buffer->position;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = buffer->size;
    if (offset >= buffer->size || bytes == 0 || bytes > buffer->size) return answer(call, DSERR_INVALIDPARAM);
    if (call.switched_to_fail()) return answer(call, DSERR_BUFFERLOST);

    const std::uint32_t first_size = std::min(bytes, buffer->size - offset);
    const std::uint32_t second_size = second ? bytes - first_size : 0;
    const SoundBuffer::Region regions[2] = {{buffer->samples + offset, first_size}, {second_size ? buffer->samples : 0, second_size}};
    caller.try_write_address(first, regions[0].at);
    caller.try_write_u32(first_bytes, regions[0].size);
    if (second) caller.try_write_address(second, regions[1].at);
    if (second_bytes) caller.try_write_u32(second_bytes, regions[1].size);
    buffer->locks.push_back({regions[0], regions[1]});
    return answer(call, DS_OK, text("regions %u+%u", first_size, second_size));
}

HResult buffer_play(Caller& caller, Address self, std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags)
{
    SoundBuffer* buffer = sound_buffer(caller, self);
    Call call("IDirectSoundBuffer::Play", text("%s, priority %u, flags 0x%X", name_of(buffer).c_str(), priority, flags));
    if (!buffer) return answer(call, DSERR_INVALIDCALL);
    const bool deferred = buffer->flags & DSBCAPS_LOCDEFER;
    if (reserved != 0 || (priority != 0 && !deferred) || (flags & ~known_play_flags)) return answer(call, DSERR_INVALIDPARAM);
    if (call.switched_to_fail()) return answer(call, DSERR_BUFFERLOST);
    buffer->playing = true;
    buffer->looping = flags & DSBPLAY_LOOPING;
    return answer(call, DS_OK);
}

HResult buffer_set_current_position(Caller& caller, Address self, std::uint32_t position)
{
    SoundBuffer* buffer = sound_buffer(caller, self);
    Call call("IDirectSoundBuffer::SetCurrentPosition", text("%s, %u", name_of(buffer).c_str(), position));
    if (!buffer) return answer(call, DSERR_INVALIDCALL);
    if (position >= buffer->size) return answer(call, DSERR_INVALIDPARAM);
    if (call.switched_to_fail()) return answer(call, DSERR_INVALIDCALL);
    buffer->position = position;
    return answer(call, DS_OK);
}

// The regions must be those of one Lock, each written no further than it
// reaches.
HResult buffer_unlock(Caller& caller, Address self, Address first, std::uint32_t first_bytes, Address second,
                      std::uint32_t second_bytes)
{
    SoundBuffer* buffer = sound_buffer(caller, self);
    Call call("IDirectSoundBuffer::Unlock", text("%s, regions %u+%u", name_of(buffer).c_str(), first_bytes, second_bytes));
    if (!buffer) return answer(call, DSERR_INVALIDCALL);
    const auto lock = std::ranges::find_if(buffer->locks, [&](const std::array<SoundBuffer::Region, 2>& r) {
        return r[0].at == first && first_bytes <= r[0].size && r[1].at == second && second_bytes <= r[1].size;
    });
    if (lock == buffer->locks.end()) return answer(call, DSERR_INVALIDPARAM);
    if (call.switched_to_fail()) return answer(call, DSERR_INVALIDCALL);
    buffer->locks.erase(lock);
    return answer(call, DS_OK);
}

// --- Methods no module calls ---------------------------------------------------

HResult not_implemented(const char* method)
{
    Call call(method, "not implemented");
    return answer(call, E_NOTIMPL);
}

std::uint32_t not_implemented_count(const char* method)
{
    return Call(method, "not implemented").returns(0u, "0");
}

}  // namespace win32
