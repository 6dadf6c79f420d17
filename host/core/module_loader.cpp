/*
 * Builds a usable Module from a file. It picks the emulated backend when the file starts with MZ
 * and the native one otherwise, then reads the Linkage and ImportTable exports and writes the
 * host's service table address into the ImportTable. The destructor zeroes that address again.
 * Failures in loading and unsound tables both surface as ModuleError.
 */
#include "host/core/module_loader.h"

#include "host/core/backends.h"
#include "host/model/panel_services.h"

#include <filesystem>
#include <fstream>

namespace host {
namespace {

// A Windows module file begins with the letters MZ.
bool is_windows_module(const std::string& path)
{
    // A file that is missing or shorter than two bytes leaves the zeros in place and is loaded as
    // a native module.
    char magic[2] = {};
    std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
    return magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace

Module::Module(const std::string& path, PanelServices& services)
    : path_(path), emulated_(is_windows_module(path)), services_(services)
{
    try {
        backend_ = emulated_ ? load_emulated_module(path) : load_native_module(path);
    } catch (const ModuleFault& fault) {  // names the file
        // The fault's text already names the file, so the path is not added here as it is below.
        throw ModuleError(fault.what());
    }

    const Address linkage = linkage_address_ = backend_->export_address("Linkage");
    import_table_ = backend_->export_address("ImportTable");
    try {
        description_ = read_module(*backend_, linkage, import_table_);
        // import_table() reads the entries again from the module's memory rather than from
        // description_.
        if (import_table()[0].id != frame::import_panel_services) {
            throw DescriptorError("ImportTable's first entry is not the panel services entry");
        }
    } catch (const std::runtime_error& error) {  // DescriptorError or ModuleFault
        throw ModuleError(path + ": " + error.what());
    }
    service_table_ = backend_->service_table(services);
    // The address goes in at the layout's import_entry offset within the ImportTable. The
    // destructor clears that same slot.
    backend_->write_address(import_table_ + backend_->layout().import_entry.address, service_table_);
}

Module::~Module()
{
    // The services drop this backend before the module's pointer to them is cleared.
    services_.forget(*backend_);
    backend_->write_address(import_table_ + backend_->layout().import_entry.address, 0);
}

std::vector<ImportEntry> Module::import_table() const
{
    return read_import_table(*backend_, import_table_);
}

const GaugeDescription* Module::gauge(std::string_view name) const
{
    for (const GaugeDescription& gauge : description_.gauges) {
        if (gauge.name == name) return &gauge;
    }
    return nullptr;
}

std::vector<unsigned char> Module::resource(std::uint32_t type, std::uint32_t id) const
{
    return backend_->resource(type, id);
}

std::string module_beside_program(std::string_view name)
{
    // /proc/self/exe links to the running program, so "Brimsett" becomes Brimsett.so in the
    // program's own folder.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    return (program.parent_path() / (std::string(name) + ".so")).string();
}

}  // namespace host
