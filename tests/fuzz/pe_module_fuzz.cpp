// libFuzzer target: a module file as the host takes it, seeded with the
// cross build's .gau files. Each input is read by the module file
// inspector, then loaded on the emulated Windows runtime (mapped,
// relocated, its imports bound, its entry point run) and its Linkage and
// gauges read, as the host reads a loaded module's. Whatever the bytes, the
// answer is a one-line refusal (InspectError, ModuleFault, DescriptorError)
// or a module: AddressSanitizer catches any read or write out of bounds,
// UBSan any overflow, and any other exception ends the run. The file and
// anything the module's start-up writes lie in a sandbox folder in memory.

#include "host/core/inspect.h"
#include "host/emulated/emulated_module.h"
#include "host/model/descriptors.h"
#include "win32/environment.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string& module_path()
{
    static const std::string path = [] {
        std::string folder = "/dev/shm/pe-module-fuzz-XXXXXX";
        if (!mkdtemp(folder.data())) std::abort();
        win32::environment().sandbox = folder;
        return folder + "/fuzzed.gau";
    }();
    return path;
}

void inspect(std::span<const unsigned char> file)
{
    try {
        host::describe(host::inspect_module(file));
    } catch (const host::InspectError&) {
    }
}

void load(std::span<const unsigned char> file)
{
    std::ofstream(module_path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    try {
        const std::unique_ptr<host::ModuleBackend> module = host::load_emulated_module(module_path());
        host::read_module(*module, module->export_address("Linkage"), module->export_address("ImportTable"));
    } catch (const host::ModuleFault&) {
    } catch (const host::DescriptorError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> file(data, size);
    win32::environment().calls.clear();
    inspect(file);
    load(file);
    win32::environment().close_files();
    return 0;
}
