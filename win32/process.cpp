// The process's own state: its executable's file name and the last error.

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/record.h"

#include <cstring>

namespace win32 {

// Only the main module's name is known here: a module's own handle gives
// ERROR_MOD_NOT_FOUND. A name longer than the buffer is cut to size - 1
// characters and a zero, as Windows since Vista does.
std::uint32_t get_module_file_name_a(Caller& caller, Address module, Address name, std::uint32_t size)
{
    Call call("GetModuleFileNameA", pointer(module) + text(", %u", size));
    if (call.switched_to_fail() || module != 0) return call.fails(0u, "0", ERROR_MOD_NOT_FOUND);

    const std::string& path = environment().executable_path;
    const bool fits = path.size() < size;
    const std::uint32_t kept = fits ? static_cast<std::uint32_t>(path.size()) : (size == 0 ? 0 : size - 1);
    const std::uint32_t written = size == 0 ? 0 : kept + 1;
    unsigned char* target = written ? caller.try_write_bytes(name, written) : nullptr;
    if (written && !target) return call.fails(0u, "0", ERROR_NOACCESS);
    if (written) {
        std::memcpy(target, path.data(), kept);
        target[kept] = 0;
    }
    if (!fits) return call.fails(size, text("%u", size), ERROR_INSUFFICIENT_BUFFER);
    return call.returns(kept, text("%u", kept), in_quotes(path));
}

std::uint32_t get_last_error(Caller&)
{
    const std::uint32_t error = environment().last_error;
    return Call("GetLastError", "").returns(error, text("%u", error));
}

}  // namespace win32
