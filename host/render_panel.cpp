#include "host/render_panel.h"

#include <algorithm>
#include <filesystem>

namespace host {
namespace {

constexpr int panel_width = 1200;
constexpr int margin = 24;
constexpr int label_height = 22;
constexpr double label_pixels = 13;

struct DemoValue {
    std::uint32_t token;
    double value;
};

// Units are the host's: knots, metres, metres per second, radians, degrees;
// switches read 0 off and 1 on; handles 0 .. 16383; engine levers 0 .. 1.
constexpr DemoValue cruise[] = {
    {.token = 1, .value = 1200},       // tick counter
    {.token = 10, .value = 0},         // panel lights
    {.token = 11, .value = 1},         // strobe lights
    {.token = 13, .value = 0},         // pitot heat
    {.token = 14, .value = 0},         // landing lights
    {.token = 61, .value = 105},       // indicated airspeed, kt
    {.token = 329, .value = 0},        // flap handle: up
    {.token = 331, .value = 0},        // wheels handle: up
    {.token = 364, .value = 1},        // battery master
    {.token = 368, .value = 1},        // beacon lights
    {.token = 399, .value = 1},        // left magneto
    {.token = 400, .value = 1},        // right magneto
    {.token = 401, .value = 0},        // starter
    {.token = 558, .value = 0.75},     // throttle lever
    {.token = 559, .value = 0.85},     // propeller lever
    {.token = 560, .value = 0.9},      // mixture lever
    {.token = 619, .value = 1},        // navigation lights
    {.token = 740, .value = 1},        // avionics master
    {.token = 832, .value = 56.6},     // ground speed, m/s (110 kt)
    {.token = 835, .value = 46300},    // distance to the waypoint, m (25 NM)
    {.token = 836, .value = 1.1868},   // bearing to the waypoint, rad (68 deg)
    {.token = 837, .value = -900},     // cross-track error, m
    {.token = 847, .value = 68},       // desired track, deg
    {.token = 848, .value = 1},        // navigation source: GPS
};

// Tokens the host keeps as unsigned 32-bit integers.
struct DemoInteger {
    std::uint32_t token;
    std::uint32_t value;
};

constexpr DemoInteger cruise_integers[] = {
    {.token = 307, .value = 2},  // fuel selector: front tank
};
constexpr std::uint32_t next_waypoint = 839;
constexpr const char* next_waypoint_ident = "KPDX";

}  // namespace

std::vector<std::string> demo_modules()
{
    std::vector<std::string> paths;
    for (const char* name : {"Brimsett", "Tolvane"}) {
        std::string path = module_beside_program(name);
        if (std::filesystem::exists(path)) paths.push_back(std::move(path));
    }
    return paths;
}

void set_demo_flight_state(VariableStore& variables)
{
    for (const DemoValue& value : cruise) variables.set(value.token, value.value);
    for (const DemoInteger& value : cruise_integers) variables.set_integer(value.token, value.value);
    variables.set_text(next_waypoint, next_waypoint_ident);
}

Picture render_panel(const std::vector<const PlacedGauge*>& gauges, Renderer& renderer)
{
    struct Spot {
        const PlacedGauge* gauge;
        frame::Size size;
        int x, y;
    };
    std::vector<Spot> spots;
    int x = margin, y = margin, row_height = 0, width = 0;
    for (const PlacedGauge* gauge : gauges) {
        const frame::Size size = renderer.gauge_size(*gauge);
        if (x > margin && x + size.width > panel_width - margin) {
            x = margin;
            y += row_height + label_height + margin;
            row_height = 0;
        }
        spots.push_back({gauge, size, x, y});
        x += size.width + margin;
        width = std::max(width, x);
        row_height = std::max(row_height, size.height);
    }
    const int height = y + row_height + label_height + margin;

    Picture panel(std::clamp(width, 1, Renderer::largest_side), std::clamp(height, 1, Renderer::largest_side));
    cairo_t* cr = cairo_create(panel.surface());
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.23);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, label_pixels);
    for (const Spot& spot : spots) {
        cairo_save(cr);
        cairo_translate(cr, spot.x, spot.y);
        renderer.draw(cr, *spot.gauge);
        cairo_restore(cr);

        const std::string name = utf8_from_latin1(spot.gauge->name());
        cairo_text_extents_t extents;
        cairo_text_extents(cr, name.c_str(), &extents);
        cairo_set_source_rgb(cr, 0.78, 0.79, 0.80);
        cairo_move_to(cr, spot.x + (spot.size.width - extents.x_advance) / 2, spot.y + spot.size.height + 16);
        cairo_show_text(cr, name.c_str());
    }
    cairo_destroy(cr);
    return panel;
}

}  // namespace host
