#pragma once

// The two ways the host holds a module. Each throws ModuleFault with a
// one-line reason when the file cannot be loaded.

#include "host/model/module_space.h"

#include <memory>
#include <string>

namespace host {

// Each throws ModuleFault with a reason that begins with the path.

// A shared library built for this machine.
std::unique_ptr<ModuleBackend> load_native_module(const std::string& path);

// A real 32-bit Windows module, run on the x86 emulator.
std::unique_ptr<ModuleBackend> load_emulated_module(const std::string& path);

}  // namespace host
