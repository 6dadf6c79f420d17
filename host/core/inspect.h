#pragma once

// Reads a gauge module file without running it. A 32-bit Windows module is
// checked and laid out at its preferred base by the emulated runtime's own
// reader; a module built for this machine is loaded (none of its code is
// called), since only the loader fills in the addresses its records hold.
// The descriptors are read as the host reads a loaded module's.

#include "host/core/version_resource.h"
#include "host/model/descriptors.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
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

// A resource by type and id, with every language the file holds it in.
struct InspectedResource {
    std::uint32_t type;  // a number, or win32::resource_type_wave for the type named "WAVE"
    std::uint32_t id;
    std::vector<std::uint16_t> languages;  // Windows language ids: 0x0409 US English
};

struct InspectedModule {
    bool linux_module = false;  // built for this machine; else a 32-bit Windows module
    std::uint32_t image_base;   // a Windows module's preferred base
    // A Windows module's header: its subsystem (2: a GUI program's), the
    // link's time stamp (0: none) and its checksum, with the checksum that
    // Windows computes for the file.
    std::uint16_t subsystem = 0;
    std::uint32_t time_stamp = 0;
    std::uint32_t checksum = 0;
    std::uint32_t computed_checksum = 0;
    std::optional<VersionResource> version;  // a Windows module's; none: it has none
    std::string version_problem;  // why its version resource cannot be read; empty: it can
    Linkage linkage;
    std::vector<GaugeDescription> gauges;
    std::vector<std::string> imports;  // DLL names as the file spells them
    std::vector<InspectedResource> resources;  // in the order of the file's resource directory
    // Per kind of descriptor record: the sections that hold them, each with
    // how many records of the kind it holds.
    std::array<std::map<std::string, std::size_t>, descriptor_record_kinds> record_sections;
    // One line per descriptor record in a section the loader maps read-only,
    // where the host cannot write its fields: such a module is not sound.
    std::vector<std::string> read_only_records;
};

// Throws InspectError.
InspectedModule inspect_module(std::span<const unsigned char> file);
InspectedModule inspect_linux_module(const std::string& path, std::span<const unsigned char> file);
// Either kind, told apart by the file's first bytes.
InspectedModule inspect_module_file(const std::string& path);

// The report `gaugehost inspect` prints.
std::string describe(const InspectedModule& module);

}  // namespace host
