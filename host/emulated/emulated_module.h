#pragma once

// A real 32-bit Windows gauge module (a .gau file) run in an emulated 32-bit
// Windows process, as the host's backend for it. Loading maps the DLL at
// its preferred base (or relocates it), binds its imports to our Windows
// functions, sets up what its C runtime's start-up reads and calls its
// entry point as LoadLibrary would; unloading calls it again to detach.

#include "host/model/module_space.h"

#include <memory>
#include <string>

namespace host {

// Throws ModuleFault, with a message that starts with `path`, when the file
// is not a 32-bit Windows DLL we can run or its start-up fails.
std::unique_ptr<ModuleBackend> load_emulated_module(const std::string& path);

}  // namespace host
