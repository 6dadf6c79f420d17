// What the emulated runtime costs: loading each real .gau (its start-up in
// the emulator included) and one value callback call into module code.

#include "host/emulated/emulated_module.h"
#include "tests/emulated/module_files.h"
#include "tests/emulated/module_records.h"

#include <benchmark/benchmark.h>

namespace {

void load_module(benchmark::State& state, const char* name)
{
    const std::string path = windows_module(name);
    for (auto _ : state) benchmark::DoNotOptimize(host::load_emulated_module(path));
}

BENCHMARK_CAPTURE(load_module, Brimsett, "Brimsett")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_module, Tolvane, "Tolvane")->Unit(benchmark::kMillisecond);

// The deviation scale's visibility callback of Tolvane's readout: a short
// callback that reads module state and returns a double.
void value_callback(benchmark::State& state)
{
    const auto tolvane = host::load_emulated_module(windows_module("Tolvane"));
    host::Address element = root_element(*tolvane, gauges(*tolvane)[0]);
    while (tolvane->read_u32(element + layout.element.kind) != 4) {
        element = tolvane->read_address(tolvane->read_address(element + layout.element.following));
    }
    const host::Address callback = tolvane->read_address(element + layout.icon.callback);
    for (auto _ : state) benchmark::DoNotOptimize(tolvane->call_value_callback(callback, element));
}

BENCHMARK(value_callback);

// A readout text callback: two service calls (the tick is in the element,
// the bearing is looked up) and a formatted text.
void text_callback(benchmark::State& state)
{
    Served served("Tolvane");
    served.variables.set(836, 1.0);
    host::ModuleBackend& tolvane = *served.module;

    host::Address element = root_element(tolvane, gauges(tolvane)[0]);
    auto position = [&](int axis) { return tolvane.read_i32(element + layout.element.position + 4 * axis); };
    while (position(0) != 85 || position(1) != 40) {
        element = tolvane.read_address(tolvane.read_address(element + layout.element.following));
    }
    tolvane.write_address(element + layout.string.text, tolvane.allocate(16));
    const host::Address callback = tolvane.read_address(element + layout.string.callback);
    double tick = 0;
    for (auto _ : state) {
        // A new tick each time, so the text is due and written at every call.
        tick += 10;
        tolvane.write_f64(element + layout.string.sources + 2 * layout.variable.size + layout.variable.value, tick);
        benchmark::DoNotOptimize(tolvane.call_value_callback(callback, element));
    }
}

BENCHMARK(text_callback);

}  // namespace

BENCHMARK_MAIN();
