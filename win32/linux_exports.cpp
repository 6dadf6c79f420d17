// The Windows functions as a module built for this machine links them: each
// export, with the Windows name and signature of win32/api.h, turns its
// pointers into addresses and calls the one typed implementation with the
// native caller. The method tables of the sound objects are built the same
// way from the typed methods.

#include "win32/api.h"
#include "win32/functions.h"
#include "win32/layouts.h"
#include "win32/native.h"

#include "frame/resources.h"

#include <cstdlib>
#include <dlfcn.h>
#include <set>
#include <type_traits>
#include <utility>

namespace win32 {
namespace {

Address address(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer);
}

// A module's resources are its exported table of embedded files; its
// handle is the one dlopen gave. Handle 0, the program itself, has none.
const frame::EmbeddedResource* resource_table(Address module)
{
    if (module == 0) return nullptr;
    return static_cast<const frame::EmbeddedResource*>(dlsym(reinterpret_cast<void*>(module), "embedded_resources"));
}

extern const IDirectSoundVtbl sound_methods;
extern const IDirectSoundBufferVtbl buffer_methods;

class NativeCaller final : public Caller {
public:
    ~NativeCaller() override
    {
        for (void* block : blocks_) std::free(block);
    }

    std::size_t pointer_size() const override { return sizeof(void*); }

    unsigned char* bytes(Address at, std::size_t) override { return reinterpret_cast<unsigned char*>(at); }

    Address allocate(std::size_t size) override
    {
        void* block = std::calloc(1, size);
        if (block) blocks_.insert(block);
        return address(block);
    }

    void release(Address at) override
    {
        void* block = reinterpret_cast<void*>(at);
        if (blocks_.erase(block)) std::free(block);
    }

    std::optional<Resource> find_resource(Address module, std::uint32_t type, std::uint32_t id) override
    {
        for (const frame::EmbeddedResource* entry = resource_table(module); entry && entry->type != 0; ++entry) {
            if (entry->type == type && entry->id == id) {
                return Resource{address(entry->begin), static_cast<std::uint32_t>(entry->end - entry->begin)};
            }
        }
        return std::nullopt;
    }

    bool has_resource_type(Address module, std::uint32_t type) override
    {
        for (const frame::EmbeddedResource* entry = resource_table(module); entry && entry->type != 0; ++entry) {
            if (entry->type == type) return true;
        }
        return false;
    }

    Address method_table(Interface kind) override
    {
        return kind == Interface::direct_sound ? address(&sound_methods) : address(&buffer_methods);
    }

    std::size_t allocations() const { return blocks_.size(); }

private:
    std::set<void*> blocks_;
};

NativeCaller& native()
{
    static NativeCaller caller;
    return caller;
}

// Arguments as the typed functions take them: pointers (and REFIID, a
// reference) as addresses, numbers as they are.
template <typename T>
Address native_argument(T* pointer)
{
    return address(pointer);
}
Address native_argument(const GUID& guid)
{
    return address(&guid);
}
std::uint32_t native_argument(std::uint32_t value)
{
    return value;
}
std::int32_t native_argument(std::int32_t value)
{
    return value;
}
std::uint64_t native_argument(std::uint64_t value)
{
    return value;
}

template <typename R, auto function, typename... A>
R call(const A&... arguments)
{
    if constexpr (std::is_void_v<R>) {
        function(native(), native_argument(arguments)...);
    } else if constexpr (std::is_pointer_v<R>) {
        return reinterpret_cast<R>(static_cast<std::uintptr_t>(function(native(), native_argument(arguments)...)));
    } else {
        return static_cast<R>(function(native(), native_argument(arguments)...));
    }
}

// A method table entry of the type the table declares, calling `function`.
template <auto function, typename Entry>
struct NativeMethod;

template <auto function, typename R, typename... A>
struct NativeMethod<function, R (*)(A...)> {
    static R entry(A... arguments) { return call<R, function>(arguments...); }
};

template <auto function, typename Table, typename Entry>
constexpr Entry native_method(Entry Table::*)
{
    return &NativeMethod<function, Entry>::entry;
}

const IDirectSoundVtbl sound_methods = {
    .QueryInterface = native_method<sound_query_interface>(&IDirectSoundVtbl::QueryInterface),
    .AddRef = native_method<sound_add_ref>(&IDirectSoundVtbl::AddRef),
    .Release = native_method<sound_release>(&IDirectSoundVtbl::Release),
    .CreateSoundBuffer = native_method<sound_create_sound_buffer>(&IDirectSoundVtbl::CreateSoundBuffer),
    .GetCaps = native_method<sound_get_caps>(&IDirectSoundVtbl::GetCaps),
    .DuplicateSoundBuffer = native_method<sound_duplicate_sound_buffer>(&IDirectSoundVtbl::DuplicateSoundBuffer),
    .SetCooperativeLevel = native_method<sound_set_cooperative_level>(&IDirectSoundVtbl::SetCooperativeLevel),
    .Compact = native_method<sound_compact>(&IDirectSoundVtbl::Compact),
    .GetSpeakerConfig = native_method<sound_get_speaker_config>(&IDirectSoundVtbl::GetSpeakerConfig),
    .SetSpeakerConfig = native_method<sound_set_speaker_config>(&IDirectSoundVtbl::SetSpeakerConfig),
    .Initialize = native_method<sound_initialize>(&IDirectSoundVtbl::Initialize),
};

const IDirectSoundBufferVtbl buffer_methods = {
    .QueryInterface = native_method<buffer_query_interface>(&IDirectSoundBufferVtbl::QueryInterface),
    .AddRef = native_method<buffer_add_ref>(&IDirectSoundBufferVtbl::AddRef),
    .Release = native_method<buffer_release>(&IDirectSoundBufferVtbl::Release),
    .GetCaps = native_method<buffer_get_caps>(&IDirectSoundBufferVtbl::GetCaps),
    .GetCurrentPosition = native_method<buffer_get_current_position>(&IDirectSoundBufferVtbl::GetCurrentPosition),
    .GetFormat = native_method<buffer_get_format>(&IDirectSoundBufferVtbl::GetFormat),
    .GetVolume = native_method<buffer_get_volume>(&IDirectSoundBufferVtbl::GetVolume),
    .GetPan = native_method<buffer_get_pan>(&IDirectSoundBufferVtbl::GetPan),
    .GetFrequency = native_method<buffer_get_frequency>(&IDirectSoundBufferVtbl::GetFrequency),
    .GetStatus = native_method<buffer_get_status>(&IDirectSoundBufferVtbl::GetStatus),
    .Initialize = native_method<buffer_initialize>(&IDirectSoundBufferVtbl::Initialize),
    .Lock = native_method<buffer_lock>(&IDirectSoundBufferVtbl::Lock),
    .Play = native_method<buffer_play>(&IDirectSoundBufferVtbl::Play),
    .SetCurrentPosition = native_method<buffer_set_current_position>(&IDirectSoundBufferVtbl::SetCurrentPosition),
    .SetFormat = native_method<buffer_set_format>(&IDirectSoundBufferVtbl::SetFormat),
    .SetVolume = native_method<buffer_set_volume>(&IDirectSoundBufferVtbl::SetVolume),
    .SetPan = native_method<buffer_set_pan>(&IDirectSoundBufferVtbl::SetPan),
    .SetFrequency = native_method<buffer_set_frequency>(&IDirectSoundBufferVtbl::SetFrequency),
    .Stop = native_method<buffer_stop>(&IDirectSoundBufferVtbl::Stop),
    .Unlock = native_method<buffer_unlock>(&IDirectSoundBufferVtbl::Unlock),
    .Restore = native_method<buffer_restore>(&IDirectSoundBufferVtbl::Restore),
};

// The records as this machine's modules see them match the 64-bit rows of
// the layouts the functions read.
static_assert(sizeof(MMIOINFO) == mmioinfo_64.size && offsetof(MMIOINFO, fccIOProc) == mmioinfo_64.io_proc_code &&
              offsetof(MMIOINFO, pIOProc) == mmioinfo_64.io_proc && offsetof(MMIOINFO, wErrorRet) == mmioinfo_64.error &&
              offsetof(MMIOINFO, cchBuffer) == mmioinfo_64.buffer_length && offsetof(MMIOINFO, pchBuffer) == mmioinfo_64.buffer);
static_assert(sizeof(DSBUFFERDESC) == dsbufferdesc_64.size && offsetof(DSBUFFERDESC, dwFlags) == dsbufferdesc_64.flags &&
              offsetof(DSBUFFERDESC, dwBufferBytes) == dsbufferdesc_64.bytes &&
              offsetof(DSBUFFERDESC, dwReserved) == dsbufferdesc_64.reserved &&
              offsetof(DSBUFFERDESC, lpwfxFormat) == dsbufferdesc_64.format &&
              offsetof(DSBUFFERDESC, guid3DAlgorithm) == dsbufferdesc_64.algorithm);
static_assert(sizeof(MMCKINFO) == mmckinfo::size && offsetof(MMCKINFO, dwDataOffset) == mmckinfo::data_offset);
static_assert(sizeof(WAVEFORMATEX) == waveformatex::size && offsetof(WAVEFORMATEX, cbSize) == waveformatex::extra_size);
static_assert(sizeof(DSCAPS) == dscaps_size && sizeof(DSBCAPS) == dsbcaps_size && sizeof(GUID) == guid_size);

}  // namespace

Caller& native_caller()
{
    return native();
}

std::size_t native_allocations()
{
    return native().allocations();
}

}  // namespace win32

using win32::call;

// KERNEL32
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    return call<HRSRC, win32::find_resource_a>(module, name, type);
}
HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    return call<HGLOBAL, win32::load_resource>(module, resource);
}
LPVOID LockResource(HGLOBAL loaded)
{
    return call<LPVOID, win32::lock_resource>(loaded);
}
DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    return call<DWORD, win32::sizeof_resource>(module, resource);
}
BOOL FreeResource(HGLOBAL loaded)
{
    return call<BOOL, win32::free_resource>(loaded);
}
DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size)
{
    return call<DWORD, win32::get_module_file_name_a>(module, name, size);
}
DWORD GetLastError(void)
{
    return call<DWORD, win32::get_last_error>();
}
void SetLastError(DWORD error)
{
    call<void, win32::set_last_error>(error);
}
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    return call<HGLOBAL, win32::global_alloc>(flags, bytes);
}
LPVOID GlobalLock(HGLOBAL memory)
{
    return call<LPVOID, win32::global_lock>(memory);
}
BOOL GlobalUnlock(HGLOBAL memory)
{
    return call<BOOL, win32::global_unlock>(memory);
}
HGLOBAL GlobalFree(HGLOBAL memory)
{
    return call<HGLOBAL, win32::global_free>(memory);
}
SIZE_T GlobalSize(HGLOBAL memory)
{
    return call<SIZE_T, win32::global_size>(memory);
}
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                   HANDLE template_file)
{
    return call<HANDLE, win32::create_file_a>(name, access, share, security, disposition, flags, template_file);
}
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    return call<BOOL, win32::read_file>(file, buffer, size, read, overlapped);
}
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    return call<BOOL, win32::write_file>(file, buffer, size, written, overlapped);
}
BOOL FlushFileBuffers(HANDLE file)
{
    return call<BOOL, win32::flush_file_buffers>(file);
}
BOOL CloseHandle(HANDLE object)
{
    return call<BOOL, win32::close_handle>(object);
}
DWORD GetFileSize(HANDLE file, LPDWORD high)
{
    return call<DWORD, win32::get_file_size>(file, high);
}
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method)
{
    return call<DWORD, win32::set_file_pointer>(file, distance, high, method);
}
BOOL DeleteFileA(LPCSTR name)
{
    return call<BOOL, win32::delete_file_a>(name);
}
BOOL MoveFileA(LPCSTR existing, LPCSTR new_name)
{
    return call<BOOL, win32::move_file_a>(existing, new_name);
}
BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags)
{
    return call<BOOL, win32::move_file_ex_a>(existing, replacement, flags);
}
BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID exclude, LPVOID reserved)
{
    return call<BOOL, win32::replace_file_a>(replaced, replacement, backup, flags, exclude, reserved);
}
BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES security)
{
    return call<BOOL, win32::create_directory_a>(name, security);
}
DWORD GetFileAttributesA(LPCSTR name)
{
    return call<DWORD, win32::get_file_attributes_a>(name);
}
BOOL SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    return call<BOOL, win32::set_file_attributes_a>(name, attributes);
}

// USER32
HWND FindWindowA(LPCSTR class_name, LPCSTR title)
{
    return call<HWND, win32::find_window_a>(class_name, title);
}

// WINMM
HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    return call<HMMIO, win32::mmio_open_a>(name, info, flags);
}
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    return call<MMRESULT, win32::mmio_descend>(file, chunk, parent, flags);
}
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags)
{
    return call<MMRESULT, win32::mmio_ascend>(file, chunk, flags);
}
LONG mmioRead(HMMIO file, HPSTR buffer, LONG size)
{
    return call<LONG, win32::mmio_read>(file, buffer, size);
}
MMRESULT mmioClose(HMMIO file, UINT flags)
{
    return call<MMRESULT, win32::mmio_close>(file, flags);
}

// DSOUND
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* object, LPUNKNOWN outer)
{
    return call<HRESULT, win32::direct_sound_create>(device, object, outer);
}
