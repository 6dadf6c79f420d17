#pragma once

// Loads a gauge module, reads its Linkage table and hands it the host's
// panel services through its ImportTable. A real 32-bit Windows module
// (a PE file) runs on the emulator; a module built for this machine is
// loaded as a shared library. Everything after loading is the same.

#include "host/model/descriptors.h"
#include "host/model/module_space.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class PanelServices;

// A module that cannot be used, with a one-line reason.
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Module {
public:
    // Throws ModuleError when the file does not load or its tables are unsound.
    Module(const std::string& path, PanelServices& services);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const std::string& path() const { return path_; }
    // True for a real Windows module run on the emulator.
    bool emulated() const { return emulated_; }

    ModuleSpace& space() const { return *backend_; }
    const Linkage& linkage() const { return description_.linkage; }
    Address linkage_address() const { return linkage_address_; }
    // The ImportTable's two entries as they stand now.
    std::vector<ImportEntry> import_table() const;
    // The address the host wrote into the ImportTable.
    Address service_table() const { return service_table_; }

    // Each gauge as the module held it at load.
    const std::vector<GaugeDescription>& gauges() const { return description_.gauges; }
    const GaugeDescription* gauge(std::string_view name) const;  // null when absent

    // The handle through which the module's resources are found; the extra
    // value of the set-up service.
    Address handle() const { return backend_->handle(); }
    std::vector<unsigned char> resource(std::uint32_t type, std::uint32_t id) const;

    // Module init and deinit.
    void call_module_routine(Address routine) const { backend_->call_module_routine(routine); }
    // The lifecycle routines.
    std::uint32_t call_routine(Address routine) const { return backend_->call_routine(routine); }
    std::uint32_t call_routine(Address routine, std::uint32_t argument) const
    {
        return backend_->call_routine(routine, argument);
    }

private:
    std::string path_;
    bool emulated_ = false;
    PanelServices& services_;
    std::unique_ptr<ModuleBackend> backend_;
    Address linkage_address_ = 0;
    Address import_table_ = 0;
    Address service_table_ = 0;
    ModuleDescription description_;
};

// The file name of a module built beside the running program, by its name
// ("Brimsett"): this machine's module suffix in the program's own folder.
std::string module_beside_program(std::string_view name);

}  // namespace host
