// gaugehost: the host stand-in's command line.

#include "host/host.h"
#include "host/inspect.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

namespace {

constexpr std::uint32_t indicated_airspeed_knots = 61;

// Places both airspeed indicators and prints, per indicated airspeed, where
// each needle points.
int sweep_airspeed(const std::string& module_path, double step)
{
    host::Host host;
    const host::Module& brimsett = host.load(module_path);
    host::PlacedGauge& knots = host.place(brimsett, "Airspeed_Kts");
    host::PlacedGauge& mph = host.place(brimsett, "Airspeed_Mph");

    std::printf("Indicated airspeed sweep: needle heading in degrees clockwise from straight up,\n"
                "aim point in face pixels.\n\n");
    std::printf("%8s | %-29s | %-29s\n", "IAS (kt)", "Airspeed_Kts", "Airspeed_Mph");
    for (double speed = 0; speed <= 260.0 + 1e-9; speed += step) {
        host.variables().set(indicated_airspeed_knots, speed);
        host.run_frame();
        std::printf("%8.1f", speed);
        for (const host::PlacedGauge* gauge : {&knots, &mph}) {
            const auto& needle = std::get<host::NeedleShows>(gauge->element(frame::ElementKind::needle)->shows);
            std::printf(" | %5.1f deg at (%5.1f, %5.1f)", needle.heading_degrees, needle.aim->x, needle.aim->y);
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Host stand-in for the Brimsett and Tolvane gauge modules"};
    app.require_subcommand(0, 1);

    std::string brimsett = host::module_beside_program("Brimsett");
    double step = 10.0;
    CLI::App* sweep = app.add_subcommand("sweep", "sweep the indicated airspeed over both airspeed indicators");
    sweep->add_option("--module", brimsett, "Brimsett module")->capture_default_str();
    sweep->add_option("--step", step, "knots between rows")->capture_default_str()->check(CLI::Range(0.1, 100.0));

    std::string inspected;
    CLI::App* inspect = app.add_subcommand("inspect", "describe a 32-bit Windows gauge module without loading it");
    inspect->add_option("FILE", inspected, "a .gau file")->required();

    CLI11_PARSE(app, argc, argv);
    if (*inspect) {
        try {
            std::fputs(host::describe(host::inspect_module_file(inspected)).c_str(), stdout);
            return 0;
        } catch (const host::InspectError& error) {
            std::fprintf(stderr, "gaugehost: %s: not a 32-bit gauge module: %s\n", inspected.c_str(), error.what());
            return 1;
        }
    }
    try {
        return sweep_airspeed(brimsett, step);
    } catch (const host::ModuleError& error) {
        std::fprintf(stderr, "gaugehost: %s\n", error.what());
        return 1;
    }
}
