// gaugehost gps: the GPS readout's texts in each of its modes.

#include "host/cli/command.h"
#include "host/core/host.h"
#include "host/panel/demonstration.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {
namespace {

constexpr std::uint32_t host_tick = 1;
constexpr std::uint32_t ticks_per_frame = 18;  // far enough apart that every text refreshes

struct GpsRequest {
    std::string module = host::module_beside_program("Tolvane");
    std::vector<std::string> settings;
};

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
int show_gps_readout(const GpsRequest& request)
{
    host::Host host;
    const host::Module& tolvane = host.load(request.module);
    host::PlacedGauge& readout = host.place(tolvane, "gpsro");
    host::set_demo_flight_state(host.variables());
    for (const std::string& setting : request.settings) host.variables().apply_setting(setting);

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

}  // namespace

Command add_gps(CLI::App& app)
{
    auto request = std::make_shared<GpsRequest>();
    CLI::App* gps = app.add_subcommand("gps", "show the GPS readout's texts at the built-in flight state");
    gps->add_option("--module", request->module, "Tolvane module")->capture_default_str();
    add_settings_option(gps, request->settings);
    return {gps, [request] { return show_gps_readout(*request); }};
}

}  // namespace cli
