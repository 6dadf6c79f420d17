#include "host/backends.h"

namespace host {

std::unique_ptr<ModuleBackend> load_emulated_module(const std::string& path)
{
    throw ModuleFault(path + ": the emulator is not built in yet");
}

}  // namespace host
