// The Windows functions as a module built for this machine links them: each
// export, with the Windows name and signature of its list in
// dll_functions.h, turns its pointers into addresses and calls our function
// with the native caller. The method tables of the sound objects are built
// the same way from the method lists.

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/layouts.h"
#include "win32/native.h"

#include "frame/resources.h"

#include <cstdlib>
#include <dlfcn.h>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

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

    std::span<const unsigned char> readable(Address at, std::size_t most) const override
    {
        return this_process_bytes(at, most);
    }

    unsigned char* writable(Address at, std::size_t) override { return reinterpret_cast<unsigned char*>(at); }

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
        std::vector<std::uint16_t> languages;
        for (const frame::EmbeddedResource* entry = resource_table(module); entry && entry->type != 0; ++entry) {
            if (entry->type == type && entry->id == id) languages.push_back(entry->language);
        }
        const std::optional<std::uint16_t> language = resource_language(languages, environment().ui_language);
        for (const frame::EmbeddedResource* entry = resource_table(module); entry && entry->type != 0; ++entry) {
            if (entry->type == type && entry->id == id && entry->language == language) {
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

// Arguments as our functions take them: pointers as addresses, numbers as
// they are.
template <typename T>
Address native_argument(T* pointer)
{
    return address(pointer);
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
    if constexpr (std::is_pointer_v<R>) {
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

#define WIN32_NATIVE_METHOD(interface, name, implementation, result, parameters, arguments) \
    .name = native_method<implementation>(&interface##Vtbl::name),
#define WIN32_NATIVE_UNIMPLEMENTED(interface, name, result, parameters) \
    .name = [](auto...) -> result { return unimplemented_method<result>(#interface "::" #name); },

const IDirectSoundVtbl sound_methods = {
    WIN32_DIRECT_SOUND_METHODS(WIN32_NATIVE_METHOD, WIN32_NATIVE_UNIMPLEMENTED)
};

const IDirectSoundBufferVtbl buffer_methods = {
    WIN32_DIRECT_SOUND_BUFFER_METHODS(WIN32_NATIVE_METHOD, WIN32_NATIVE_UNIMPLEMENTED)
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
static_assert(sizeof(GUID) == guid_size);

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

// Each function of the lists, with its Windows name and signature.
#define WIN32_EXPORT(name, implementation, result, parameters, arguments) \
    result name parameters                                                 \
    {                                                                      \
        return win32::call<result, win32::implementation> arguments;      \
    }

WIN32_KERNEL32_FUNCTIONS(WIN32_EXPORT)
WIN32_USER32_FUNCTIONS(WIN32_EXPORT)
WIN32_WINMM_FUNCTIONS(WIN32_EXPORT)
WIN32_DSOUND_FUNCTIONS(WIN32_EXPORT)
