// gaugehost panel: each window of a panel configuration as a PNG file.

#include "host/cli/command.h"
#include "host/core/host.h"
#include "host/panel/panel_picture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <string_view>

namespace cli {
namespace {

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

// How long `panel --flightgear` waits for FlightGear's first packet.
constexpr double flightgear_wait_seconds = 10;

// Sets the tokens that FlightGear feeds from its latest packet, waiting for
// one that is not skipped.
void take_flightgear_state(host::FlightGearLink& link, host::VariableStore& variables)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(flightgear_wait_seconds);
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !link.wait(left)) {
            throw std::runtime_error("no packet from FlightGear on UDP port " + std::to_string(link.port()) + " in " +
                                     std::to_string(int(flightgear_wait_seconds)) + " s");
        }
        const std::vector<host::Packet> packets = link.receive(0);
        for (const std::string& note : link.take_notes()) std::fprintf(stderr, "gaugehost: %s\n", note.c_str());
        if (packets.empty()) continue;
        link.feed(packets.back(), variables, 0);
        return;
    }
}

// Draws every window of the panel at the built-in flight state (or
// FlightGear's), one picture each, and prints their paths; what cannot be
// drawn goes to standard error.
int draw_panel(const PanelRequest& request, int flightgear)
{
    const FontCacheRelease release_font_caches_at_return;
    std::optional<host::FlightGearLink> link;
    if (flightgear) link = flightgear_link(flightgear);
    host::Panel panel(host::read_panel_configuration(request.configuration), panel_options(request));
    print_findings(panel, panel.findings(), stderr);
    if (link) take_flightgear_state(*link, panel.host().variables());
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

}  // namespace

Command add_panel(CLI::App& app)
{
    auto request = std::make_shared<PanelRequest>();
    auto flightgear = std::make_shared<int>(0);
    CLI::App* panel_command = app.add_subcommand(
        "panel", "draw each window of a panel configuration to a PNG file and print their paths");
    panel_command->add_option("PANEL", request->configuration, "the panel configuration")->required();
    panel_command->add_option("--output", request->output, "folder for the pictures (default: beside the program)");
    add_settings_option(panel_command, request->settings);
    add_panel_options(panel_command, *request);
    add_flightgear_option(panel_command, *flightgear, "draw FlightGear's state now");
    return {panel_command, [request, flightgear] { return draw_panel(*request, *flightgear); }};
}

}  // namespace cli
