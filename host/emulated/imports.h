#pragma once

// Binds a module's imports to our implementation: each DLL!function to the
// entry of the same DLL and name among our Windows functions (the shared
// ones first, then the emulated runtime's own), to runtime code, or to
// runtime data; an import we do not have still binds, to an entry that
// fails the call naming it. The same tables answer GetProcAddress, and our
// DLLs have handles for GetModuleHandle and LoadLibrary.

#include "host/emulated/memory.h"
#include "win32/registry.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host::emulated {

class Process;

// A variable a DLL exports ("_iob"): its address in the process.
struct DataExport {
    const char* dll;
    const char* name;
    Address (*address)(Process& process);
};

// A function of ours written in i386 code, for what must call back into
// the module (hand-assembled; `code` is position-independent).
struct CodeExport {
    const char* dll;
    const char* name;
    std::span<const unsigned char> code;
};

class Imports {
public:
    explicit Imports(Process& process) : process_(process) {}

    // The address an import of `dll`!`name` binds to.
    Address bind(std::string_view dll, std::string_view name);
    // What GetProcAddress finds: nullopt when we do not provide it.
    std::optional<Address> find(std::string_view dll, std::string_view name);

    // The handle of one of our DLLs by file name ("kernel32", "MSVCRT.DLL").
    static std::optional<Address> dll_handle(std::string_view file_name);
    // The DLL whose handle is `handle`.
    static std::optional<std::string_view> dll_named_by(Address handle);

private:
    Process& process_;
    // By "dll!name", the DLL in lower case.
    std::map<std::string, Address, std::less<>> bound_;
    std::map<std::string, Address, std::less<>> unimplemented_;  // entries that fail the call
};

// Our functions and exports that only the emulated runtime needs.
std::span<const win32::Function> kernel32_functions();
std::span<const win32::Function> msvcrt_functions();
std::span<const win32::Function> msvcrt_stdio_functions();
std::span<const DataExport> msvcrt_data();
std::span<const CodeExport> msvcrt_code();

// Whether two DLL file names are the same to Windows.
bool same_dll(std::string_view a, std::string_view b);

}  // namespace host::emulated
