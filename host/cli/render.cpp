// gaugehost render: the demonstration panel, or one gauge, as a PNG file.

#include "host/cli/command.h"
#include "host/core/host.h"
#include "host/drawing/panel_window.h"
#include "host/panel/demonstration.h"
#include "host/panel/nearest_names.h"
#include "win32/environment.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

struct RenderRequest {
    std::vector<std::string> modules;  // empty: those beside the program
    std::string gauge;  // empty: the demonstration panel
    std::optional<std::string> text;  // the gauge's parameter text; none: its example
    std::vector<std::string> settings;  // TOKEN=VALUE
    int width = 0;  // 0: the picture's own width
    std::string output;
    std::string folder;  // the simulator's folder; empty: a scratch folder
    std::uint16_t language = win32::Environment::default_ui_language;  // the host's user interface language
};

// The named gauge of the first module that has one, placed with the text;
// a wrong name is answered with the nearest names of every module.
const host::PlacedGauge& place_named_gauge(host::Host& host, const RenderRequest& request)
{
    std::vector<std::string> names;
    for (const std::string& path : request.modules) {
        const host::Module& module = host.load(path);
        if (module.gauge(request.gauge)) {
            return host.place(module, request.gauge, request.text.value_or(host::demo_parameter_text(request.gauge)));
        }
        for (const host::GaugeDescription& gauge : module.gauges()) names.push_back(gauge.name);
    }
    throw host::ModuleError("no gauge named " + request.gauge + host::nearest_names_note(request.gauge, names));
}

// Renders the demonstration panel, or one gauge, at the built-in flight
// state changed by the request's settings, and prints the picture's path.
int render(RenderRequest request)
{
    const FontCacheRelease release_font_caches_at_return;
    if (request.modules.empty()) request.modules = host::demo_modules();
    win32::environment().sandbox = simulator_folder(request.folder);
    win32::environment().ui_language = request.language;
    host::Host host;
    host::set_demo_flight_state(host.variables());
    for (const std::string& setting : request.settings) host.variables().apply_setting(setting);

    std::vector<const host::PlacedGauge*> placed;
    if (request.gauge.empty()) {
        placed = host::place_demo_gauges(host, request.modules);
    } else {
        placed.push_back(&place_named_gauge(host, request));
    }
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

Command add_render(CLI::App& app)
{
    auto request = std::make_shared<RenderRequest>();
    CLI::App* render_command = app.add_subcommand(
        "render", "draw every gauge on a demonstration panel, or one gauge, to a PNG file and print its path");
    render_command->add_option("--module", request->modules, "modules to load (default: those beside the program)");
    CLI::Option* gauge_option = render_command->add_option("--gauge", request->gauge, "draw only this gauge");
    add_settings_option(render_command, request->settings);
    render_command->add_option("--width", request->width, "picture width in pixels")
        ->check(CLI::Range(1, host::Renderer::largest_side));
    render_command->add_option("--output", request->output, "PNG file (default: beside the program)");
    render_command->add_option("--text", request->text, "the gauge's parameter text (default: its example)")
        ->needs(gauge_option);
    add_folder_option(render_command, request->folder, " (hour files in its gauges folder)");
    render_command->add_option("--language", request->language,
                               "the host's user interface language, a Windows language id: 0x0409 US English "
                               "(default), 0x040C French");
    return {render_command, [request] { return render(*request); }};
}

}  // namespace cli
