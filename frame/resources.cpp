#include "frame/resources.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace frame {

#if defined(_WIN32)
std::span<const unsigned char> module_resource(std::uintptr_t module, ResourceType type, std::uint32_t id)
{
    const auto instance = reinterpret_cast<HMODULE>(module);
    const char* type_name = type == resource_type_bitmap ? MAKEINTRESOURCEA(2) : "WAVE";
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id & 0xFFFF), type_name);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = loaded ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
    if (!bytes) return {};
    return {bytes, SizeofResource(instance, found)};
}
#else
std::span<const unsigned char> module_resource(std::uintptr_t module, ResourceType type, std::uint32_t id)
{
    const auto* table =
        static_cast<const EmbeddedResource*>(dlsym(reinterpret_cast<void*>(module), "embedded_resources"));
    for (; table && table->type != 0; ++table) {
        if (table->type == type && table->id == (id & 0xFFFF)) return {table->begin, table->end};
    }
    return {};
}
#endif

}  // namespace frame
