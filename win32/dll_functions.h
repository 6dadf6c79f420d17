#pragma once

// The Windows functions that the modules import, one list per DLL, each
// named once with its Windows signature:
//   X(Windows name, our function, result, (parameters), (arguments))
// where our function (namespace win32, declared from these lists in
// functions.h) takes the caller and the arguments as words. From the same
// lists come the declarations that module code built for this machine sees
// (api.h), that build's exports (linux_exports.cpp) and the emulator's
// binding of a real module's imports (registry.cpp). A function no module
// imports is not listed: a module that imports one loads, and fails when it
// calls it, naming it.
//
// The DirectSound interfaces are listed method by method in the order of
// their method tables, with the object first:
//   IMPLEMENTED(interface, method, our function, result, (parameters), (arguments))
//   UNIMPLEMENTED(interface, method, result, (parameters))
// A method no module calls keeps its slot: a call fails, as E_NOTIMPL (a
// count as 0), and is recorded as not implemented.
//
// The types are the Windows headers' (api.h); the lists are read where they
// are declared.

#define WIN32_KERNEL32_FUNCTIONS(X)                                                                                    \
    X(FindResourceA, find_resource_a, HRSRC, (HMODULE module, LPCSTR name, LPCSTR type), (module, name, type))         \
    X(LoadResource, load_resource, HGLOBAL, (HMODULE module, HRSRC resource), (module, resource))                      \
    X(LockResource, lock_resource, LPVOID, (HGLOBAL loaded), (loaded))                                                 \
    X(SizeofResource, sizeof_resource, DWORD, (HMODULE module, HRSRC resource), (module, resource))                    \
    X(FreeResource, free_resource, BOOL, (HGLOBAL loaded), (loaded))                                                   \
    X(GetModuleFileNameA, get_module_file_name_a, DWORD, (HMODULE module, LPSTR name, DWORD size),                     \
      (module, name, size))                                                                                            \
    X(GetLastError, get_last_error, DWORD, (), ())                                                                     \
    X(GlobalAlloc, global_alloc, HGLOBAL, (UINT flags, SIZE_T bytes), (flags, bytes))                                  \
    X(GlobalLock, global_lock, LPVOID, (HGLOBAL memory), (memory))                                                     \
    X(GlobalUnlock, global_unlock, BOOL, (HGLOBAL memory), (memory))                                                   \
    X(GlobalFree, global_free, HGLOBAL, (HGLOBAL memory), (memory))                                                    \
    X(CreateFileA, create_file_a, HANDLE,                                                                              \
      (LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,         \
       HANDLE template_file),                                                                                          \
      (name, access, share, security, disposition, flags, template_file))                                              \
    X(ReadFile, read_file, BOOL, (HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped),      \
      (file, buffer, size, read, overlapped))                                                                          \
    X(WriteFile, write_file, BOOL,                                                                                     \
      (HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped),                             \
      (file, buffer, size, written, overlapped))                                                                       \
    X(FlushFileBuffers, flush_file_buffers, BOOL, (HANDLE file), (file))                                               \
    X(CloseHandle, close_handle, BOOL, (HANDLE object), (object))                                                      \
    X(DeleteFileA, delete_file_a, BOOL, (LPCSTR name), (name))                                                         \
    X(MoveFileA, move_file_a, BOOL, (LPCSTR existing, LPCSTR new_name), (existing, new_name))                          \
    X(MoveFileExA, move_file_ex_a, BOOL, (LPCSTR existing, LPCSTR replacement, DWORD flags),                           \
      (existing, replacement, flags))                                                                                  \
    X(GetFileAttributesA, get_file_attributes_a, DWORD, (LPCSTR name), (name))

#define WIN32_USER32_FUNCTIONS(X)                                                                                      \
    X(FindWindowA, find_window_a, HWND, (LPCSTR class_name, LPCSTR title), (class_name, title))

#define WIN32_WINMM_FUNCTIONS(X)                                                                                       \
    X(mmioOpenA, mmio_open_a, HMMIO, (LPSTR name, LPMMIOINFO info, DWORD flags), (name, info, flags))                  \
    X(mmioDescend, mmio_descend, MMRESULT, (HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags),         \
      (file, chunk, parent, flags))                                                                                    \
    X(mmioAscend, mmio_ascend, MMRESULT, (HMMIO file, LPMMCKINFO chunk, UINT flags), (file, chunk, flags))             \
    X(mmioRead, mmio_read, LONG, (HMMIO file, HPSTR buffer, LONG size), (file, buffer, size))                          \
    X(mmioClose, mmio_close, MMRESULT, (HMMIO file, UINT flags), (file, flags))

#define WIN32_DSOUND_FUNCTIONS(X)                                                                                      \
    X(DirectSoundCreate, direct_sound_create, HRESULT, (LPCGUID device, LPDIRECTSOUND* object, LPUNKNOWN outer),       \
      (device, object, outer))

#define WIN32_DIRECT_SOUND_METHODS(IMPLEMENTED, UNIMPLEMENTED)                                                         \
    UNIMPLEMENTED(IDirectSound, QueryInterface, HRESULT, (IDirectSound* self, REFIID riid, void** object))             \
    UNIMPLEMENTED(IDirectSound, AddRef, ULONG, (IDirectSound* self))                                                   \
    IMPLEMENTED(IDirectSound, Release, sound_release, ULONG, (IDirectSound* self), (self))                             \
    IMPLEMENTED(IDirectSound, CreateSoundBuffer, sound_create_sound_buffer, HRESULT,                                   \
      (IDirectSound* self, LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER buffer, LPUNKNOWN outer),                       \
      (self, desc, buffer, outer))                                                                                     \
    UNIMPLEMENTED(IDirectSound, GetCaps, HRESULT, (IDirectSound* self, LPDSCAPS caps))                                 \
    UNIMPLEMENTED(IDirectSound, DuplicateSoundBuffer, HRESULT,                                                         \
      (IDirectSound* self, LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER duplicate))                             \
    IMPLEMENTED(IDirectSound, SetCooperativeLevel, sound_set_cooperative_level, HRESULT,                               \
      (IDirectSound* self, HWND window, DWORD level), (self, window, level))                                           \
    UNIMPLEMENTED(IDirectSound, Compact, HRESULT, (IDirectSound* self))                                                \
    UNIMPLEMENTED(IDirectSound, GetSpeakerConfig, HRESULT, (IDirectSound* self, LPDWORD config))                       \
    UNIMPLEMENTED(IDirectSound, SetSpeakerConfig, HRESULT, (IDirectSound* self, DWORD config))                         \
    UNIMPLEMENTED(IDirectSound, Initialize, HRESULT, (IDirectSound* self, LPCGUID device))

#define WIN32_DIRECT_SOUND_BUFFER_METHODS(IMPLEMENTED, UNIMPLEMENTED)                                                  \
    UNIMPLEMENTED(IDirectSoundBuffer, QueryInterface, HRESULT,                                                         \
      (IDirectSoundBuffer* self, REFIID riid, void** object))                                                          \
    UNIMPLEMENTED(IDirectSoundBuffer, AddRef, ULONG, (IDirectSoundBuffer* self))                                       \
    IMPLEMENTED(IDirectSoundBuffer, Release, buffer_release, ULONG, (IDirectSoundBuffer* self), (self))                \
    UNIMPLEMENTED(IDirectSoundBuffer, GetCaps, HRESULT, (IDirectSoundBuffer* self, LPDSBCAPS caps))                    \
    UNIMPLEMENTED(IDirectSoundBuffer, GetCurrentPosition, HRESULT,                                                     \
      (IDirectSoundBuffer* self, LPDWORD play, LPDWORD write))                                                         \
    UNIMPLEMENTED(IDirectSoundBuffer, GetFormat, HRESULT,                                                              \
      (IDirectSoundBuffer* self, LPWAVEFORMATEX format, DWORD size, LPDWORD written))                                  \
    UNIMPLEMENTED(IDirectSoundBuffer, GetVolume, HRESULT, (IDirectSoundBuffer* self, LPLONG volume))                   \
    UNIMPLEMENTED(IDirectSoundBuffer, GetPan, HRESULT, (IDirectSoundBuffer* self, LPLONG pan))                         \
    UNIMPLEMENTED(IDirectSoundBuffer, GetFrequency, HRESULT, (IDirectSoundBuffer* self, LPDWORD frequency))            \
    UNIMPLEMENTED(IDirectSoundBuffer, GetStatus, HRESULT, (IDirectSoundBuffer* self, LPDWORD status))                  \
    UNIMPLEMENTED(IDirectSoundBuffer, Initialize, HRESULT,                                                             \
      (IDirectSoundBuffer* self, LPDIRECTSOUND device, LPCDSBUFFERDESC desc))                                          \
    IMPLEMENTED(IDirectSoundBuffer, Lock, buffer_lock, HRESULT,                                                        \
      (IDirectSoundBuffer* self, DWORD offset, DWORD bytes, LPVOID* first, LPDWORD first_bytes, LPVOID* second,        \
       LPDWORD second_bytes, DWORD flags),                                                                             \
      (self, offset, bytes, first, first_bytes, second, second_bytes, flags))                                          \
    IMPLEMENTED(IDirectSoundBuffer, Play, buffer_play, HRESULT,                                                        \
      (IDirectSoundBuffer* self, DWORD reserved, DWORD priority, DWORD flags), (self, reserved, priority, flags))      \
    IMPLEMENTED(IDirectSoundBuffer, SetCurrentPosition, buffer_set_current_position, HRESULT,                          \
      (IDirectSoundBuffer* self, DWORD position), (self, position))                                                    \
    UNIMPLEMENTED(IDirectSoundBuffer, SetFormat, HRESULT, (IDirectSoundBuffer* self, LPCWAVEFORMATEX format))          \
    UNIMPLEMENTED(IDirectSoundBuffer, SetVolume, HRESULT, (IDirectSoundBuffer* self, LONG volume))                     \
    UNIMPLEMENTED(IDirectSoundBuffer, SetPan, HRESULT, (IDirectSoundBuffer* self, LONG pan))                           \
    UNIMPLEMENTED(IDirectSoundBuffer, SetFrequency, HRESULT, (IDirectSoundBuffer* self, DWORD frequency))              \
    UNIMPLEMENTED(IDirectSoundBuffer, Stop, HRESULT, (IDirectSoundBuffer* self))                                       \
    IMPLEMENTED(IDirectSoundBuffer, Unlock, buffer_unlock, HRESULT,                                                    \
      (IDirectSoundBuffer* self, LPVOID first, DWORD first_bytes, LPVOID second, DWORD second_bytes),                  \
      (self, first, first_bytes, second, second_bytes))                                                                \
    UNIMPLEMENTED(IDirectSoundBuffer, Restore, HRESULT, (IDirectSoundBuffer* self))
