// Altimeter: three pointers on the indicated altitude, two pressure-setting
// discs behind windows in the face, and a setting knob whose halves send the
// host's decrease and increase commands.

#include "instruments/instruments.h"

#include "frame/element_access.h"

using namespace frame;

namespace {

constexpr std::uint32_t indicated_altitude_feet = 74;
constexpr std::uint32_t pressure_setting_millibars = 75;
constexpr std::uint32_t pressure_setting_inches = 76;

constexpr std::uint32_t setting_decrease_event = 65884;
constexpr std::uint32_t setting_increase_event = 65883;

constexpr std::uint32_t altimeter_tooltip = 43783;
constexpr std::uint32_t knob_tooltip = 43834;

// The setting held within the disc's printed range, relative to the mark in
// the window at rotation 0. A setting that is not a number counts as the lowest.
double on_disc(const SettingDisc& disc, double setting)
{
    if (!(setting > disc.lowest)) return disc.lowest - disc.zero;
    if (!(setting < disc.highest)) return disc.highest - disc.zero;
    return setting - disc.zero;
}

double rotation_source(ElementHeader* element)
{
    return element_as<Sprite>(element).rotation.source.value.number;
}

double GAUGE_CALL inch_scale(ElementHeader* element)
{
    return on_disc(altimeter_inch_disc, rotation_source(element));
}

double GAUGE_CALL millibar_scale(ElementHeader* element)
{
    return on_disc(altimeter_millibar_disc, rotation_source(element));
}

// --- Elements, from the top of the drawing order down to the face ------------

FailureBinding pointer_failures[] = {
    {.key = 3, .action = 1},
    {.key = 7, .action = 1},
    {.key = 0},
};

Needle knob = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::altimeter_knob,
        .position = altimeter_knob_position,
        .pivot = altimeter_knob_pivot,
        .owner = &altimeter_gauge.header,
        .image_flags = 0x83,
    },
    .source = {.token = pressure_setting_millibars},
    .table = altimeter_knob_table,
    .table_entries = std::size(altimeter_knob_table),
};
ElementHeader* after_cover[] = {&knob.header, nullptr};

StaticImage cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::altimeter_cover,
        .position = {0, 0},
        .owner = &altimeter_gauge.header,
        .following = after_cover,
        .image_flags = 0x3,
    },
};
ElementHeader* after_hundreds[] = {&cover.header, nullptr};

Needle hundreds = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::altimeter_hundreds,
        .position = altimeter_pointer_position,
        .pivot = altimeter_hundreds_pivot,
        .owner = &altimeter_gauge.header,
        .following = after_hundreds,
        .failures = pointer_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = indicated_altitude_feet},
    .table = altimeter_hundreds_table,
    .table_entries = std::size(altimeter_hundreds_table),
};
ElementHeader* after_thousands[] = {&hundreds.header, nullptr};

Needle thousands = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::altimeter_thousands,
        .position = altimeter_pointer_position,
        .pivot = altimeter_thousands_pivot,
        .owner = &altimeter_gauge.header,
        .following = after_thousands,
        .failures = pointer_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = indicated_altitude_feet},
    .table = altimeter_thousands_table,
    .table_entries = std::size(altimeter_thousands_table),
};
ElementHeader* after_ten_thousands[] = {&thousands.header, nullptr};

Needle ten_thousands = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::altimeter_ten_thousands,
        .position = altimeter_pointer_position,
        .pivot = altimeter_ten_thousands_pivot,
        .owner = &altimeter_gauge.header,
        .following = after_ten_thousands,
        .failures = pointer_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = indicated_altitude_feet},
    .table = altimeter_ten_thousands_table,
    .table_entries = std::size(altimeter_ten_thousands_table),
};
ElementHeader* after_millibar_disc[] = {&ten_thousands.header, nullptr};

// Turns 2 degrees per millibar.
Sprite millibar_disc = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::altimeter_millibar_disc,
        .position = altimeter_millibar_disc.window,
        .pivot = altimeter_millibar_disc.centre,
        .owner = &altimeter_gauge.header,
        .following = after_millibar_disc,
        .image_flags = 0x4083,
    },
    .x = {.scale = 1.0},
    .y = {.scale = 1.0},
    .rotation = {.source = {.token = pressure_setting_millibars}, .scale = altimeter_millibar_disc.degrees_per_unit},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
    .rotation_callback = millibar_scale,
};
ElementHeader* after_inch_disc[] = {&millibar_disc.header, nullptr};

// Turns 120 degrees per inch of mercury.
Sprite inch_disc = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::altimeter_inch_disc,
        .position = altimeter_inch_disc.window,
        .pivot = altimeter_inch_disc.centre,
        .owner = &altimeter_gauge.header,
        .following = after_inch_disc,
        .image_flags = 0x4083,
    },
    .x = {.scale = 1.0},
    .y = {.scale = 1.0},
    .rotation = {.source = {.token = pressure_setting_inches}, .scale = altimeter_inch_disc.degrees_per_unit},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
    .rotation_callback = inch_scale,
};
ElementHeader* after_face[] = {&inch_disc.header, nullptr};

StaticImage face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::altimeter_face,
        .position = {0, 0},
        .owner = &altimeter_gauge.header,
        .following = after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* altimeter_root[] = {&face.header};

// Boxes are x, y, width, height; a child's box is relative to its parent's.
MouseArea altimeter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = altimeter_tooltip},
    {.kind = AreaKind::parent, .box = {8, 220, 50, 50}, .cursor = cursor_none, .tooltip_id = knob_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, 25, 50}, .cursor = cursor_down_arrow, .click_mask = stepping_click,
     .key_event = setting_decrease_event},
    {.kind = AreaKind::child, .box = {25, 0, 25, 50}, .cursor = cursor_up_arrow, .click_mask = stepping_click,
     .key_event = setting_increase_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> altimeter_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Altimeter">.text,
        .root = altimeter_root,
        .default_width_mm = 100,
        .mouse_areas = altimeter_mouse,
    },
};
