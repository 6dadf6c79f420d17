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

// Units are the host's: knots, metres, metres per second, radians, degrees.
// Level at 4,500 ft on the GPS leg's track, 25 NM from the VOR ahead.
constexpr DemoValue cruise[] = {
    {.token = 1, .value = 1200},       // tick counter
    {.token = 22, .value = 0},         // ADF card setting, deg
    {.token = 39, .value = 18},        // ADF bearing from the nose, deg
    {.token = 61, .value = 105},       // indicated airspeed, kt
    {.token = 65, .value = 65},        // vertical speed, m/s x 256 (50 ft/min)
    {.token = 69, .value = 6},         // slip ball, host units
    {.token = 70, .value = 40},        // rate of turn, x 256
    {.token = 74, .value = 4520},      // indicated altitude, ft
    {.token = 75, .value = 1013.2},    // pressure setting, mb
    {.token = 76, .value = 29.92},     // pressure setting, inHg
    {.token = 78, .value = 2},         // pitch, deg
    {.token = 80, .value = 3},         // bank, deg
    {.token = 83, .value = 64},        // magnetic heading, deg
    {.token = 84, .value = 66},        // gyro heading, deg
    {.token = 85, .value = 0},         // gyro adjustment, host units
    {.token = 372, .value = 25.0},     // DME distance, NM
    {.token = 373, .value = 110},      // DME ground speed, kt
    {.token = 374, .value = 14},       // DME time, min
    {.token = 550, .value = 2},        // VOR bearing from the nose, deg
    {.token = 612, .value = 0},        // miniature aircraft height, host units
    {.token = 832, .value = 56.6},     // ground speed, m/s (110 kt)
    {.token = 835, .value = 46300},    // distance to the waypoint, m (25 NM)
    {.token = 836, .value = 1.1868},   // bearing to the waypoint, rad (68 deg)
    {.token = 837, .value = -900},     // cross-track error, m
    {.token = 847, .value = 68},       // desired track, deg
    {.token = 848, .value = 1},        // navigation source: GPS
    {.token = 849, .value = -0.15},    // course deviation, full scale 1
    {.token = 850, .value = 0},        // glide slope deviation, full scale 1
    {.token = 852, .value = 0},        // glide slope flag image: in view, no glide slope
    {.token = 853, .value = 1},        // navigation flag image: stowed
    {.token = 854, .value = 68},       // selected course, deg
    {.token = 855, .value = 70},       // heading bug, deg
};

// Values the gauges read as unsigned 32-bit words.
struct DemoWord {
    std::uint32_t token;
    std::uint32_t value;
};
constexpr DemoWord cruise_words[] = {
    {.token = 46, .value = 0},   // navigation flags: the RMI's narrow pointer not parked
    {.token = 355, .value = 1},  // DME source: the first radio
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
    for (const DemoWord& word : cruise_words) variables.set_integer(word.token, word.value);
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
