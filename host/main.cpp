// gaugehost: the host stand-in's command line.

#include "host/flight_animation.h"
#include "host/gauge_catalogue.h"
#include "host/host.h"
#include "host/inspect.h"
#include "host/nearest_names.h"
#include "host/panel.h"
#include "host/panel_check.h"
#include "host/panel_picture.h"
#include "host/panel_server.h"
#include "host/render_panel.h"
#include "win32/environment.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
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
    for (const std::string& setting : settings) host.variables().apply_setting(setting);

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

// Declared first in a command, so it runs last: after every picture and
// renderer are gone.
struct FontCacheRelease {
    ~FontCacheRelease() { host::release_font_caches(); }
};

// The folder that stands for the simulator's folder; throws for one that is not there.
std::filesystem::path simulator_folder(const std::string& folder)
{
    if (!folder.empty() && !std::filesystem::is_directory(folder)) {
        throw std::runtime_error("--folder " + folder + ": no such folder");
    }
    return folder;
}

struct RenderRequest {
    std::vector<std::string> modules;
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
int render(const RenderRequest& request)
{
    const FontCacheRelease release_font_caches_at_return;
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

struct PanelRequest {
    std::string configuration;
    std::string output;  // a folder; empty: beside the program
    std::vector<std::string> settings;
    std::string folder;
    bool native = false;
};

host::PanelOptions panel_options(const PanelRequest& request)
{
    return {.native = request.native, .settings = request.settings, .folder = simulator_folder(request.folder)};
}

bool any_error(const std::vector<host::Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const host::Finding& finding) { return finding.severity == host::Severity::error; });
}

void print_findings(const host::Panel& panel, const std::vector<host::Finding>& findings, FILE* out)
{
    for (const host::Finding& finding : findings) {
        std::fprintf(out, "%s\n", host::format_finding(panel.configuration().file, finding).c_str());
    }
}

// "Main panel.png", "Radios (hidden).png": the window's name without the
// characters a file name cannot hold, once in the folder.
std::string picture_name(const host::ConfiguredWindow& window, std::set<std::string>& taken)
{
    std::string name = window.name();
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < ' ' || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    if (!window.shown) name += " (hidden)";
    std::string unique = name;
    for (int copy = 2; !taken.insert(unique).second; ++copy) unique = name + " " + std::to_string(copy);
    return unique + ".png";
}

// Draws every window of the panel at the built-in flight state, one picture
// each, and prints their paths; what cannot be drawn goes to standard error.
int draw_panel(const PanelRequest& request)
{
    const FontCacheRelease release_font_caches_at_return;
    host::Panel panel(host::read_panel_configuration(request.configuration), panel_options(request));
    print_findings(panel, panel.findings(), stderr);
    panel.run_frame();

    const std::filesystem::path output =
        request.output.empty() ? std::filesystem::path(host::module_beside_program("x")).parent_path()
                               : std::filesystem::path(request.output);
    std::filesystem::create_directories(output);
    std::set<std::string> taken;
    for (const host::ConfiguredWindow& window : panel.windows()) {
        if (!window.drawable()) continue;
        const std::filesystem::path path = output / picture_name(window, taken);
        host::draw_window(panel, window).write_png(path.string());
        std::printf("%s\n", std::filesystem::absolute(path).string().c_str());
    }
    return any_error(panel.findings()) ? 1 : 0;
}

// Prints every finding; a check changes no file, so the gauges' removal
// writes any hour file into a scratch folder.
int check_panel(const PanelRequest& request)
{
    host::Panel panel(host::read_panel_configuration(request.configuration), panel_options(request));
    const std::vector<host::Finding> findings = host::check_panel(panel);
    print_findings(panel, findings, stdout);
    win32::environment().sandbox.clear();
    return any_error(findings) ? 1 : 0;
}

struct ServeRequest {
    PanelRequest panel;
    std::string flight;
    std::string address = "127.0.0.1";
    int port = 8080;
};

// Runs the panel and serves it to web pages until the process is stopped.
int serve_panel(const ServeRequest& request)
{
    host::Panel panel(host::read_panel_configuration(request.panel.configuration), panel_options(request.panel));
    print_findings(panel, panel.findings(), stderr);
    host::ServerOptions options = {.address = request.address, .port = request.port, .page_folder = GAUGEHOST_PAGE_FOLDER};
    if (!request.flight.empty()) options.flight = host::Flight::read_file(request.flight);
    host::PanelServer server(panel, std::move(options));
    std::printf("gaugehost: serving %s at http://%s:%d/ (%s)\n", request.panel.configuration.c_str(),
                request.address.c_str(), server.port(),
                request.address == "127.0.0.1" ? "loopback only; --listen ADDRESS serves others"
                                               : "reachable from other machines");
    std::fflush(stdout);
    server.run();
    return 0;
}

struct PlayRequest {
    PanelRequest panel;
    std::string flight;
    std::string output;
    double frames_per_second = 5;
};

// Plays a flight into the panel and writes its animation and key event log.
int play_flight(const PlayRequest& request)
{
    const FontCacheRelease release_font_caches_at_return;
    host::Panel panel(host::read_panel_configuration(request.panel.configuration), panel_options(request.panel));
    print_findings(panel, panel.findings(), stderr);
    const host::AnimationFigures figures = host::write_flight_animation(
        panel, host::Flight::read_file(request.flight), request.output, request.frames_per_second);
    std::printf("%s: %zu frames, %ju bytes; key events in %s.log\n",
                std::filesystem::absolute(request.output).string().c_str(), figures.frames, figures.bytes,
                request.output.c_str());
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
    CLI::Option* gauge_option = render_command->add_option("--gauge", request.gauge, "draw only this gauge");
    render_command->add_option("--set", request.settings, "TOKEN=VALUE over the built-in state, in the token's own kind");
    render_command->add_option("--width", request.width, "picture width in pixels")
        ->check(CLI::Range(1, host::Renderer::largest_side));
    render_command->add_option("--output", request.output, "PNG file (default: beside the program)");
    render_command->add_option("--text", request.text, "the gauge's parameter text (default: its example)")
        ->needs(gauge_option);
    render_command->add_option("--folder", request.folder,
                               "the folder that stands for the simulator's folder (hour files in its gauges folder)");

    PanelRequest panel_request;
    CLI::App* panel_command = app.add_subcommand(
        "panel", "draw each window of a panel configuration to a PNG file and print their paths");
    panel_command->add_option("PANEL", panel_request.configuration, "the panel configuration")->required();
    panel_command->add_option("--output", panel_request.output, "folder for the pictures (default: beside the program)");
    panel_command->add_option("--set", panel_request.settings, "TOKEN=VALUE over the built-in state, in the token's own kind");
    panel_command->add_option("--folder", panel_request.folder,
                              "the folder that stands for the simulator's folder (default: the configuration's)");
    panel_command->add_flag("--native", panel_request.native, "the modules built for this machine, not the .gau files");

    PanelRequest check_request;
    CLI::App* check_command = app.add_subcommand(
        "check", "list every problem of a panel configuration as FILE:LINE:COLUMN: error|warning: message");
    check_command->add_option("PANEL", check_request.configuration, "the panel configuration")->required();
    check_command->add_option("--folder", check_request.folder,
                              "the folder that stands for the simulator's folder (default: the configuration's)");
    check_command->add_flag("--native", check_request.native, "the modules built for this machine, not the .gau files");

    ServeRequest serve_request;
    serve_request.panel.configuration = "examples/panel.cfg";
    CLI::App* serve_command = app.add_subcommand("serve", "run a panel and serve it to web pages");
    serve_command->add_option("PANEL", serve_request.panel.configuration, "the panel configuration")->capture_default_str();
    serve_command->add_option("--port", serve_request.port, "the port (0: any free one)")->capture_default_str()
        ->check(CLI::Range(0, 65535));
    serve_command->add_option("--listen", serve_request.address, "the address to listen on")->capture_default_str();
    serve_command->add_option("--flight", serve_request.flight, "a flight recording (CSV) for the page to play");
    serve_command->add_option("--set", serve_request.panel.settings, "TOKEN=VALUE over the built-in state, in the token's own kind");
    serve_command->add_option("--folder", serve_request.panel.folder,
                              "the folder that stands for the simulator's folder (default: the configuration's)");
    serve_command->add_flag("--native", serve_request.panel.native, "the modules built for this machine, not the .gau files");

    PlayRequest play_request;
    CLI::App* play_command = app.add_subcommand(
        "play", "play a flight recording into a panel and write its first window as an animated WebP picture");
    play_command->add_option("PANEL", play_request.panel.configuration, "the panel configuration")->required();
    play_command->add_option("FLIGHT", play_request.flight, "the flight recording (CSV)")->required();
    play_command->add_option("--output", play_request.output, "the WebP file; the key events go to FILE.log")->required();
    play_command->add_option("--fps", play_request.frames_per_second, "frames per second of flight")
        ->capture_default_str()->check(CLI::Range(1.0, 60.0));
    play_command->add_option("--folder", play_request.panel.folder,
                             "the folder that stands for the simulator's folder (default: the configuration's)");
    play_command->add_flag("--native", play_request.panel.native, "the modules built for this machine, not the .gau files");

    std::vector<std::string> listed_modules;
    CLI::App* gauges_command = app.add_subcommand(
        "gauges", "list every gauge with its size, the host values it reads and its parameter text's keys");
    gauges_command->add_option("--module", listed_modules, "modules to list (default: those beside the program)");
    render_command->add_option("--language", request.language,
                               "the host's user interface language, a Windows language id: 0x0409 US English "
                               "(default), 0x040C French");

    std::string inspected;
    CLI::App* inspect = app.add_subcommand("inspect", "describe a gauge module file without running it");
    inspect->add_option("FILE", inspected, "a .gau file, or a module built for this machine")->required();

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
            std::fprintf(stderr, "gaugehost: %s: not a gauge module: %s\n", inspected.c_str(), error.what());
            return 1;
        }
    }
    try {
        if (*gps) return show_gps_readout(tolvane, gps_settings);
        if (*panel_command) return draw_panel(panel_request);
        if (*check_command) return check_panel(check_request);
        if (*serve_command) return serve_panel(serve_request);
        if (*play_command) return play_flight(play_request);
        if (*gauges_command) {
            std::fputs(host::describe_gauges(listed_modules.empty() ? host::demo_modules() : listed_modules).c_str(),
                       stdout);
            return 0;
        }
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
