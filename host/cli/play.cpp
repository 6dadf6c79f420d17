// gaugehost play: a flight recording played into a panel, as an animation.

#include "host/animation/flight_animation.h"
#include "host/cli/command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace cli {
namespace {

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

Command add_play(CLI::App& app)
{
    auto request = std::make_shared<PlayRequest>();
    CLI::App* play_command = app.add_subcommand(
        "play", "play a flight recording into a panel and write its first window as an animated WebP picture");
    play_command->add_option("PANEL", request->panel.configuration, "the panel configuration")->required();
    play_command->add_option("FLIGHT", request->flight, "the flight recording (CSV)")->required();
    play_command->add_option("--output", request->output, "the WebP file; the key events go to FILE.log")->required();
    play_command->add_option("--fps", request->frames_per_second, "frames per second of flight")
        ->capture_default_str()->check(CLI::Range(1.0, 60.0));
    add_panel_options(play_command, request->panel);
    return {play_command, [request] { return play_flight(*request); }};
}

}  // namespace cli
