#pragma once

// A module's own resources, found through its module handle with the
// Windows resource functions: Windows resources in the real module, an
// exported table of embedded files (which our Windows functions read)
// elsewhere.

#include "frame/call.h"

#include <cstdint>
#include <span>

namespace frame {

enum ResourceType : std::uint32_t {
    resource_type_bitmap = 2,  // a DIB: BITMAPINFOHEADER, then the pixels
    resource_type_wave = 0x10000,  // the type named "WAVE"
};

struct EmbeddedResource {
    std::uint32_t type;  // 0 ends the table
    std::uint32_t id;
    const unsigned char* begin;
    const unsigned char* end;
};

// The resource's bytes, empty when the module has no such resource.
std::span<const unsigned char> module_resource(std::uintptr_t module, ResourceType type, std::uint32_t id);

}  // namespace frame

#if !defined(_WIN32)
GAUGE_EXPORT const frame::EmbeddedResource embedded_resources[];
#endif
