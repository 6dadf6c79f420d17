// Turn coordinator and vertical speed indicator. The turn needle takes the
// host's rate of turn scaled to its table and stops 45 degrees either side;
// the slip ball slides along a curved tube; the vertical speed needle
// follows its table between stops at 2,000 ft/min either way.

#include "instruments/instruments.h"

#include "frame/dial.h"
#include "frame/element_access.h"

using namespace frame;

namespace {

constexpr std::uint32_t slip = 69;          // host units
constexpr std::uint32_t rate_of_turn = 70;  // host units, 256 per unit of the needle's table
constexpr std::uint32_t vertical_speed = 65;  // metres per second times 256

constexpr std::uint32_t turn_tooltip = 43889;
constexpr std::uint32_t ball_tooltip = 43873;
constexpr std::uint32_t vertical_speed_tooltip = 43894;

double GAUGE_CALL turn_rate(ElementHeader* element)
{
    return element_as<Needle>(element).source.value.number * turn_units_per_host_unit;
}

// The square of the slip; the slider's y scale turns it into the rise.
double GAUGE_CALL ball_rise(ElementHeader* element)
{
    const double units = element_as<Slider>(element).y.source.value.number;
    return units * units;
}

// --- Turn_Coordinator, from the top of the drawing order down to the face -----

FailureBinding turn_needle_failures[] = {
    {.key = 18, .action = 1},
    {.key = 20, .action = 2},
    {.key = 0},
};

StaticImage turn_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::turn_cover,
        .position = {0, 0},
        .owner = &turn_coordinator_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* after_turn_needle[] = {&turn_cover.header, nullptr};

Needle turn_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::turn_needle,
        .position = turn_needle_position,
        .pivot = turn_needle_pivot,
        .owner = &turn_coordinator_gauge.header,
        .following = after_turn_needle,
        .failures = turn_needle_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = rate_of_turn},
    .table = turn_needle_table,
    .table_entries = std::size(turn_needle_table),
    .callback = turn_rate,
};
ElementHeader* after_tube_marks[] = {&turn_needle.header, nullptr};

StaticImage tube_marks = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::turn_tube_marks,
        .position = turn_tube_marks_position,
        .owner = &turn_coordinator_gauge.header,
        .following = after_tube_marks,
        .image_flags = 0x3,
    },
};
ElementHeader* after_ball[] = {&tube_marks.header, nullptr};

Slider ball = {
    .header = {
        .kind = ElementKind::slider,
        .bitmap_id = bitmap::turn_ball,
        .position = turn_ball_position,
        .owner = &turn_coordinator_gauge.header,
        .following = after_ball,
        .image_flags = 0x4083,
    },
    .x = {.source = {.token = slip}, .scale = turn_ball_pixels_per_unit},
    .y = {.source = {.token = slip}, .scale = turn_ball_drop_per_squared_unit},
    .y_callback = ball_rise,
};
ElementHeader* after_turn_face[] = {&ball.header, nullptr};

StaticImage turn_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::turn_face,
        .position = {0, 0},
        .owner = &turn_coordinator_gauge.header,
        .following = after_turn_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* turn_root[] = {&turn_face.header};

// Tooltips only: the needle's upper part and the ball's band. Boxes are x,
// y, width, height on the gauge.
MouseArea turn_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {0, 0, 200, 90}, .cursor = cursor_none, .tooltip_id = turn_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {0, 90, 200, 45}, .cursor = cursor_none, .tooltip_id = ball_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Vertical_Speed -------------------------------------------------------------

FailureBinding vertical_speed_failures[] = {
    {.key = 19, .action = 1},
    {.key = 3, .action = 2},
    {.key = 0},
};

constinit Dial<1> vertical_speed_dial = dial(vertical_speed_gauge, vertical_speed_dial, {
    .face = bitmap::vertical_speed_face,
    .needles = {{
        .bitmap = bitmap::vertical_speed_needle,
        .position = vertical_speed_needle_position,
        .pivot = vertical_speed_needle_pivot,
        .token = vertical_speed,
        .table = vertical_speed_table,
        .failures = vertical_speed_failures,
    }},
    .cover = bitmap::vertical_speed_cover,
});

MouseArea vertical_speed_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = vertical_speed_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> turn_coordinator_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Turn_Coordinator">.text,
        .root = turn_root,
        .default_width_mm = 100,
        .mouse_areas = turn_mouse,
    },
};

Gauge<800> vertical_speed_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Vertical_Speed">.text,
        .root = vertical_speed_dial.root,
        .default_width_mm = 100,
        .mouse_areas = vertical_speed_mouse,
    },
};
