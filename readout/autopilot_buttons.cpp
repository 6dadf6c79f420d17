// Autopilot buttons ("apupdn"): two push buttons, one above the other, each
// sending its key event straight from its mouse area. Descriptors only.

#include "readout/readout.h"

using namespace frame;

namespace {

constexpr std::uint32_t autopilot_up_event = 65894;
constexpr std::uint32_t autopilot_down_event = 65895;

StaticImage buttons_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::autopilot_buttons,
        .position = {0, 0},
        .owner = &autopilot_buttons_gauge.header,
        .image_flags = 0x1,
    },
};
ElementHeader* buttons_root[] = {&buttons_face.header};

// Boxes are x, y, width, height in gauge pixels.
MouseArea buttons_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::child, .box = autopilot_up_button, .cursor = cursor_hand,
     .click_mask = mouse_left_click, .key_event = autopilot_up_event},
    {.kind = AreaKind::child, .box = autopilot_down_button, .cursor = cursor_hand,
     .click_mask = mouse_left_click, .key_event = autopilot_down_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<700> autopilot_buttons_gauge = {
    .header = {
        .version = 700,
        .name = gauge_name<"apupdn">.text,
        .root = buttons_root,
        .lifecycle = readout_lifecycle,
        .default_width_mm = 40,
        .mouse_areas = buttons_mouse,
    },
    .host_area = {0, 0, 0, 0, 0, 0, 20, 2},  // words seven and eight are the host's
};
