#include "host/panel/demonstration.h"

#include "host/flight/flight_state.h"
#include "host/panel/gauge_parameters.h"

#include <algorithm>
#include <cmath>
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

// Units are the host's: knots, feet, metres, metres per second, radians,
// degrees; switches read 0 off and 1 on; handles 0 .. 16383; engine levers
// 0 .. 1; rpm, pounds per square foot, degrees Rankine; tank quantities as
// fractions of 8388608, a full tank. At 4,500 ft, turning gently right onto
// the GPS leg's track, 25 NM from the VOR ahead.
constexpr DemoValue cruise[] = {
    {.token = 1, .value = 1200},       // tick counter
    {.token = 10, .value = 0},         // panel lights
    {.token = 11, .value = 1},         // strobe lights
    {.token = 13, .value = 0},         // pitot heat
    {.token = 14, .value = 0},         // landing lights
    {.token = 22, .value = 0},         // ADF card setting, deg
    {.token = 39, .value = 18},        // ADF bearing from the nose, deg
    {.token = 75, .value = 1013.2},    // pressure setting, mb
    {.token = 76, .value = 29.92},     // pressure setting, inHg
    {.token = 85, .value = 0},         // gyro adjustment, host units
    {.token = 289, .value = 6291456},  // centre tank, 75 %
    {.token = 291, .value = 5033165},  // front tank, 60 %
    {.token = 297, .value = 3355443},  // rear tank, 40 %
    {.token = 329, .value = 0},        // flap handle: up
    {.token = 331, .value = 0},        // wheels handle: up
    {.token = 341, .value = 8},        // outside air temperature, C
    {.token = 353, .value = 5},        // suction
    {.token = 364, .value = 1},        // battery master
    {.token = 368, .value = 1},        // beacon lights
    {.token = 372, .value = 25.0},     // DME distance, NM
    {.token = 373, .value = 110},      // DME ground speed, kt
    {.token = 374, .value = 14},       // DME time, min
    {.token = 390, .value = 2350},     // engine speed, rpm
    {.token = 391, .value = 1662.2},   // manifold pressure, psf (23.5 inHg)
    {.token = 399, .value = 1},        // left magneto
    {.token = 400, .value = 1},        // right magneto
    {.token = 401, .value = 0},        // starter
    {.token = 415, .value = 833.67},   // cylinder head temperature, Rankine (190 C)
    {.token = 425, .value = 720},      // fuel pressure, psf (5 psi)
    {.token = 550, .value = 2},        // VOR bearing from the nose, deg
    {.token = 558, .value = 0.75},     // throttle lever
    {.token = 559, .value = 0.85},     // propeller lever
    {.token = 560, .value = 0.9},      // mixture lever
    {.token = 561, .value = 644.67},   // oil temperature, Rankine (185 F)
    {.token = 562, .value = 10080},    // oil pressure, psf (70 psi)
    {.token = 612, .value = 0},        // miniature aircraft height, host units
    {.token = 619, .value = 1},        // navigation lights
    {.token = 740, .value = 1},        // avionics master
    {.token = 751, .value = 6},        // electrical load, A
    {.token = 753, .value = 28},       // bus voltage, V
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

// The flight instruments' part: a coordinated turn of 8 degrees of bank,
// the heading 2 degrees short of the desired track.
constexpr double cruise_bank_right = 8;
constexpr FlightState cruise_flight = {
    .indicated_airspeed_knots = 105,
    .true_airspeed_knots = 112,
    .altitude_feet = 4520,
    .vertical_speed_feet_per_minute = 50,
    .pitch_degrees = 2,
    .heading_degrees = 66,
};

// Tokens the host keeps as unsigned 32-bit integers.
struct DemoInteger {
    std::uint32_t token;
    std::uint32_t value;
};
constexpr DemoInteger cruise_integers[] = {
    {.token = 46, .value = 0},   // navigation flags: the RMI's narrow pointer not parked
    {.token = 307, .value = 2},  // fuel selector: front tank
    {.token = 355, .value = 1},  // DME source: the first radio
};
constexpr std::uint32_t next_waypoint = 839;
constexpr const char* next_waypoint_ident = "KPDX";

void set_label_font(cairo_t* cr)
{
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, label_pixels);
}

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
    set_flight_state(variables, coordinated_turn(cruise_flight, cruise_bank_right));
    for (const DemoInteger& value : cruise_integers) variables.set_integer(value.token, value.value);
    variables.set_text(next_waypoint, next_waypoint_ident);
}

std::string demo_parameter_text(std::string_view gauge)
{
    const GaugeParameters* parameters = parameters_of(gauge);
    return parameters ? std::string(parameters->example) : std::string();
}

std::vector<const PlacedGauge*> place_demo_gauges(Host& host, const std::vector<std::string>& modules)
{
    std::vector<const PlacedGauge*> placed;
    for (const std::string& path : modules) {
        const Module& module = host.load(path);
        for (const GaugeDescription& gauge : module.gauges()) {
            placed.push_back(&host.place(module, gauge.name, demo_parameter_text(gauge.name)));
        }
    }
    return placed;
}

PanelWindow demo_panel(const std::vector<const PlacedGauge*>& gauges, Renderer& renderer)
{
    // Each gauge takes a cell as wide as the gauge or its name, whichever is
    // wider, so that the names of small gauges side by side stay apart.
    struct Spot {
        const PlacedGauge* gauge;
        std::string name;
        frame::Size size;
        int cell_width;
        int x, y;
    };
    const Picture scratch(1, 1);
    cairo_t* measure = cairo_create(scratch.surface());
    set_label_font(measure);
    std::vector<Spot> spots;
    int x = margin, y = margin, row_height = 0, width = 0;
    for (const PlacedGauge* gauge : gauges) {
        const frame::Size size = renderer.gauge_size(*gauge);
        std::string name = utf8_from_latin1(gauge->name());
        cairo_text_extents_t extents;
        cairo_text_extents(measure, name.c_str(), &extents);
        const int cell_width = std::max(size.width, static_cast<int>(std::ceil(extents.x_advance)));
        if (x > margin && x + cell_width > panel_width - margin) {
            x = margin;
            y += row_height + label_height + margin;
            row_height = 0;
        }
        spots.push_back({gauge, std::move(name), size, cell_width, x, y});
        x += cell_width + margin;
        width = std::max(width, x);
        row_height = std::max(row_height, size.height);
    }
    cairo_destroy(measure);
    const int height = y + row_height + label_height + margin;

    // The backdrop: the panel's colour and each gauge's name.
    Picture backdrop(std::clamp(width, 1, Renderer::largest_side), std::clamp(height, 1, Renderer::largest_side));
    cairo_t* cr = cairo_create(backdrop.surface());
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.23);
    cairo_paint(cr);
    set_label_font(cr);
    for (const Spot& spot : spots) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, spot.name.c_str(), &extents);
        cairo_set_source_rgb(cr, 0.78, 0.79, 0.80);
        cairo_move_to(cr, spot.x + (spot.cell_width - extents.x_advance) / 2, spot.y + spot.size.height + 16);
        cairo_show_text(cr, spot.name.c_str());
    }
    cairo_destroy(cr);

    PanelWindow window(renderer, std::move(backdrop));
    for (const Spot& spot : spots) {
        const int gauge_x = spot.x + (spot.cell_width - spot.size.width) / 2;
        window.place(*spot.gauge, {gauge_x, spot.y, spot.size.width, spot.size.height});
    }
    return window;
}

}  // namespace host
