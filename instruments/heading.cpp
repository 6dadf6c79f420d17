// Heading instruments: the directional gyro with its card, heading bug and
// two knobs; the strip gyro compass with its adjustment knob; the strip
// magnetic compass. The knobs send the host's key events; the host keeps the
// gyro heading, its adjustment and the bug setting.

#include "instruments/instruments.h"

#include "frame/element_access.h"
#include "frame/services.h"

using namespace frame;

namespace {

constexpr std::uint32_t gyro_heading = 84;        // degrees
constexpr std::uint32_t gyro_adjustment = 85;     // host units
constexpr std::uint32_t heading_bug_setting = 855;  // degrees
constexpr std::uint32_t magnetic_heading = 83;    // degrees

constexpr std::uint32_t bug_down_event = 65880;
constexpr std::uint32_t bug_up_event = 65879;
constexpr std::uint32_t gyro_down_event = 65878;
constexpr std::uint32_t gyro_up_event = 65877;

constexpr std::uint32_t gyro_tooltip = 43828;
constexpr std::uint32_t gyro_user_word = 12808;  // the host's, in the user record
constexpr std::uint32_t bug_knob_tooltip = 43827;
constexpr std::uint32_t adjustment_knob_tooltip = 43829;
constexpr std::uint32_t magnetic_compass_tooltip = 43895;

constexpr std::uint32_t bug_knob_flags = 2;  // the host's instrument flags

// The bug's angle from the top of the card: the bug setting less the gyro
// heading, unwrapped (-340 points where +20 does).
double GAUGE_CALL heading_bug(ElementHeader* element)
{
    return element_as<Needle>(element).source.value.number - lookup_number(gyro_heading);
}

// --- Directionnal_Gyro, from the top of the drawing order down to the face ------

FailureBinding gyro_failures[] = {
    {.key = 20, .action = 1},
    {.key = 11, .action = 1},
    {.key = 0},
};

Needle bug_knob = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::gyro_bug_knob,
        .position = gyro_bug_knob_position,
        .pivot = gyro_knob_pivot,
        .owner = &directional_gyro_gauge.header,
        .image_flags = 0x83,
        .instrument_flags = bug_knob_flags,
    },
    .source = {.token = heading_bug_setting},
    .table = gyro_bug_knob_table,
    .table_entries = std::size(gyro_bug_knob_table),
};
ElementHeader* after_adjustment_knob[] = {&bug_knob.header, nullptr};

Needle adjustment_knob = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::gyro_adjustment_knob,
        .position = gyro_adjustment_knob_position,
        .pivot = gyro_knob_pivot,
        .owner = &directional_gyro_gauge.header,
        .following = after_adjustment_knob,
        .image_flags = 0x83,
    },
    .source = {.token = gyro_adjustment},
    .table = gyro_adjustment_knob_table,
    .table_entries = std::size(gyro_adjustment_knob_table),
};
ElementHeader* after_gyro_cover[] = {&adjustment_knob.header, nullptr};

StaticImage gyro_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::gyro_cover,
        .position = {0, 0},
        .owner = &directional_gyro_gauge.header,
        .following = after_gyro_cover,
        .image_flags = 0x3,
    },
};
ElementHeader* after_bug[] = {&gyro_cover.header, nullptr};

// No table: the value is the bug's clockwise angle from the top.
Needle bug = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::gyro_heading_bug,
        .position = gyro_card_centre,
        .pivot = gyro_bug_pivot,
        .owner = &directional_gyro_gauge.header,
        .following = after_bug,
        .failures = gyro_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = heading_bug_setting},
    .callback = heading_bug,
};
ElementHeader* after_card[] = {&bug.header, nullptr};

// Turns counterclockwise one degree per degree of heading.
Sprite card = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::gyro_card,
        .position = gyro_card_window,
        .pivot = gyro_card_centre,
        .owner = &directional_gyro_gauge.header,
        .following = after_card,
        .failures = gyro_failures,
        .image_flags = 0x4083,
    },
    .x = {.scale = 1.0},
    .y = {.scale = 1.0},
    .rotation = {.source = {.token = gyro_heading}, .scale = 1.0},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
};
ElementHeader* after_gyro_face[] = {&card.header, nullptr};

StaticImage gyro_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::gyro_face,
        .position = {0, 0},
        .owner = &directional_gyro_gauge.header,
        .following = after_gyro_face,
        .image_flags = 0x3,
    },
};
// The root slot with the gauge's name right after it; the host reads the
// one slot only.
struct {
    ElementHeader* root;
    char name[sizeof "Directionnal_Gyro"];
} gyro_root_and_name = {&gyro_face.header, "Directionnal_Gyro"};

// Boxes are x, y, width, height; a child's box is relative to its parent's.
MouseArea gyro_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = gyro_tooltip},
    {.kind = AreaKind::user, .cursor = cursor_none, .tooltip_id = gyro_user_word},
    {.kind = AreaKind::parent, .box = {230, 246, 48, 48}, .cursor = cursor_none, .tooltip_id = bug_knob_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, 24, 48}, .cursor = cursor_down_arrow, .click_mask = stepping_click,
     .key_event = bug_down_event},
    {.kind = AreaKind::child, .box = {24, 0, 24, 48}, .cursor = cursor_up_arrow, .click_mask = stepping_click,
     .key_event = bug_up_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {8, 246, 48, 48}, .cursor = cursor_none,
     .tooltip_id = adjustment_knob_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, 24, 48}, .cursor = cursor_down_arrow, .click_mask = stepping_click,
     .key_event = gyro_down_event},
    {.kind = AreaKind::child, .box = {24, 0, 24, 48}, .cursor = cursor_up_arrow, .click_mask = stepping_click,
     .key_event = gyro_up_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Both strips -------------------------------------------------------------------

FailureBinding strip_failures[] = {
    {.key = 12, .action = 0},
    {.key = 0},
};

// --- Gyro_Compass --------------------------------------------------------------------

Needle gyro_compass_knob = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::gyro_compass_knob,
        .position = gyro_compass_knob_position,
        .pivot = gyro_compass_knob_pivot,
        .owner = &gyro_compass_gauge.header,
        .image_flags = 0x83,
    },
    .source = {.token = gyro_adjustment},
    .table = gyro_compass_knob_table,
    .table_entries = std::size(gyro_compass_knob_table),
};
ElementHeader* after_gyro_compass_strip[] = {&gyro_compass_knob.header, nullptr};

MovingImage gyro_compass_strip = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::gyro_compass_strip,
        .position = gyro_compass_window,
        .owner = &gyro_compass_gauge.header,
        .following = after_gyro_compass_strip,
        .failures = strip_failures,
        .image_flags = 0x4083,
    },
    .x = {.source = {.token = gyro_heading}, .minimum = heading_strip_minimum, .maximum = heading_strip_maximum},
    .y = {.minimum = 360, .maximum = 360},
};
ElementHeader* after_gyro_compass_face[] = {&gyro_compass_strip.header, nullptr};

StaticImage gyro_compass_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::gyro_compass_face,
        .position = {0, 0},
        .owner = &gyro_compass_gauge.header,
        .following = after_gyro_compass_face,
        .image_flags = 0x3,
    },
};
ElementHeader* gyro_compass_root[] = {&gyro_compass_face.header};

MouseArea gyro_compass_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = gyro_tooltip},
    {.kind = AreaKind::parent, .box = {40, 127, 36, 36}, .cursor = cursor_none,
     .tooltip_id = adjustment_knob_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, 18, 36}, .cursor = cursor_down_arrow, .click_mask = stepping_click,
     .key_event = gyro_down_event},
    {.kind = AreaKind::child, .box = {18, 0, 18, 36}, .cursor = cursor_up_arrow, .click_mask = stepping_click,
     .key_event = gyro_up_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Magnetic_Compass ------------------------------------------------------------------

MovingImage magnetic_compass_strip = {
    .header = {
        .kind = ElementKind::moving_image,
        .bitmap_id = bitmap::magnetic_compass_strip,
        .position = magnetic_compass_window,
        .owner = &magnetic_compass_gauge.header,
        .failures = strip_failures,
        .image_flags = 0x4083,
    },
    .x = {.source = {.token = magnetic_heading}, .minimum = heading_strip_minimum, .maximum = heading_strip_maximum},
    .y = {.minimum = 360, .maximum = 360},
};
ElementHeader* after_magnetic_compass_face[] = {&magnetic_compass_strip.header, nullptr};

StaticImage magnetic_compass_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::magnetic_compass_face,
        .position = {0, 0},
        .owner = &magnetic_compass_gauge.header,
        .following = after_magnetic_compass_face,
        .image_flags = 0x3,
    },
};
ElementHeader* magnetic_compass_root[] = {&magnetic_compass_face.header};

MouseArea magnetic_compass_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = magnetic_compass_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

// The name is spelled as the host's panels know it.
Gauge<800> directional_gyro_gauge = {
    .header = {
        .version = 800,
        .name = gyro_root_and_name.name,
        .root = &gyro_root_and_name.root,
        .default_width_mm = 100,
        .mouse_areas = gyro_mouse,
    },
};

Gauge<800> gyro_compass_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Gyro_Compass">.text,
        .root = gyro_compass_root,
        .default_width_mm = 100,
        .mouse_areas = gyro_compass_mouse,
    },
};

Gauge<800> magnetic_compass_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Magnetic_Compass">.text,
        .root = magnetic_compass_root,
        .default_width_mm = 100,
        .mouse_areas = magnetic_compass_mouse,
    },
};
