// gaugehost: the host stand-in's command line.

#include "host/host.h"
#ifdef GAUGEHOST_RENDER
#include "host/render_panel.h"
#endif

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

#ifdef GAUGEHOST_RENDER

struct RenderRequest {
    std::vector<std::string> modules;
    std::string gauge;  // empty: the demonstration panel
    std::vector<std::string> settings;  // TOKEN=VALUE
    int width = 0;  // 0: the picture's own width
    std::string output;
};

// TOKEN=VALUE: a number sets a number; anything else sets a text.
void apply_setting(host::VariableStore& variables, const std::string& setting)
{
    const std::size_t equals = setting.find('=');
    std::uint32_t token = 0;
    const char* token_end = setting.data() + (equals == std::string::npos ? setting.size() : equals);
    if (equals == std::string::npos || std::from_chars(setting.data(), token_end, token).ptr != token_end ||
        equals == 0) {
        throw std::invalid_argument("--set wants TOKEN=VALUE, not " + setting);
    }
    const std::string value = setting.substr(equals + 1);
    double number = 0;
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
    if (!value.empty() && parsed.ec == std::errc() && parsed.ptr == value.data() + value.size()) {
        variables.set(token, number);
    } else {
        variables.set_text(token, value);
    }
}

// Renders the demonstration panel, or one gauge, at the built-in flight
// state changed by the request's settings, and prints the picture's path.
int render(const RenderRequest& request)
{
    // Declared first, so it runs last: after every picture and the renderer are gone.
    struct FontCacheRelease {
        ~FontCacheRelease() { host::release_font_caches(); }
    } release_font_caches_at_return;
    host::Host host;
    host::set_demo_flight_state(host.variables());
    for (const std::string& setting : request.settings) apply_setting(host.variables(), setting);

    std::vector<const host::PlacedGauge*> placed;
    for (const std::string& path : request.modules) {
        const host::Module& module = host.load(path);
        for (const frame::GaugeHeader* header : module.gauges()) {
            const bool wanted = request.gauge.empty() ? true : placed.empty() && request.gauge == header->name;
            if (wanted) placed.push_back(&host.place(module, header->name));
        }
    }
    if (placed.empty()) throw host::ModuleError("no gauge named " + request.gauge);
    host.run_frame();

    host::Renderer renderer;
    const std::optional<int> width = request.width ? std::optional<int>(request.width) : std::nullopt;
    host::Picture picture = request.gauge.empty() ? host::render_panel(placed, renderer)
                                                  : renderer.render(*placed.front(), width);
    if (request.gauge.empty() && width) picture = picture.scaled_to_width(*width);

    // By default the picture goes beside the program, like the modules.
    std::filesystem::path output = request.output;
    if (output.empty()) {
        output = std::filesystem::path(host::module_beside_program("x")).parent_path() /
                 ((request.gauge.empty() ? std::string("panel") : request.gauge) + ".png");
    }
    picture.write_png(output.string());
    std::printf("%s\n", std::filesystem::absolute(output).string().c_str());
    return 0;
}

#endif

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

#ifdef GAUGEHOST_RENDER
    RenderRequest request;
    CLI::App* render_command = app.add_subcommand(
        "render", "draw every gauge on a demonstration panel, or one gauge, to a PNG file and print its path");
    render_command->add_option("--module", request.modules, "modules to load (default: those beside the program)");
    render_command->add_option("--gauge", request.gauge, "draw only this gauge");
    render_command->add_option("--set", request.settings, "TOKEN=VALUE, over the built-in flight state");
    render_command->add_option("--width", request.width, "picture width in pixels")
        ->check(CLI::Range(1, host::Renderer::largest_side));
    render_command->add_option("--output", request.output, "PNG file (default: beside the program)");
#endif

    CLI11_PARSE(app, argc, argv);
    try {
#ifdef GAUGEHOST_RENDER
        if (*render_command) {
            if (request.modules.empty()) request.modules = host::demo_modules();
            return render(request);
        }
#endif
        return sweep_airspeed(brimsett, step);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gaugehost: %s\n", error.what());
        return 1;
    }
}
