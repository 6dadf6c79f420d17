#include "frame/resources.h"

#include "win32/api.h"

namespace frame {

// Through the Windows resource functions in both builds: Windows' own for a
// .gau, ours (which read the embedded table) for a module built here.
std::span<const unsigned char> module_resource(std::uintptr_t module, ResourceType type, std::uint32_t id)
{
    const auto instance = reinterpret_cast<HMODULE>(module);
    const char* type_name = type == resource_type_bitmap ? RT_BITMAP : "WAVE";
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id & 0xFFFF), type_name);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (!bytes) return {};
    return {bytes, SizeofResource(instance, found)};
}

}  // namespace frame
