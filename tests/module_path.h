#pragma once

// Where each backend's modules are: the native ones beside the program, the
// 32-bit Windows ones in the cross build's output.

#include "host/core/module_loader.h"
#include "tests/emulated/module_files.h"

#include <string>

enum class Backend { native, emulated };

// The file of a module ("Brimsett") in the build that `backend` runs.
inline std::string module_path(const std::string& name, Backend backend)
{
    return backend == Backend::emulated ? windows_module(name) : host::module_beside_program(name);
}
