#pragma once

// The module whose call a Windows function is serving, as the function sees
// it. Our Windows functions are written once against this: a module built
// for this machine calls them directly (its addresses are ours), and a real
// 32-bit module calls them from the emulator (its addresses are offsets in
// emulated memory). Only this interface differs between the two.

#include "win32/address_space.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace win32 {

// A handle that a Windows function hands out (a file, a window, movable
// memory, a found resource, a memory file): a small number, the same in both
// builds. Taken at full address width, so that no value a caller passes is
// cut down to one that names another object.
using Handle = std::uint64_t;

// The COM interfaces whose objects a Windows function hands to a module.
enum class Interface : std::uint32_t {
    direct_sound,
    direct_sound_buffer,
};

// One Caller stands for one address space (all modules built for this
// machine share one; each emulated module has its own) and lives as long as
// that space: what the functions hand out (objects, memory, memory files) is
// kept per caller, and a handle is honoured only for the caller it was
// handed to.
//
// Its memory is read and written as every module's (address_space.h): our
// functions use the try_ forms and fail the call on a bad pointer.
class Caller : public AddressSpace {
public:
    // Memory the module may use (heap, global memory, sound buffers), zero
    // filled; 0 when none is left.
    virtual Address allocate(std::size_t size) = 0;
    virtual void release(Address at) = 0;

    // The bytes of a resource of the module whose handle is `module`, by
    // resource type and id as numbers ("WAVE" is resource_type_wave), as an
    // address in the caller's memory and a size: of the languages the module
    // holds it in, the one resource_language picks for the process.
    struct Resource {
        Address at;
        std::uint32_t size;
    };
    virtual std::optional<Resource> find_resource(Address module, std::uint32_t type, std::uint32_t id) = 0;
    // Whether the module has any resource of that type, which tells a
    // missing type from a missing id.
    virtual bool has_resource_type(Address module, std::uint32_t type) = 0;

    // The method table of an interface in the caller's memory: one entry
    // per method, in the interface's method order, each an address the
    // caller's code can call. An object handed to the module is a block
    // whose first address field holds this table's address.
    virtual Address method_table(Interface kind) = 0;
};

// Resource type numbers as Windows names them: integer types, and "WAVE".
constexpr std::uint32_t resource_type_bitmap = 2;
constexpr std::uint32_t resource_type_version = 16;
constexpr std::uint32_t resource_type_wave = 0x10000;

// The language FindResource takes among those a module holds a resource in
// (listed in the order of its resource directory), for a process whose user
// interface language is `ui_language`; nullopt when there are none.
std::optional<std::uint16_t> resource_language(std::span<const std::uint16_t> languages, std::uint16_t ui_language);

}  // namespace win32
