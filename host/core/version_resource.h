#pragma once

// A module's version resource (type 16, id 1), read as Windows' file
// properties read it: a tree of blocks, each a length, a key and a value.
// The root holds the fixed version numbers; its "StringFileInfo" holds one
// table of texts per language and code page, its "VarFileInfo" the
// translations the module says it has.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct VersionResource {
    std::array<std::uint16_t, 4> file_version;     // 1.0.0.0 is {1, 0, 0, 0}
    std::array<std::uint16_t, 4> product_version;
    std::uint32_t file_type;                       // 2: a DLL
    // Each text of every string table, in the file's order: key and value, UTF-8.
    std::vector<std::pair<std::string, std::string>> strings;
    // Each translation: a Windows language id and a code page (1200: Unicode).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> translations;
};

// Throws InspectError (host/core/inspect.h) with a one-line reason for bytes
// that are not a version resource.
VersionResource read_version_resource(std::span<const unsigned char> bytes);

// "1.0.0.0".
std::string version_text(const std::array<std::uint16_t, 4>& version);

}  // namespace host
