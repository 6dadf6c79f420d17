#pragma once

// Reads a 32-bit Windows gauge module file without loading it: the PE
// headers give the preferred base and the sections, through which every
// address in Linkage and the records it leads to becomes a file offset.

#include "frame/records.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

// A file that is not a 32-bit gauge module, with a one-line reason.
class InspectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InspectedSource {
    std::uint32_t token;
    bool callback;  // its value callback is set (a string's one callback counts on its first source)
};

struct InspectedElement {
    frame::ElementKind kind;
    int depth;  // 0 for the root
    std::uint32_t bitmap_id;
    frame::Point position;
    frame::Point pivot;
    std::uint32_t image_flags;
    std::vector<InspectedSource> sources;
    std::vector<frame::NonlinearityEntry> table;  // needles only
    std::vector<frame::FailureBinding> failures;
};

struct InspectedArea {
    frame::AreaKind kind;
    frame::Box box;
    std::int32_t cursor;
    std::uint32_t tooltip_id;
    std::uint32_t click_mask;
    std::uint32_t key_event;
    bool function;
};

struct InspectedGauge {
    std::string name;
    std::uint32_t version;
    std::uint32_t default_width_mm;
    bool service;
    std::vector<InspectedElement> elements;  // drawing order
    std::vector<InspectedArea> mouse_areas;  // up to and with the end of list
};

struct InspectedModule {
    std::uint32_t image_base;
    std::uint32_t module_id;
    std::uint32_t module_version;
    std::vector<InspectedGauge> gauges;
    std::vector<std::string> imports;  // DLL names as the file spells them
};

// Throws InspectError.
InspectedModule inspect_module(std::span<const unsigned char> file);
InspectedModule inspect_module_file(const std::string& path);

// The report `gaugehost inspect` prints.
std::string describe(const InspectedModule& module);

}  // namespace host
