// Radio navigation indicators: the course deviation indicator with its
// course card, needles, flags and course knob; the ADF indicator with its
// card and knob; the radio magnetic indicator, whose card turns with the gyro
// heading and whose narrow pointer parks pointing right while the host says so.

#include "instruments/instruments.h"

#include "frame/element_access.h"
#include "frame/services.h"

using namespace frame;

namespace {

constexpr std::uint32_t course_deviation = 849;     // full scale -1 to +1
constexpr std::uint32_t glide_slope_deviation = 850;  // full scale -1 to +1
constexpr std::uint32_t glide_slope_flag = 852;     // image of the flag
constexpr std::uint32_t navigation_flag = 853;      // image of the flag
constexpr std::uint32_t selected_course = 854;      // degrees
constexpr std::uint32_t adf_card_setting = 22;      // degrees
constexpr std::uint32_t adf_bearing = 39;           // degrees from the nose, clockwise
constexpr std::uint32_t gyro_heading = 84;          // degrees
constexpr std::uint32_t narrow_pointer_bearing = 550;  // degrees from the nose, clockwise
constexpr std::uint32_t navigation_flags = 46;      // unsigned 32-bit word

constexpr std::uint32_t narrow_pointer_parked = 0x80;
constexpr double parked_bearing = 90.0;  // pointing right

constexpr std::uint32_t course_down_event = 65662;
constexpr std::uint32_t course_up_event = 65663;
constexpr std::uint32_t adf_card_down_event = 65882;
constexpr std::uint32_t adf_card_up_event = 65881;

constexpr std::uint32_t course_tooltip = 43890;
constexpr std::uint32_t course_knob_tooltip = 43891;
constexpr std::uint32_t adf_tooltip = 43776;
constexpr std::uint32_t adf_knob_tooltip = 43777;
constexpr std::uint32_t rmi_tooltip = 43866;

double own_value(ElementHeader* element)
{
    return element_as<Needle>(element).source.value.number;
}

// The card, painted north up, turns counterclockwise by the heading.
double GAUGE_CALL rmi_card(ElementHeader* element)
{
    return own_value(element) * -1.0;
}

// The bearing, or pointing right while the host's flag bit parks the pointer.
double GAUGE_CALL narrow_pointer(ElementHeader* element)
{
    if (lookup_integer(navigation_flags) & narrow_pointer_parked) return parked_bearing;
    return own_value(element);
}

// --- VOR1_Indicator, from the top of the drawing order down to the face ---------

// The flags and both needles.
FailureBinding receiver_failures[] = {
    {.key = 14, .action = 2},
    {.key = 21, .action = 2},
    {.key = 20, .action = 1},
    {.key = 0},
};

FailureBinding course_face_failures[] = {
    {.key = 14, .action = 0},
    {.key = 0},
};

Needle course_knob = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::course_knob,
        .position = course_knob_position,
        .pivot = course_knob_pivot,
        .owner = &course_indicator_gauge.header,
        .image_flags = 0x83,
    },
    .source = {.token = selected_course},
    .table = course_knob_table,
    .table_entries = std::size(course_knob_table),
};
ElementHeader* after_course_cover[] = {&course_knob.header, nullptr};

StaticImage course_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::course_cover,
        .position = {0, 0},
        .owner = &course_indicator_gauge.header,
        .following = after_course_cover,
        .image_flags = 0x3,
    },
};
ElementHeader* after_glide_slope_needle[] = {&course_cover.header, nullptr};

Needle glide_slope_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::glide_slope_needle,
        .position = glide_slope_needle_position,
        .pivot = {0, 2},
        .owner = &course_indicator_gauge.header,
        .following = after_glide_slope_needle,
        .failures = receiver_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = glide_slope_deviation},
    .table = glide_slope_needle_table,
    .table_entries = std::size(glide_slope_needle_table),
};
ElementHeader* after_course_needle[] = {&glide_slope_needle.header, nullptr};

Needle course_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::course_needle,
        .position = course_needle_position,
        .pivot = {0, 2},
        .owner = &course_indicator_gauge.header,
        .following = after_course_needle,
        .failures = receiver_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = course_deviation},
    .table = course_needle_table,
    .table_entries = std::size(course_needle_table),
};
ElementHeader* after_navigation_flag[] = {&course_needle.header, nullptr};

Icon navigation_flag_icon = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::navigation_flag,
        .position = navigation_flag_position,
        .owner = &course_indicator_gauge.header,
        .following = after_navigation_flag,
        .failures = receiver_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = navigation_flag},
    .scale = 1.0,
    .image_count = 2,
};
ElementHeader* after_glide_slope_flag[] = {&navigation_flag_icon.header, nullptr};

Icon glide_slope_flag_icon = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::glide_slope_flag,
        .position = glide_slope_flag_position,
        .owner = &course_indicator_gauge.header,
        .following = after_glide_slope_flag,
        .failures = receiver_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = glide_slope_flag},
    .scale = 1.0,
    .image_count = 2,
};
ElementHeader* after_course_card[] = {&glide_slope_flag_icon.header, nullptr};

// Turns counterclockwise one degree per degree of course.
Sprite course_card = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::course_card,
        .position = course_card_window,
        .pivot = course_dial_centre,
        .owner = &course_indicator_gauge.header,
        .following = after_course_card,
        .image_flags = 0x4083,
    },
    .x = {.scale = 0.0},
    .y = {.scale = 0.0},
    .rotation = {.source = {.token = selected_course}, .scale = 1.0},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
};
ElementHeader* after_course_face[] = {&course_card.header, nullptr};

StaticImage course_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::course_face,
        .position = {0, 0},
        .owner = &course_indicator_gauge.header,
        .following = after_course_face,
        .failures = course_face_failures,
        .image_flags = 0x4003,
    },
};
ElementHeader* course_root[] = {&course_face.header};

// Boxes are x, y, width, height; a child's box is relative to its parent's.
MouseArea course_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = course_tooltip},
    {.kind = AreaKind::parent, .box = {4, 236, 58, 58}, .cursor = cursor_none, .tooltip_id = course_knob_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, 29, 58}, .cursor = cursor_down_arrow, .click_mask = stepping_click,
     .key_event = course_down_event},
    {.kind = AreaKind::child, .box = {29, 0, 29, 58}, .cursor = cursor_up_arrow, .click_mask = stepping_click,
     .key_event = course_up_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- ADF_Indicator ---------------------------------------------------------------------

FailureBinding adf_face_failures[] = {
    {.key = 5, .action = 0},
    {.key = 0},
};

FailureBinding adf_pointer_failures[] = {
    {.key = 21, .action = 2},
    {.key = 20, .action = 1},
    {.key = 0},
};

Needle adf_knob = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::adf_knob,
        .position = adf_knob_position,
        .pivot = adf_knob_pivot,
        .owner = &adf_indicator_gauge.header,
        .image_flags = 0x83,
    },
    .source = {.token = adf_card_setting},
    .table = adf_knob_table,
    .table_entries = std::size(adf_knob_table),
};
ElementHeader* after_adf_cover[] = {&adf_knob.header, nullptr};

StaticImage adf_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::adf_cover,
        .position = {0, 0},
        .owner = &adf_indicator_gauge.header,
        .following = after_adf_cover,
        .image_flags = 0x3,
    },
};
ElementHeader* after_adf_pointer[] = {&adf_cover.header, nullptr};

Needle adf_pointer = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::adf_pointer,
        .position = adf_dial_centre,
        .pivot = adf_pointer_pivot,
        .owner = &adf_indicator_gauge.header,
        .following = after_adf_pointer,
        .failures = adf_pointer_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = adf_bearing},
    .table = adf_pointer_table,
    .table_entries = std::size(adf_pointer_table),
};
ElementHeader* after_adf_card[] = {&adf_pointer.header, nullptr};

// Turns counterclockwise one degree per degree of card setting.
Sprite adf_card = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::adf_card,
        .position = adf_card_window,
        .pivot = adf_dial_centre,
        .owner = &adf_indicator_gauge.header,
        .following = after_adf_card,
        .image_flags = 0x4083,
    },
    .x = {.scale = 0.0},
    .y = {.scale = 0.0},
    .rotation = {.source = {.token = adf_card_setting}, .scale = 1.0},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
};
ElementHeader* after_adf_face[] = {&adf_card.header, nullptr};

StaticImage adf_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::adf_face,
        .position = {0, 0},
        .owner = &adf_indicator_gauge.header,
        .following = after_adf_face,
        .failures = adf_face_failures,
        .image_flags = 0x4003,
    },
};
ElementHeader* adf_root[] = {&adf_face.header};

MouseArea adf_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = adf_tooltip},
    {.kind = AreaKind::parent, .box = {0, 238, 62, 62}, .cursor = cursor_none, .tooltip_id = adf_knob_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, 31, 62}, .cursor = cursor_down_arrow, .click_mask = stepping_click,
     .key_event = adf_card_down_event},
    {.kind = AreaKind::child, .box = {31, 0, 31, 62}, .cursor = cursor_up_arrow, .click_mask = stepping_click,
     .key_event = adf_card_up_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- RMI ---------------------------------------------------------------------------------

FailureBinding rmi_card_failures[] = {
    {.key = 20, .action = 1},
    {.key = 11, .action = 0},
    {.key = 0},
};

FailureBinding wide_pointer_failures[] = {
    {.key = 20, .action = 1},
    {.key = 5, .action = 0},
    {.key = 21, .action = 0},
    {.key = 0},
};

FailureBinding narrow_pointer_failures[] = {
    {.key = 20, .action = 1},
    {.key = 14, .action = 0},
    {.key = 21, .action = 0},
    {.key = 0},
};

StaticImage rmi_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::rmi_cover,
        .position = {0, 0},
        .owner = &rmi_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* after_narrow_pointer[] = {&rmi_cover.header, nullptr};

Needle rmi_narrow_pointer = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::rmi_narrow_pointer,
        .position = rmi_dial_centre,
        .pivot = {105, 6},
        .owner = &rmi_gauge.header,
        .following = after_narrow_pointer,
        .failures = narrow_pointer_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = narrow_pointer_bearing},
    .table = rmi_pointer_table,
    .table_entries = std::size(rmi_pointer_table),
    .callback = narrow_pointer,
};
ElementHeader* after_wide_pointer[] = {&rmi_narrow_pointer.header, nullptr};

Needle rmi_wide_pointer = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::rmi_wide_pointer,
        .position = rmi_dial_centre,
        .pivot = {105, 16},
        .owner = &rmi_gauge.header,
        .following = after_wide_pointer,
        .failures = wide_pointer_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = adf_bearing},
    .table = rmi_pointer_table,
    .table_entries = std::size(rmi_pointer_table),
};
ElementHeader* after_rmi_card[] = {&rmi_wide_pointer.header, nullptr};

// No table: the value is the card's clockwise turn from north up.
Needle rmi_compass_card = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::rmi_card,
        .position = rmi_dial_centre,
        .pivot = {115, 115},
        .owner = &rmi_gauge.header,
        .following = after_rmi_card,
        .failures = rmi_card_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = gyro_heading},
    .callback = rmi_card,
};
ElementHeader* after_rmi_face[] = {&rmi_compass_card.header, nullptr};

StaticImage rmi_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::rmi_face,
        .position = {0, 0},
        .owner = &rmi_gauge.header,
        .following = after_rmi_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* rmi_root[] = {&rmi_face.header};

MouseArea rmi_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = rmi_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> course_indicator_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"VOR1_Indicator">.text,
        .root = course_root,
        .default_width_mm = 100,
        .mouse_areas = course_mouse,
    },
};

Gauge<800> adf_indicator_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"ADF_Indicator">.text,
        .root = adf_root,
        .default_width_mm = 100,
        .mouse_areas = adf_mouse,
    },
};

Gauge<800> rmi_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"RMI">.text,
        .root = rmi_root,
        .default_width_mm = 100,
        .mouse_areas = rmi_mouse,
    },
};
