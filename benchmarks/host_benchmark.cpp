// What the host stand-in costs with each backend: loading each module (the
// emulated one's start-up in the emulator included, and the descriptors
// read), and one frame of the whole demonstration panel, every gauge of
// both modules placed, after warm-up. `frame_ratio` reports the emulated
// frame's time as a multiple of the native one. Then drawing that panel's
// window: all of it again, and after one needle moved.

#include "host/core/host.h"
#include "host/drawing/panel_window.h"
#include "host/panel/demonstration.h"
#include "tests/module_path.h"
#include "win32/environment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

void load_module(benchmark::State& state, const char* name, Backend backend)
{
    const std::string path = module_path(name, backend);
    host::Host host;
    for (auto _ : state) benchmark::DoNotOptimize(host::Module(path, host.services()));
}

BENCHMARK_CAPTURE(load_module, Brimsett_native, "Brimsett", Backend::native)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_module, Brimsett_emulated, "Brimsett", Backend::emulated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_module, Tolvane_native, "Tolvane", Backend::native)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_module, Tolvane_emulated, "Tolvane", Backend::emulated)->Unit(benchmark::kMillisecond);

// The demonstration panel at its cruise, placed and warmed up.
class Panel {
public:
    explicit Panel(Backend backend)
    {
        win32::environment().reset();
        host::set_demo_flight_state(host_.variables());
        gauges_ = host::place_demo_gauges(host_, {module_path("Brimsett", backend), module_path("Tolvane", backend)});
        for (int i = 0; i < 10; ++i) frame();
    }

    void frame()
    {
        // A new tick at every frame, so the readout's texts are due and written.
        host_.variables().set(1, 1000.0 + 20.0 * host_.frames());
        host_.run_frame();
    }

    std::size_t gauges() const { return gauges_.size(); }
    const std::vector<const host::PlacedGauge*>& placed() const { return gauges_; }
    host::Host& host() { return host_; }

private:
    host::Host host_;
    std::vector<const host::PlacedGauge*> gauges_;
};

void demonstration_frame(benchmark::State& state, Backend backend)
{
    Panel panel(backend);
    for (auto _ : state) panel.frame();
    state.counters["gauges"] = static_cast<double>(panel.gauges());
}

BENCHMARK_CAPTURE(demonstration_frame, native, Backend::native)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(demonstration_frame, emulated, Backend::emulated)->Unit(benchmark::kMicrosecond);

// Both panels side by side, frame after frame, so the ratio compares runs
// under the same load of the machine.
void frame_ratio(benchmark::State& state)
{
    Panel native_panel(Backend::native);
    Panel emulated_panel(Backend::emulated);
    using clock = std::chrono::steady_clock;
    clock::duration native_time{}, emulated_time{};
    for (auto _ : state) {
        const auto start = clock::now();
        native_panel.frame();
        const auto middle = clock::now();
        emulated_panel.frame();
        native_time += middle - start;
        emulated_time += clock::now() - middle;
    }
    state.counters["emulated_per_native"] =
        std::chrono::duration<double>(emulated_time).count() / std::chrono::duration<double>(native_time).count();
}

BENCHMARK(frame_ratio)->Unit(benchmark::kMicrosecond);

// The demonstration panel's window over a warm native panel, drawn once:
// the images and layers that stay still are made.
struct DrawnPanel {
    DrawnPanel() { window.update(); }

    Panel panel{Backend::native};
    host::Renderer renderer;
    host::PanelWindow window = host::demo_panel(panel.placed(), renderer);
};

// The whole window drawn again, every gauge.
void full_redraw(benchmark::State& state)
{
    DrawnPanel drawn;
    for (auto _ : state) benchmark::DoNotOptimize(drawn.window.redraw());
}

BENCHMARK(full_redraw)->Unit(benchmark::kMillisecond);

// The vertical speed needle moves and nothing else: the drawing of that frame.
void one_needle_moved(benchmark::State& state)
{
    DrawnPanel drawn;
    double climb = 100;  // m/s x 256
    for (auto _ : state) {
        state.PauseTiming();
        climb = climb == 100 ? 101 : 100;
        drawn.panel.host().variables().set(65, climb);
        drawn.panel.host().run_frame();
        state.ResumeTiming();
        benchmark::DoNotOptimize(drawn.window.update());
    }
}

BENCHMARK(one_needle_moved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
