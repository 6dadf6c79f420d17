#pragma once

// Our Windows functions, each written once against the caller that it
// serves: a module built for this machine calls them through the exports
// in linux_exports.cpp, a real 32-bit module through the emulator, which
// finds them in the registry (registry.h). Each takes its arguments as the
// Windows function does, pointers as addresses in the caller's memory and
// handles as handles, and returns what the Windows function returns; each
// records its call and can be switched to fail (environment.h).
//
// Their declarations come from the lists of dll_functions.h: each takes the
// caller, then one word per parameter of the Windows function, and returns
// a word for its result. Addresses, handles and SIZE_T are Address (64
// bits, so that no value is cut down to another), 32-bit numbers keep
// their sign: DWORD, UINT and ULONG are std::uint32_t, BOOL, LONG and
// HRESULT std::int32_t.

#include "win32/api.h"
#include "win32/caller.h"

#include <cstdint>
#include <type_traits>

namespace win32 {

template <typename T>
struct WordOf {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
    using type = std::conditional_t<(sizeof(T) > 4), std::uint64_t,
                                    std::conditional_t<std::is_signed_v<T>, std::int32_t, std::uint32_t>>;
};
template <typename T>
struct WordOf<T*> {
    using type = Address;
};
template <typename T>
struct WordOf<T&> {
    using type = Address;
};
template <>
struct WordOf<void> {
    using type = void;
};
template <typename T>
using Word = typename WordOf<T>::type;

// Our function for a Windows function of type F.
template <typename F>
struct ImplementationOf;
template <typename R, typename... P>
struct ImplementationOf<R(P...)> {
    using type = Word<R>(Caller& caller, Word<P>... arguments);
};
template <typename F>
using Implementation = typename ImplementationOf<F>::type;

#define WIN32_DECLARE_FUNCTION(name, implementation, result, parameters, arguments) \
    Implementation<result parameters> implementation;
#define WIN32_DECLARE_METHOD(interface, method, implementation, result, parameters, arguments) \
    Implementation<result parameters> implementation;
#define WIN32_NO_METHOD(interface, method, result, parameters)
WIN32_KERNEL32_FUNCTIONS(WIN32_DECLARE_FUNCTION)
WIN32_USER32_FUNCTIONS(WIN32_DECLARE_FUNCTION)
WIN32_WINMM_FUNCTIONS(WIN32_DECLARE_FUNCTION)
WIN32_DSOUND_FUNCTIONS(WIN32_DECLARE_FUNCTION)
WIN32_DIRECT_SOUND_METHODS(WIN32_DECLARE_METHOD, WIN32_NO_METHOD)
WIN32_DIRECT_SOUND_BUFFER_METHODS(WIN32_DECLARE_METHOD, WIN32_NO_METHOD)
#undef WIN32_DECLARE_FUNCTION
#undef WIN32_DECLARE_METHOD
#undef WIN32_NO_METHOD

using HResult = std::int32_t;

// A call of a method that no module calls ("IDirectSoundBuffer::GetPan"),
// recorded as not implemented: it answers E_NOTIMPL, or 0 where the method
// returns a count.
HResult not_implemented(const char* method);
std::uint32_t not_implemented_count(const char* method);
template <typename Result>
Result unimplemented_method(const char* method)
{
    if constexpr (std::is_signed_v<Result>) {
        return not_implemented(method);
    } else {
        return not_implemented_count(method);
    }
}

}  // namespace win32
