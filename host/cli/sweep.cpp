// gaugehost sweep: where both airspeed needles point, airspeed by airspeed.

#include "host/cli/command.h"
#include "host/core/host.h"

#include <cstdio>
#include <memory>
#include <string>
#include <variant>

namespace cli {
namespace {

// The token under which the sweep sets indicated airspeed in the variable store, used as given.
constexpr std::uint32_t indicated_airspeed_knots = 61;

struct SweepRequest {
    // By default, the module named Brimsett that module_beside_program places beside the program.
    std::string module = host::module_beside_program("Brimsett");
    double step = 10.0;
};

// Places both airspeed indicators and prints, per indicated airspeed, where
// each needle points.
int sweep_airspeed(const SweepRequest& request)
{
    host::Host host;
    const host::Module& brimsett = host.load(request.module);
    host::PlacedGauge& knots = host.place(brimsett, "Airspeed_Kts");
    host::PlacedGauge& mph = host.place(brimsett, "Airspeed_Mph");

    std::printf("Indicated airspeed sweep: needle heading in degrees clockwise from straight up,\n"
                "aim point in face pixels.\n\n");
    std::printf("%8s | %-29s | %-29s\n", "IAS (kt)", "Airspeed_Kts", "Airspeed_Mph");
    // The 1e-9 allowance keeps the 260 kt row when repeated addition of a step such as 0.1 drifts
    // just past 260. With the default step of 10 there are 27 rows, 0 to 260.
    for (double speed = 0; speed <= 260.0 + 1e-9; speed += request.step) {
        // The speed is set before the frame runs, so each row shows the needles after they have
        // been updated for that speed.
        host.variables().set(indicated_airspeed_knots, speed);
        host.run_frame();
        std::printf("%8.1f", speed);
        for (const host::PlacedGauge* gauge : {&knots, &mph}) {
            // The first needle element of each gauge is used. std::get throws
            // std::bad_variant_access if shows holds any other alternative.
            const auto& needle = std::get<host::NeedleShows>(gauge->element(frame::ElementKind::needle)->shows);
            std::printf(" | %5.1f deg at (%5.1f, %5.1f)", needle.heading_degrees, needle.aim->x, needle.aim->y);
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

Command add_sweep(CLI::App& app)
{
    auto request = std::make_shared<SweepRequest>();
    CLI::App* sweep = app.add_subcommand("sweep", "sweep the indicated airspeed over both airspeed indicators");
    sweep->add_option("--module", request->module, "Brimsett module")->capture_default_str();
    // CLI11 rejects steps outside 0.1 to 100 kt, which bounds the number of rows.
    sweep->add_option("--step", request->step, "knots between rows")->capture_default_str()->check(CLI::Range(0.1, 100.0));
    return {sweep, [request] { return sweep_airspeed(*request); }};
}

}  // namespace cli
