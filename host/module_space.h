#pragma once

// How the host reaches a loaded module: its memory, the calls into its code
// and its resources. Two backends implement it: a module built for this
// machine, loaded as a shared library (native_module.h), and a real 32-bit
// Windows module run on an x86 emulator (emulated_module.h). Everything
// else in the host works through this interface and the record layout it
// names, whichever backend holds the module.

#include "frame/layout.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// An address in a module's own address space.
using Address = std::uint64_t;

class PanelServices;

// "0x62001230", for messages.
std::string hex_address(Address at);

// A call or memory access that went wrong inside a module, with a one-line
// reason naming what went wrong ("callback 0x62001230 returned with 8 bytes
// of arguments left on the stack: it seems to be cdecl, not stdcall").
class ModuleFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the host's write into one of the module's records; a fault names the
// record that `record()` describes ("nonlinearity table entry 2 at 0x62001230").
template <typename Record, typename Write> void writing_record(Record record, Write write)
{
    try {
        write();
    } catch (const ModuleFault& fault) {
        throw ModuleFault(record() + ": " + fault.what());
    }
}

// Read-only access to a module's records: a loaded module, or a module file
// read without loading it.
class ModuleMemory {
public:
    virtual ~ModuleMemory() = default;

    // Where the module's records keep their fields.
    virtual const frame::RecordLayout& layout() const = 0;

    // Throws ModuleFault when the bytes do not all lie in the module's memory
    // (a native module's memory cannot be checked: its addresses are trusted).
    virtual void read(Address at, void* out, std::size_t size) const = 0;

    std::uint32_t read_u32(Address at) const;
    std::int32_t read_i32(Address at) const;
    double read_f64(Address at) const;
    float read_f32(Address at) const;
    Address read_address(Address at) const;  // an address field: layout().pointer bytes
    // A zero-terminated text of at most `longest` characters; throws
    // ModuleFault when no zero ends it within that.
    std::string read_text(Address at, std::size_t longest) const;
};

class ModuleSpace : public ModuleMemory {
public:
    // Throws ModuleFault like read.
    virtual void write(Address at, const void* in, std::size_t size) = 0;

    // Memory that the host owns and the module may read and write (text
    // buffers, parameter texts, host texts, click records), zero-filled.
    virtual Address allocate(std::size_t size) = 0;
    virtual void release(Address at) = 0;

    // Calls into the module's code, all with the 32-bit Windows stdcall
    // convention. They throw ModuleFault when the call cannot be made or
    // breaks the convention.
    virtual double call_value_callback(Address callback, Address element) = 0;
    virtual std::uint32_t call_mouse_function(Address function, Address click, std::uint32_t mouse_flags) = 0;
    virtual void call_service_callback(Address callback, Address gauge, std::uint32_t service, Address extra) = 0;
    // Module init and deinit (their result is 0) and the lifecycle routines.
    virtual std::uint32_t call_routine(Address routine) = 0;
    virtual std::uint32_t call_routine(Address routine, std::uint32_t argument) = 0;

    void write_u32(Address at, std::uint32_t value);
    void write_f64(Address at, double value);
    void write_address(Address at, Address value);
};

// A loaded module: its memory and code, and what the loader found in it.
class ModuleBackend : public ModuleSpace {
public:
    // The address of an exported symbol ("Linkage", "ImportTable"); 0 when absent.
    virtual Address export_address(std::string_view name) const = 0;

    // The module handle: the set-up service's extra value, through which the
    // module finds its own resources.
    virtual Address handle() const = 0;

    // A resource's bytes as the module carries them (a bitmap's DIB, the
    // "WAVE" clip); empty when the module has no such resource.
    virtual std::vector<unsigned char> resource(std::uint32_t type, std::uint32_t id) const = 0;

    // A table of the host's panel service entry points in the module's
    // memory, each calling `services`, for the module's ImportTable. The
    // backend makes it once; the address stays valid while the module is
    // loaded.
    virtual Address service_table(PanelServices& services) = 0;
};

}  // namespace host
