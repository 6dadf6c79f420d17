#pragma once

// Our Windows functions are written as plain typed functions of the process
// and their 32-bit argument words ("std::uint32_t strlen(Process&,
// Address text)"); these templates make the win32::Function row the
// emulator binds: the entry unpacks each word into its parameter and turns
// the return value into a win32::Result, and the number of argument words
// is counted from the signature.

#include "host/emulated/process.h"
#include "win32/registry.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace host::emulated {

template <typename Value> win32::Result result_of(Value value)
{
    if constexpr (std::is_same_v<Value, win32::Result>) {
        return value;
    } else if constexpr (std::is_same_v<Value, double>) {
        return {.is_double = true, .number = value};
    } else if constexpr (std::is_same_v<Value, std::int32_t>) {
        return {.integer = static_cast<std::uint32_t>(value)};
    } else {
        static_assert(std::is_same_v<Value, std::uint32_t> || std::is_same_v<Value, std::uint64_t>);
        return {.integer = value};
    }
}

template <typename> struct Signature;

// A function of fixed 32-bit arguments: Address, std::uint32_t or std::int32_t.
template <typename Return, typename... Parameters> struct Signature<Return (*)(Process&, Parameters...)> {
    static constexpr std::size_t words = sizeof...(Parameters);

    template <auto function, std::size_t... Index>
    static win32::Result call(Process& process, const win32::Arguments& arguments, std::index_sequence<Index...>)
    {
        if constexpr (std::is_void_v<Return>) {
            function(process, static_cast<Parameters>(arguments.word(Index))...);
            return {};
        } else {
            return result_of(function(process, static_cast<Parameters>(arguments.word(Index))...));
        }
    }

    template <auto function> static win32::Result entry(win32::Caller& caller, const win32::Arguments& arguments)
    {
        return call<function>(process_of(caller), arguments, std::index_sequence_for<Parameters...>{});
    }
};

// A function that reads its own arguments, such as one with a variable
// argument list.
template <typename Return> struct Signature<Return (*)(Process&, const win32::Arguments&)> {
    static constexpr std::size_t words = 0;

    template <auto function> static win32::Result entry(win32::Caller& caller, const win32::Arguments& arguments)
    {
        return result_of(function(process_of(caller), arguments));
    }
};

template <auto function> constexpr win32::Function stdcall_function(const char* dll, const char* name)
{
    using S = Signature<decltype(function)>;
    return {.dll = dll,
            .name = name,
            .convention = win32::Convention::stdcall,
            .argument_words = S::words,
            .call = &S::template entry<function>};
}

template <auto function> constexpr win32::Function cdecl_function(const char* dll, const char* name)
{
    using S = Signature<decltype(function)>;
    return {.dll = dll,
            .name = name,
            .convention = win32::Convention::cdecl_,
            .argument_words = S::words,
            .call = &S::template entry<function>};
}

}  // namespace host::emulated
