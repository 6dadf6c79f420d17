// The emulator's view of our Windows functions: each typed function of
// functions.h with its DLL and name, and an entry that takes its arguments
// from the 32-bit words the caller pushed. The entry and the number of
// words come from the function's own signature (Entry below), so no
// function's arguments are unpacked by hand.

#include "win32/registry.h"

#include "win32/functions.h"

#include <type_traits>
#include <utility>

namespace win32 {
namespace {

// One 32-bit argument word as the parameter type it stands for: addresses,
// handles and sizes widen with zeros, LONG keeps its sign.
template <typename T>
T from_word(std::uint32_t word)
{
    static_assert(std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int32_t>);
    return static_cast<T>(word);
}

// A 32-bit caller's result in EAX: its addresses and handles fit, and LONG
// -1 is 0xFFFFFFFF.
template <typename R>
Result to_result(R value)
{
    return {.integer = static_cast<std::uint32_t>(value)};
}

template <auto function>
struct Entry;

template <typename R, typename... P, R (*function)(Caller&, P...)>
struct Entry<function> {
    static constexpr std::size_t words = sizeof...(P);

    static Result call(Caller& caller, const Arguments& arguments)
    {
        return [&]<std::size_t... i>(std::index_sequence<i...>) {
            if constexpr (std::is_void_v<R>) {
                function(caller, from_word<P>(arguments.word(i))...);
                return Result{};
            } else {
                return to_result(function(caller, from_word<P>(arguments.word(i))...));
            }
        }(std::index_sequence_for<P...>{});
    }
};

template <auto function>
constexpr Function stdcall(const char* dll, const char* name)
{
    return {dll, name, Convention::stdcall, Entry<function>::words, &Entry<function>::call};
}

// A method's typed function takes the object as its first argument, which
// is also its first word.
template <auto function>
constexpr Method method(const char* name)
{
    return {name, Entry<function>::words, &Entry<function>::call};
}

constexpr const char* kernel32 = "KERNEL32.dll";
constexpr const char* user32 = "USER32.dll";
constexpr const char* winmm = "WINMM.dll";
constexpr const char* dsound = "DSOUND.dll";

const Function functions[] = {
    stdcall<find_resource_a>(kernel32, "FindResourceA"),
    stdcall<load_resource>(kernel32, "LoadResource"),
    stdcall<lock_resource>(kernel32, "LockResource"),
    stdcall<sizeof_resource>(kernel32, "SizeofResource"),
    stdcall<free_resource>(kernel32, "FreeResource"),
    stdcall<get_module_file_name_a>(kernel32, "GetModuleFileNameA"),
    stdcall<get_last_error>(kernel32, "GetLastError"),
    stdcall<set_last_error>(kernel32, "SetLastError"),
    stdcall<global_alloc>(kernel32, "GlobalAlloc"),
    stdcall<global_lock>(kernel32, "GlobalLock"),
    stdcall<global_unlock>(kernel32, "GlobalUnlock"),
    stdcall<global_free>(kernel32, "GlobalFree"),
    stdcall<global_size>(kernel32, "GlobalSize"),
    stdcall<create_file_a>(kernel32, "CreateFileA"),
    stdcall<read_file>(kernel32, "ReadFile"),
    stdcall<write_file>(kernel32, "WriteFile"),
    stdcall<flush_file_buffers>(kernel32, "FlushFileBuffers"),
    stdcall<close_handle>(kernel32, "CloseHandle"),
    stdcall<get_file_size>(kernel32, "GetFileSize"),
    stdcall<set_file_pointer>(kernel32, "SetFilePointer"),
    stdcall<delete_file_a>(kernel32, "DeleteFileA"),
    stdcall<move_file_a>(kernel32, "MoveFileA"),
    stdcall<move_file_ex_a>(kernel32, "MoveFileExA"),
    stdcall<replace_file_a>(kernel32, "ReplaceFileA"),
    stdcall<create_directory_a>(kernel32, "CreateDirectoryA"),
    stdcall<get_file_attributes_a>(kernel32, "GetFileAttributesA"),
    stdcall<set_file_attributes_a>(kernel32, "SetFileAttributesA"),
    stdcall<find_window_a>(user32, "FindWindowA"),
    stdcall<mmio_open_a>(winmm, "mmioOpenA"),
    stdcall<mmio_descend>(winmm, "mmioDescend"),
    stdcall<mmio_ascend>(winmm, "mmioAscend"),
    stdcall<mmio_read>(winmm, "mmioRead"),
    stdcall<mmio_close>(winmm, "mmioClose"),
    stdcall<direct_sound_create>(dsound, "DirectSoundCreate"),
};

const Method direct_sound_methods[] = {
    method<sound_query_interface>("IDirectSound::QueryInterface"),
    method<sound_add_ref>("IDirectSound::AddRef"),
    method<sound_release>("IDirectSound::Release"),
    method<sound_create_sound_buffer>("IDirectSound::CreateSoundBuffer"),
    method<sound_get_caps>("IDirectSound::GetCaps"),
    method<sound_duplicate_sound_buffer>("IDirectSound::DuplicateSoundBuffer"),
    method<sound_set_cooperative_level>("IDirectSound::SetCooperativeLevel"),
    method<sound_compact>("IDirectSound::Compact"),
    method<sound_get_speaker_config>("IDirectSound::GetSpeakerConfig"),
    method<sound_set_speaker_config>("IDirectSound::SetSpeakerConfig"),
    method<sound_initialize>("IDirectSound::Initialize"),
};

const Method direct_sound_buffer_methods[] = {
    method<buffer_query_interface>("IDirectSoundBuffer::QueryInterface"),
    method<buffer_add_ref>("IDirectSoundBuffer::AddRef"),
    method<buffer_release>("IDirectSoundBuffer::Release"),
    method<buffer_get_caps>("IDirectSoundBuffer::GetCaps"),
    method<buffer_get_current_position>("IDirectSoundBuffer::GetCurrentPosition"),
    method<buffer_get_format>("IDirectSoundBuffer::GetFormat"),
    method<buffer_get_volume>("IDirectSoundBuffer::GetVolume"),
    method<buffer_get_pan>("IDirectSoundBuffer::GetPan"),
    method<buffer_get_frequency>("IDirectSoundBuffer::GetFrequency"),
    method<buffer_get_status>("IDirectSoundBuffer::GetStatus"),
    method<buffer_initialize>("IDirectSoundBuffer::Initialize"),
    method<buffer_lock>("IDirectSoundBuffer::Lock"),
    method<buffer_play>("IDirectSoundBuffer::Play"),
    method<buffer_set_current_position>("IDirectSoundBuffer::SetCurrentPosition"),
    method<buffer_set_format>("IDirectSoundBuffer::SetFormat"),
    method<buffer_set_volume>("IDirectSoundBuffer::SetVolume"),
    method<buffer_set_pan>("IDirectSoundBuffer::SetPan"),
    method<buffer_set_frequency>("IDirectSoundBuffer::SetFrequency"),
    method<buffer_stop>("IDirectSoundBuffer::Stop"),
    method<buffer_unlock>("IDirectSoundBuffer::Unlock"),
    method<buffer_restore>("IDirectSoundBuffer::Restore"),
};

}  // namespace

std::span<const Function> shared_functions()
{
    return functions;
}

std::span<const Method> methods(Interface kind)
{
    switch (kind) {
    case Interface::direct_sound: return direct_sound_methods;
    case Interface::direct_sound_buffer: return direct_sound_buffer_methods;
    }
    return {};
}

}  // namespace win32
