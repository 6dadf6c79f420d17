#pragma once

// A loaded .gau's records read as the host reads them, through the 32-bit
// layout: its gauges in Linkage's order, their elements and mouse areas, and
// a module served by the host's panel services.

#include "frame/layout.h"
#include "host/emulated/emulated_module.h"
#include "host/model/panel_services.h"
#include "host/model/variable_store.h"
#include "tests/emulated/module_files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr frame::RecordLayout layout = frame::image32;

// The gauge header of each gauge, in Linkage's order.
inline std::vector<host::Address> gauges(const host::ModuleBackend& module)
{
    std::vector<host::Address> found;
    const host::Address linkage = module.export_address("Linkage");
    for (host::Address at = linkage + layout.linkage.gauges; module.read_address(at) != 0; at += layout.pointer) {
        found.push_back(module.read_address(at));
    }
    return found;
}

inline std::string gauge_name(const host::ModuleBackend& module, host::Address gauge)
{
    return std::string(module.text(module.read_address(gauge + layout.gauge.name), 64));
}

inline host::Address root_element(const host::ModuleBackend& module, host::Address gauge)
{
    return module.read_address(module.read_address(gauge + layout.gauge.root));
}

// Every element reachable from the root through the following lists.
inline std::vector<host::Address> elements(const host::ModuleBackend& module, host::Address gauge)
{
    std::vector<host::Address> found, waiting = {root_element(module, gauge)};
    while (!waiting.empty()) {
        const host::Address element = waiting.back();
        waiting.pop_back();
        found.push_back(element);
        const host::Address following = module.read_address(element + layout.element.following);
        for (host::Address at = following; following != 0 && module.read_address(at) != 0; at += layout.pointer) {
            waiting.push_back(module.read_address(at));
        }
    }
    return found;
}

// The mouse function of the first child area whose box starts at `x`.
inline host::Address mouse_function_at(const host::ModuleBackend& module, host::Address gauge, std::int32_t x)
{
    for (host::Address area = module.read_address(gauge + layout.gauge.mouse_areas); module.read_u32(area) != 0;
         area += layout.mouse_area.size) {
        if (module.read_u32(area + layout.mouse_area.kind) == 2 && module.read_i32(area + layout.mouse_area.box) == x) {
            return module.read_address(area + layout.mouse_area.function);
        }
    }
    return 0;
}

// A module with the host's panel services in its ImportTable.
struct Served {
    explicit Served(const std::string& name) : module(host::load_emulated_module(windows_module(name)))
    {
        const host::Address import_table = module->export_address("ImportTable");
        module->write_address(import_table + layout.import_entry.address, module->service_table(services));
    }

    host::VariableStore variables;
    host::PanelServices services{variables};
    std::unique_ptr<host::ModuleBackend> module;
};
