#include "host/module_loader.h"

#include "host/module_check.h"
#include "host/module_limits.h"

#include <cstring>
#include <utility>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {
namespace {

using limits::most_gauges;

#if defined(_WIN32)
constexpr const char* module_suffix = ".gau";

void* open_library(const std::string& path, std::string& error)
{
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* find_symbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void* library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

std::filesystem::path program_path()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}
#else
constexpr const char* module_suffix = ".so";

void* open_library(const std::string& path, std::string& error)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
}

void* find_symbol(void* library, const char* name)
{
    return dlsym(library, name);
}

void close_library(void* library)
{
    dlclose(library);
}

std::filesystem::path program_path()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}
#endif

}  // namespace

Module::Module(const std::string& path, frame::ServiceEntry* services)
{
    std::string error;
    library_ = open_library(path, error);
    if (!library_) throw ModuleError(path + ": cannot load: " + error);

    linkage_ = static_cast<frame::LinkageHead*>(find_symbol(library_, "Linkage"));
    import_table_ = static_cast<frame::ImportEntry*>(find_symbol(library_, "ImportTable"));
    std::string problem;
    if (!linkage_) {
        problem = "exports no Linkage";
    } else if (!import_table_) {
        problem = "exports no ImportTable";
    } else if (linkage_->module_id != frame::module_id) {
        problem = "Linkage has module id " + std::to_string(linkage_->module_id) + ", not 19";
    } else if (import_table_[0].id != frame::import_panel_services) {
        problem = "ImportTable's first entry is not the panel services entry";
    } else {
        frame::GaugeHeader* const* list = linkage_->gauges;
        for (std::size_t i = 0; list[i]; ++i) {
            if (i == most_gauges) {
                problem = "gauge list has no null end within " + std::to_string(most_gauges) + " entries";
                break;
            }
            gauges_.push_back(list[i]);
        }
        for (const frame::GaugeHeader* gauge : gauges_) {
            if (!problem.empty()) break;
            problem = check_gauge(*gauge);
        }
    }
    if (!problem.empty()) {
        close_library(library_);
        throw ModuleError(path + ": " + problem);
    }
    import_table_[0].address = services;
}

Module::~Module()
{
    if (!library_) return;
    import_table_[0].address = nullptr;
    close_library(library_);
}

Module::Module(Module&& other) noexcept
    : library_(std::exchange(other.library_, nullptr)),
      linkage_(other.linkage_),
      import_table_(other.import_table_),
      gauges_(std::move(other.gauges_))
{
}

frame::GaugeHeader* Module::gauge(std::string_view name) const
{
    for (frame::GaugeHeader* gauge : gauges_) {
        if (name == gauge->name) return gauge;
    }
    return nullptr;
}

std::uintptr_t Module::handle() const
{
    return reinterpret_cast<std::uintptr_t>(library_);
}

std::string module_beside_program(std::string_view name)
{
    return (program_path().parent_path() / (std::string(name) + module_suffix)).string();
}

}  // namespace host
