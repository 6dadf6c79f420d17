// The instructions that each gauge's module code runs in one warm frame of
// the demonstration panel, on the modules built for this machine. Meant to
// run under callgrind, as scripts/bench.sh does, with collection off at the
// start and toggled by '*NativeModule::call_*': only calls into module code
// are counted (with the panel services they call back into). Each gauge's
// frame is dumped under the gauge's name.

#include "host/core/host.h"
#include "host/panel/demonstration.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

int main()
{
    try {
        for (const std::string& path : host::demo_modules()) {
            host::Host counting;
            const host::Module& module = counting.load(path);
            for (const host::GaugeDescription& gauge : module.gauges()) {
                // A host of its own, so that the frame runs this gauge alone.
                host::Host host;
                host::set_demo_flight_state(host.variables());
                host.place(host.load(path), gauge.name, host::demo_parameter_text(gauge.name));
                for (int i = 0; i < 10; ++i) host.run_frame();
                host.variables().set(1, 1000.0 + 20.0 * host.frames());  // a new tick: the readout's texts are due
                CALLGRIND_ZERO_STATS;
                host.run_frame();
                CALLGRIND_DUMP_STATS_AT(gauge.name.c_str());
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "callback_instructions: %s\n", error.what());
        return 1;
    }
    return 0;
}
