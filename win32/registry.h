#pragma once

// Our Windows functions as the emulator binds them to a 32-bit module's
// imports: by DLL and name, with the calling convention and the number of
// 32-bit argument words, and an entry that takes the arguments from the
// emulated stack. The COM methods of the interfaces that the functions hand
// out are listed the same way, in method order.

#include "win32/caller.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace win32 {

enum class Convention {
    stdcall,  // the callee pops its arguments: KERNEL32, USER32, WINMM, DSOUND and every COM method
    cdecl_,   // the caller pops them: msvcrt
};

// The arguments of one call as the caller pushed them: 32-bit words, the
// first argument lowest.
class Arguments {
public:
    virtual ~Arguments() = default;
    virtual std::uint32_t word(std::size_t index) const = 0;
};

// What a function returns: an integer in EDX:EAX, or a double in the x87
// unit's top register.
struct Result {
    std::uint64_t integer = 0;
    bool is_double = false;
    double number = 0;
};

struct Function {
    const char* dll;  // matched without regard to case: "KERNEL32.dll"
    const char* name;
    Convention convention;
    std::size_t argument_words;  // what a stdcall function pops
    Result (*call)(Caller& caller, const Arguments& arguments);
};

struct Method {
    const char* name;             // "IDirectSoundBuffer::Lock"
    std::size_t argument_words;   // with the object itself, the first word
    Result (*call)(Caller& caller, const Arguments& arguments);
};

// The Windows functions that a module's own code calls, shared by both
// builds of the modules.
std::span<const Function> shared_functions();

// An interface's methods in the order of its method table.
std::span<const Method> methods(Interface kind);

}  // namespace win32
