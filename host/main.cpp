// gaugehost: the host stand-in's command line.

#include "host/host.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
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

// A flight state for the GPS readout: token and value, a text where the
// value is not a number.
struct Setting {
    std::uint32_t token;
    std::string value;
};

const std::vector<Setting> sample_flight = {
    {832, "61.75"},   // ground speed, m/s (120 kt)
    {835, "42600"},   // distance to the active waypoint, m (23 NM)
    {836, "1.19"},    // bearing to it, radians (68 degrees)
    {837, "-900"},    // cross-track error, m (0.49 NM, steer left)
    {839, "KPAE"},    // next waypoint
    {847, "70"},      // desired track, degrees
    {848, "1"},       // navigation source: the GPS
};

constexpr std::uint32_t host_tick = 1;
constexpr std::uint32_t ticks_per_frame = 18;  // far enough apart that every text refreshes

void apply(host::VariableStore& variables, const Setting& setting)
{
    char* end = nullptr;
    const double number = std::strtod(setting.value.c_str(), &end);
    if (!setting.value.empty() && *end == 0) {
        variables.set(setting.token, number);
    } else {
        variables.set_text(setting.token, setting.value);
    }
}

// "TOKEN=VALUE" as a setting; nullopt when it is not of that form.
std::optional<Setting> parse_setting(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    const std::string token = text.substr(0, equals);
    char* end = nullptr;
    const unsigned long number = std::strtoul(token.c_str(), &end, 10);
    if (*end != 0 || number == 0 || number > 0xFFFFFFFFul) return std::nullopt;
    return Setting{static_cast<std::uint32_t>(number), text.substr(equals + 1)};
}

// Clicks the centre of the first child area with the given cursor.
void click_area_with_cursor(host::Host& host, host::PlacedGauge& gauge, std::int32_t cursor)
{
    for (const host::ResolvedArea& child : gauge.mouse().children()) {
        if (child.area->cursor != cursor) continue;
        host.mouse(gauge, child.box.x + child.box.width / 2, child.box.y + child.box.height / 2);
        return;
    }
}

// Places the GPS readout at the sample flight state (with any settings over
// it) and prints every text, in drawing order, in each of its three modes.
int show_gps_readout(const std::string& module_path, const std::vector<Setting>& settings)
{
    host::Host host;
    const host::Module& tolvane = host.load(module_path);
    host::PlacedGauge& readout = host.place(tolvane, "gpsro");
    for (const Setting& setting : sample_flight) apply(host.variables(), setting);
    for (const Setting& setting : settings) apply(host.variables(), setting);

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
            const frame::Point at = state.element->position;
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
    std::vector<std::string> settings;
    CLI::App* gps = app.add_subcommand("gps", "show the GPS readout's texts at a sample flight state");
    gps->add_option("--module", tolvane, "Tolvane module")->capture_default_str();
    gps->add_option("--set", settings, "TOKEN=VALUE over the sample state (a text where VALUE is no number)")
        ->check([](const std::string& text) { return parse_setting(text) ? "" : "expected TOKEN=VALUE"; });

    CLI11_PARSE(app, argc, argv);
    try {
        if (gps->parsed()) {
            std::vector<Setting> parsed;
            for (const std::string& text : settings) parsed.push_back(*parse_setting(text));
            return show_gps_readout(tolvane, parsed);
        }
        return sweep_airspeed(brimsett, step);
    } catch (const host::ModuleError& error) {
        std::fprintf(stderr, "gaugehost: %s\n", error.what());
        return 1;
    }
}
