// Airspeed indicators: a knots dial and a miles-per-hour dial. Descriptors
// only; the host turns the needle with the indicated airspeed (token 61,
// knots) through each dial's table.

#include "instruments/instruments.h"

#include "frame/dial.h"

using namespace frame;

namespace {

constexpr std::uint32_t indicated_airspeed_knots = 61;
constexpr std::uint32_t airspeed_tooltip = 43778;

FailureBinding needle_failures[] = {
    {.key = 6, .action = 1},
    {.key = 3, .action = 2},
    {.key = 0},
};

MouseArea airspeed_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = airspeed_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// Both dials: their own face and table under the one needle and cover.
constexpr Dial<1> airspeed_dial(Gauge<800>& gauge, Dial<1>& self, std::uint32_t face,
                                std::span<NonlinearityEntry> table)
{
    return dial(gauge, self, {
        .face = face,
        .needles = {{
            .bitmap = bitmap::airspeed_needle,
            .position = airspeed_needle_position,
            .pivot = airspeed_needle_pivot,
            .token = indicated_airspeed_knots,
            .table = table,
            .failures = needle_failures,
        }},
        .cover = bitmap::airspeed_cover,
    });
}

constinit Dial<1> kts = airspeed_dial(airspeed_kts_gauge, kts, bitmap::airspeed_kts_face, airspeed_knots_dial);
constinit Dial<1> mph = airspeed_dial(airspeed_mph_gauge, mph, bitmap::airspeed_mph_face, airspeed_mph_dial);

}  // namespace

Gauge<800> airspeed_kts_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Airspeed_Kts">.text,
        .root = kts.root,
        .default_width_mm = 100,
        .mouse_areas = airspeed_mouse,
    },
};

Gauge<800> airspeed_mph_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Airspeed_Mph">.text,
        .root = mph.root,
        .default_width_mm = 100,
        .mouse_areas = airspeed_mouse,
    },
};
