#pragma once

// How the host reaches a loaded module: its memory, the calls into its code
// and its resources. Two backends implement it: a module built for this
// machine, loaded as a shared library (native_module.h), and a real 32-bit
// Windows module run on an x86 emulator (emulated_module.h). Everything
// else in the host works through this interface and the record layout it
// names, whichever backend holds the module.

#include "frame/layout.h"
#include "win32/address_space.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

using win32::Address;
using win32::hex_address;
using win32::ModuleFault;

class PanelServices;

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

// A module's memory as the host reads it: a loaded module, or a module file
// read without loading it. Its accesses (win32/address_space.h) throw
// ModuleFault where the bytes are not the module's (a native module's
// memory cannot be checked: its addresses are trusted).
class ModuleMemory : public win32::AddressSpace {
public:
    // Where the module's records keep their fields.
    virtual const frame::RecordLayout& layout() const = 0;

    std::size_t pointer_size() const final { return layout().pointer; }
};

class ModuleSpace : public ModuleMemory {
public:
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
    // Module init and deinit, which return nothing.
    virtual void call_module_routine(Address routine) = 0;
    // The lifecycle routines.
    virtual std::uint32_t call_routine(Address routine) = 0;
    virtual std::uint32_t call_routine(Address routine, std::uint32_t argument) = 0;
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
