#pragma once

// Reads a module's bitmap resources the way the host does: by id, through
// the module handle.

#include "host/core/module_loader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace host {

struct Bitmap {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// Decodes an uncompressed 24- or 32-bit DIB; nullopt for anything else or
// for bytes that end too soon.
std::optional<Bitmap> decode_dib(std::span<const unsigned char> bytes);

std::optional<Bitmap> load_bitmap(const Module& module, std::uint32_t id);

}  // namespace host
