// Airspeed indicators: a knots dial and a miles-per-hour dial. Descriptors
// only; the host turns the needle with the indicated airspeed (token 61,
// knots) through each dial's table.

#include "instruments/instruments.h"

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

// --- Airspeed_Kts ----------------------------------------------------------

StaticImage kts_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::airspeed_cover,
        .position = {0, 0},
        .owner = &airspeed_kts_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* kts_after_needle[] = {&kts_cover.header, nullptr};

Needle kts_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::airspeed_needle,
        .position = airspeed_needle_position,
        .pivot = {15, 11},
        .owner = &airspeed_kts_gauge.header,
        .following = kts_after_needle,
        .failures = needle_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = indicated_airspeed_knots},
    .table = airspeed_knots_dial,
    .table_entries = std::size(airspeed_knots_dial),
};
ElementHeader* kts_after_face[] = {&kts_needle.header, nullptr};

StaticImage kts_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::airspeed_kts_face,
        .position = {0, 0},
        .owner = &airspeed_kts_gauge.header,
        .following = kts_after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* kts_root[] = {&kts_face.header};

// --- Airspeed_Mph ----------------------------------------------------------

StaticImage mph_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::airspeed_cover,
        .position = {0, 0},
        .owner = &airspeed_mph_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* mph_after_needle[] = {&mph_cover.header, nullptr};

Needle mph_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::airspeed_needle,
        .position = airspeed_needle_position,
        .pivot = {15, 11},
        .owner = &airspeed_mph_gauge.header,
        .following = mph_after_needle,
        .failures = needle_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = indicated_airspeed_knots},
    .table = airspeed_mph_dial,
    .table_entries = std::size(airspeed_mph_dial),
};
ElementHeader* mph_after_face[] = {&mph_needle.header, nullptr};

StaticImage mph_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::airspeed_mph_face,
        .position = {0, 0},
        .owner = &airspeed_mph_gauge.header,
        .following = mph_after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* mph_root[] = {&mph_face.header};

}  // namespace

Gauge<800> airspeed_kts_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Airspeed_Kts">.text,
        .root = kts_root,
        .default_width_mm = 100,
        .mouse_areas = airspeed_mouse,
    },
};

Gauge<800> airspeed_mph_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Airspeed_Mph">.text,
        .root = mph_root,
        .default_width_mm = 100,
        .mouse_areas = airspeed_mouse,
    },
};
