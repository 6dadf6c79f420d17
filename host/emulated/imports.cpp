#include "host/emulated/imports.h"

#include "host/emulated/process.h"
#include "host/model/module_space.h"

#include <algorithm>
#include <cctype>

namespace host::emulated {
namespace {

// Our DLLs and their handles (their image bases on Windows; nothing is
// mapped there).
struct SystemDll {
    const char* name;
    Address handle;
};

constexpr SystemDll system_dlls[] = {
    {"kernel32.dll", 0x7C800000},
    {"msvcrt.dll", 0x77C10000},
    {"user32.dll", 0x7E410000},
    {"winmm.dll", 0x76B40000},
    {"dsound.dll", 0x73F10000},
};

// A DLL's file name as Windows compares it: without a folder, in lower
// case, with ".dll" added when it has no extension.
std::string normalized_dll(std::string_view file_name)
{
    const std::size_t folder_end = file_name.find_last_of("\\/");
    if (folder_end != std::string_view::npos) file_name.remove_prefix(folder_end + 1);
    std::string name(file_name);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.find('.') == std::string::npos) name += ".dll";
    return name;
}

const win32::Function* function_named(std::string_view dll, std::string_view name)
{
    for (const std::span<const win32::Function> table :
         {win32::shared_functions(), kernel32_functions(), msvcrt_functions(), msvcrt_stdio_functions()}) {
        for (const win32::Function& f : table) {
            if (f.name == name && same_dll(f.dll, dll)) return &f;
        }
    }
    return nullptr;
}

template <typename Export> const Export* export_named(std::span<const Export> table, std::string_view dll,
                                                      std::string_view name)
{
    for (const Export& e : table) {
        if (e.name == name && same_dll(e.dll, dll)) return &e;
    }
    return nullptr;
}

}  // namespace

bool same_dll(std::string_view a, std::string_view b)
{
    return normalized_dll(a) == normalized_dll(b);
}

std::optional<Address> Imports::find(std::string_view dll, std::string_view name)
{
    const std::string key = normalized_dll(dll) + "!" + std::string(name);
    if (const auto known = bound_.find(key); known != bound_.end()) return known->second;

    Address at = 0;
    if (const win32::Function* f = function_named(dll, name)) {
        at = process_.machine().add_stub(
            std::string(f->dll) + "!" + f->name, f->convention, f->argument_words,
            [f, &process = process_](const win32::Arguments& arguments) { return f->call(process, arguments); });
    } else if (const DataExport* data = export_named(msvcrt_data(), dll, name)) {
        at = data->address(process_);
    } else if (const CodeExport* code = export_named(msvcrt_code(), dll, name)) {
        at = process_.machine().add_code(code->code);
    } else {
        return std::nullopt;
    }
    bound_.emplace(key, at);
    return at;
}

Address Imports::bind(std::string_view dll, std::string_view name)
{
    if (const auto found = find(dll, name)) return *found;
    const std::string key = normalized_dll(dll) + "!" + std::string(name);
    if (const auto known = unimplemented_.find(key); known != unimplemented_.end()) return known->second;
    const std::string import = std::string(dll) + "!" + std::string(name);
    const Address at = process_.machine().add_stub(import, win32::Convention::stdcall, 0,
                                                   [import](const win32::Arguments&) -> win32::Result {
                                                       throw ModuleFault("call of unimplemented import " + import);
                                                   });
    unimplemented_.emplace(key, at);
    return at;
}

std::optional<Address> Imports::dll_handle(std::string_view file_name)
{
    const std::string wanted = normalized_dll(file_name);
    for (const SystemDll& dll : system_dlls) {
        if (wanted == dll.name) return dll.handle;
    }
    return std::nullopt;
}

std::optional<std::string_view> Imports::dll_named_by(Address handle)
{
    for (const SystemDll& dll : system_dlls) {
        if (handle == dll.handle) return dll.name;
    }
    return std::nullopt;
}

}  // namespace host::emulated
