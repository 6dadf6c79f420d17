#pragma once

// A module's own resources: Windows resources in the real module, an
// exported table of embedded files in a module built for this machine, which
// our Windows resource functions read.

#include "frame/call.h"

#include <cstdint>

namespace frame {

enum ResourceType : std::uint32_t {
    resource_type_bitmap = 2,  // a DIB: BITMAPINFOHEADER, then the pixels
    resource_type_wave = 0x10000,  // the type named "WAVE"
};

// Windows language ids of the resources: every resource is US English, and
// the hour meter's face is French as well.
enum ResourceLanguage : std::uint16_t {
    language_us_english = 0x0409,
    language_french = 0x040C,
};

struct EmbeddedResource {
    std::uint32_t type;  // 0 ends the table
    std::uint32_t id;
    std::uint16_t language;
    const unsigned char* begin;
    const unsigned char* end;
};

}  // namespace frame

#if !defined(_WIN32)
GAUGE_EXPORT const frame::EmbeddedResource embedded_resources[];
#endif
