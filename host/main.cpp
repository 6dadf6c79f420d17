// gaugehost: the host stand-in's command line.

#include "host/host.h"
#include "host/inspect.h"
#include "host/render_panel.h"
#include "win32/environment.h"

#include <CLI/CLI.hpp>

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

// TOKEN=VALUE, the value in the token's own kind.
void apply_setting(host::VariableStore& variables, const std::string& setting)
{
    try {
        auto [token, value] = variables.tokens().setting(setting);
        variables.set_value(token->number, std::move(value));
    } catch (const host::TokenError& error) {
        throw host::TokenError("--set " + setting + ": " + error.what());
    }
}

constexpr std::uint32_t host_tick = 1;
constexpr std::uint32_t ticks_per_frame = 18;  // far enough apart that every text refreshes

// Clicks the centre of the first child area with the given cursor.
void click_area_with_cursor(host::Host& host, host::PlacedGauge& gauge, std::int32_t cursor)
{
    for (const host::ResolvedArea& child : gauge.mouse().children()) {
        if (child.area.cursor != cursor) continue;
        host.mouse(gauge, child.box.x + child.box.width / 2, child.box.y + child.box.height / 2);
        return;
    }
}

// Places the GPS readout at the built-in flight state (with any settings over
// it) and prints every text, in drawing order, in each of its three modes.
int show_gps_readout(const std::string& module_path, const std::vector<std::string>& settings)
{
    host::Host host;
    const host::Module& tolvane = host.load(module_path);
    host::PlacedGauge& readout = host.place(tolvane, "gpsro");
    host::set_demo_flight_state(host.variables());
    for (const std::string& setting : settings) apply_setting(host.variables(), setting);

    const auto words = readout.host_area_words();
    std::printf("GPS readout \"gpsro\" (host area words %u and %u): texts in drawing order, at their\n"
                "positions in face pixels, in each cross-track mode.\n",
                words[0], words[1]);
    const char* modes[] = {"deviation bar", "cross-track text", "steering text"};
    for (int mode = 1; mode <= 3; ++mode) {
        if (mode > 1) click_area_with_cursor(host, readout, frame::cursor_up_arrow);
        host.variables().set(host_tick, static_cast<double>(host.frames() + 1) * ticks_per_frame);
        host.run_frame();
        std::printf("\nMode %d, %s:\n", mode, modes[mode - 1]);
        for (const host::ElementState& state : readout.elements()) {
            const frame::Point at = state.element.position;
            if (const auto* text = std::get_if<host::StringShows>(&state.shows)) {
                std::printf("  text at (%3d, %3d)  \"%s\"\n", at.x, at.y, text->text.c_str());
            } else if (const auto* bar = std::get_if<host::SliderShows>(&state.shows)) {
                std::printf("  bar  at (%3d, %3d)  %+.2f units, %+.1f pixels%s\n", at.x, at.y, bar->x_value,
                            bar->offset.x, state.hidden ? ", hidden" : "");
            } else if (const auto* icon = std::get_if<host::IconShows>(&state.shows)) {
                std::printf("  scale at (%3d, %3d) %s\n", at.x, at.y, icon->image < 0 ? "hidden" : "shown");
            }
        }
    }
    return 0;
}

struct RenderRequest {
    std::vector<std::string> modules;
    std::string gauge;  // empty: the demonstration panel
    std::vector<std::string> settings;  // TOKEN=VALUE
    int width = 0;  // 0: the picture's own width
    std::string output;
    std::uint16_t language = win32::Environment::default_ui_language;  // the host's user interface language
};

// Renders the demonstration panel, or one gauge, at the built-in flight
// state changed by the request's settings, and prints the picture's path.
int render(const RenderRequest& request)
{
    // Declared first, so it runs last: after every picture and the renderer are gone.
    struct FontCacheRelease {
        ~FontCacheRelease() { host::release_font_caches(); }
    } release_font_caches_at_return;
    win32::environment().ui_language = request.language;
    host::Host host;
    host::set_demo_flight_state(host.variables());
    for (const std::string& setting : request.settings) apply_setting(host.variables(), setting);

    std::vector<const host::PlacedGauge*> placed;
    if (request.gauge.empty()) {
        placed = host::place_demo_gauges(host, request.modules);
    } else {
        for (const std::string& path : request.modules) {
            const host::Module& module = host.load(path);
            if (module.gauge(request.gauge)) {
                placed.push_back(&host.place(module, request.gauge, host::demo_parameter_text(request.gauge)));
                break;
            }
        }
    }
    if (placed.empty()) throw host::ModuleError("no gauge named " + request.gauge);
    host.run_frame();

    // By default the picture goes beside the program, like the modules.
    std::filesystem::path output = request.output;
    if (output.empty()) {
        output = std::filesystem::path(host::module_beside_program("x")).parent_path() /
                 ((request.gauge.empty() ? std::string("panel") : request.gauge) + ".png");
    }
    host::Renderer renderer;
    const std::optional<int> width = request.width ? std::optional<int>(request.width) : std::nullopt;
    if (request.gauge.empty()) {
        host::PanelWindow panel = host::demo_panel(placed, renderer);
        panel.update();
        if (width) {
            panel.picture().scaled_to_width(*width).write_png(output.string());
        } else {
            panel.picture().write_png(output.string());
        }
    } else {
        renderer.render(*placed.front(), width).write_png(output.string());
    }
    std::printf("%s\n", std::filesystem::absolute(output).string().c_str());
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

    std::string tolvane = host::module_beside_program("Tolvane");
    std::vector<std::string> gps_settings;
    CLI::App* gps = app.add_subcommand("gps", "show the GPS readout's texts at the built-in flight state");
    gps->add_option("--module", tolvane, "Tolvane module")->capture_default_str();
    gps->add_option("--set", gps_settings, "TOKEN=VALUE over the built-in state, in the token's own kind");

    RenderRequest request;
    CLI::App* render_command = app.add_subcommand(
        "render", "draw every gauge on a demonstration panel, or one gauge, to a PNG file and print its path");
    render_command->add_option("--module", request.modules, "modules to load (default: those beside the program)");
    render_command->add_option("--gauge", request.gauge, "draw only this gauge");
    render_command->add_option("--set", request.settings, "TOKEN=VALUE over the built-in state, in the token's own kind");
    render_command->add_option("--width", request.width, "picture width in pixels")
        ->check(CLI::Range(1, host::Renderer::largest_side));
    render_command->add_option("--output", request.output, "PNG file (default: beside the program)");
    render_command->add_option("--language", request.language,
                               "the host's user interface language, a Windows language id: 0x0409 US English "
                               "(default), 0x040C French");

    std::string inspected;
    CLI::App* inspect = app.add_subcommand("inspect", "describe a 32-bit Windows gauge module without loading it");
    inspect->add_option("FILE", inspected, "a .gau file")->required();

    CLI11_PARSE(app, argc, argv);
    if (*inspect) {
        try {
            const host::InspectedModule module = host::inspect_module_file(inspected);
            std::fputs(host::describe(module).c_str(), stdout);
            if (module.read_only_records.empty()) return 0;
            std::fprintf(stderr, "gaugehost: %s: not sound: %s%s\n", inspected.c_str(),
                         module.read_only_records.front().c_str(),
                         module.read_only_records.size() > 1 ? " (and more, listed above)" : "");
            return 1;
        } catch (const host::InspectError& error) {
            std::fprintf(stderr, "gaugehost: %s: not a 32-bit gauge module: %s\n", inspected.c_str(), error.what());
            return 1;
        }
    }
    try {
        if (*gps) return show_gps_readout(tolvane, gps_settings);
        if (*render_command) {
            if (request.modules.empty()) request.modules = host::demo_modules();
            return render(request);
        }
        return sweep_airspeed(brimsett, step);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gaugehost: %s\n", error.what());
        return 1;
    }
}
