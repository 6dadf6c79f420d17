#pragma once

// Loads a gauge module, reads its Linkage table and hands it the host's
// panel services through its ImportTable.

#include "frame/records.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A module that cannot be used, with a one-line reason.
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Module {
public:
    // Throws ModuleError when the file does not load or its tables are unsound.
    Module(const std::string& path, frame::ServiceEntry* services);
    ~Module();
    Module(Module&& other) noexcept;
    Module& operator=(Module&&) = delete;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    const frame::LinkageHead& linkage() const { return *linkage_; }
    const frame::ImportEntry* import_table() const { return import_table_; }
    const std::vector<frame::GaugeHeader*>& gauges() const { return gauges_; }
    frame::GaugeHeader* gauge(std::string_view name) const;  // null when absent

    // The handle through which the module's resources are found; the extra
    // value of the set-up service.
    std::uintptr_t handle() const;

private:
    void* library_ = nullptr;
    frame::LinkageHead* linkage_ = nullptr;
    frame::ImportEntry* import_table_ = nullptr;
    std::vector<frame::GaugeHeader*> gauges_;
};

// The file name of a module built beside the running program, by its name
// ("Brimsett"): the platform's module suffix in the program's own folder.
std::string module_beside_program(std::string_view name);

}  // namespace host
