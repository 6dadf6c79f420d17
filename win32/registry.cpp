// The emulator's view of our Windows functions: each function and method of
// the lists in dll_functions.h with its DLL and name, and an entry that
// takes its arguments from the 32-bit words the caller pushed. The entry
// and the number of words come from our function's own signature (Entry
// below), so no function's arguments are unpacked by hand.

#include "win32/registry.h"

#include "win32/functions.h"

#include <algorithm>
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
            return to_result(function(caller, from_word<P>(arguments.word(i))...));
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

// A method's name as a template argument, so that each unimplemented method
// has an entry of its own that knows it.
template <std::size_t Length>
struct MethodName {
    char text[Length];
    constexpr MethodName(const char (&name)[Length]) { std::copy_n(name, Length, text); }
};

template <MethodName name, typename Windows>
struct Unimplemented;

template <MethodName name, typename R, typename... P>
struct Unimplemented<name, R(P...)> {
    static Result call(Caller&, const Arguments&) { return to_result(unimplemented_method<Word<R>>(name.text)); }
    static constexpr Method method = {name.text, sizeof...(P), &call};
};

constexpr const char* kernel32 = "KERNEL32.dll";
constexpr const char* user32 = "USER32.dll";
constexpr const char* winmm = "WINMM.dll";
constexpr const char* dsound = "DSOUND.dll";

#define WIN32_BIND(dll, name, implementation, result, parameters, arguments) stdcall<implementation>(dll, #name),
#define WIN32_BIND_KERNEL32(...) WIN32_BIND(kernel32, __VA_ARGS__)
#define WIN32_BIND_USER32(...) WIN32_BIND(user32, __VA_ARGS__)
#define WIN32_BIND_WINMM(...) WIN32_BIND(winmm, __VA_ARGS__)
#define WIN32_BIND_DSOUND(...) WIN32_BIND(dsound, __VA_ARGS__)
#define WIN32_BIND_METHOD(interface, name, implementation, result, parameters, arguments) \
    method<implementation>(#interface "::" #name),
#define WIN32_BIND_UNIMPLEMENTED(interface, name, result, parameters) \
    Unimplemented<#interface "::" #name, result parameters>::method,

const Function functions[] = {
    WIN32_KERNEL32_FUNCTIONS(WIN32_BIND_KERNEL32)
    WIN32_USER32_FUNCTIONS(WIN32_BIND_USER32)
    WIN32_WINMM_FUNCTIONS(WIN32_BIND_WINMM)
    WIN32_DSOUND_FUNCTIONS(WIN32_BIND_DSOUND)
};

const Method direct_sound_methods[] = {
    WIN32_DIRECT_SOUND_METHODS(WIN32_BIND_METHOD, WIN32_BIND_UNIMPLEMENTED)
};

const Method direct_sound_buffer_methods[] = {
    WIN32_DIRECT_SOUND_BUFFER_METHODS(WIN32_BIND_METHOD, WIN32_BIND_UNIMPLEMENTED)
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
