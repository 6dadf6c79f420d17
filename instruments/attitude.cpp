// Attitude indicator: a horizon card that moves with the pitch, held within
// 40 degrees, and turns with the bank; a bank pointer that turns with it; a
// miniature aircraft that the pilot raises and lowers; two knobs on the bezel.

#include "instruments/instruments.h"

#include "frame/element_access.h"

using namespace frame;

namespace {

constexpr std::uint32_t pitch_degrees = 78;
constexpr std::uint32_t bank_degrees = 80;
constexpr std::uint32_t symbol_height = 612;  // host units, 0.2 pixel each

constexpr std::uint32_t bezel_knob_event = 66373;
constexpr std::uint32_t symbol_lower_event = 66319;
constexpr std::uint32_t symbol_raise_event = 66318;

constexpr std::uint32_t attitude_tooltip = 43789;

// A pitch that is not a number shows as the lowest.
double GAUGE_CALL pitch_limit(ElementHeader* element)
{
    const double pitch = element_as<Sprite>(element).y.source.value.number;
    if (pitch > attitude_pitch_limit) return attitude_pitch_limit;
    if (!(pitch >= -attitude_pitch_limit)) return -attitude_pitch_limit;
    return pitch;
}

// --- Elements, from the top of the drawing order down to the face ------------

FailureBinding gyro_failures[] = {
    {.key = 8, .action = 0},
    {.key = 2, .action = 0},
    {.key = 4, .action = 0},
    {.key = 0},
};

ElementHeader* nothing_after_cover[] = {nullptr};

StaticImage cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::attitude_cover,
        .position = {0, 0},
        .owner = &attitude_gauge.header,
        .following = nothing_after_cover,
        .image_flags = 0x3,
    },
};
ElementHeader* after_symbol[] = {&cover.header, nullptr};

// Rises 0.2 pixel per unit of the host's setting.
Slider symbol = {
    .header = {
        .kind = ElementKind::slider,
        .bitmap_id = bitmap::attitude_symbol,
        .position = {62, 123},
        .owner = &attitude_gauge.header,
        .following = after_symbol,
        .image_flags = 0x3,
    },
    .x = {.scale = 0.0},
    .y = {.source = {.token = symbol_height}, .scale = -0.2},
};
ElementHeader* after_bank_pointer[] = {&symbol.header, nullptr};

Needle bank_pointer = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::attitude_bank_pointer,
        .position = attitude_bank_position,
        .pivot = attitude_bank_pointer_pivot,
        .owner = &attitude_gauge.header,
        .following = after_bank_pointer,
        .failures = gyro_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = bank_degrees},
    .table = attitude_bank_table,
    .table_entries = std::size(attitude_bank_table),
};
ElementHeader* after_card[] = {&bank_pointer.header, nullptr};

// Turns clockwise with the bank, one degree per degree, like the pointer.
Sprite card = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::attitude_card,
        .position = {0, 0},
        .pivot = attitude_card_centre,
        .owner = &attitude_gauge.header,
        .following = after_card,
        .failures = gyro_failures,
        .image_flags = 0x4083,
    },
    .x = {.scale = 0.0},
    .y = {.source = {.token = pitch_degrees}, .scale = attitude_pixels_per_pitch_degree},
    .rotation = {.source = {.token = bank_degrees}, .scale = -1.0},
    .texture_scale_x = 1.0f,
    .texture_scale_y = attitude_card_height_scale,
    .y_callback = pitch_limit,
};
ElementHeader* after_face[] = {&card.header, nullptr};

StaticImage face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::attitude_face,
        .position = {0, 0},
        .owner = &attitude_gauge.header,
        .following = after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* attitude_root[] = {&face.header};

constexpr Box left_half(Box box)
{
    return {box.x, box.y, box.width / 2, box.height};
}

constexpr Box right_half(Box box)
{
    return {box.x + box.width / 2, box.y, box.width - box.width / 2, box.height};
}

// Boxes are x, y, width, height on the gauge.
MouseArea attitude_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = attitude_tooltip},
    {.kind = AreaKind::child, .box = attitude_caging_knob, .cursor = cursor_hand, .click_mask = button_click,
     .key_event = bezel_knob_event},
    {.kind = AreaKind::child, .box = left_half(attitude_symbol_knob), .cursor = cursor_down_arrow,
     .click_mask = stepping_click,
     .key_event = symbol_lower_event},
    {.kind = AreaKind::child, .box = right_half(attitude_symbol_knob), .cursor = cursor_up_arrow,
     .click_mask = stepping_click,
     .key_event = symbol_raise_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> attitude_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Attitude">.text,
        .root = attitude_root,
        .default_width_mm = 100,
        .mouse_areas = attitude_mouse,
    },
};
