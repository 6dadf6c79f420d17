// Levers: the flap handle, the wheels handle and the quadrant of three
// engine levers. The host owns every position; the flap and wheels areas
// send their key events themselves, and a click on an engine lever's path
// sets that lever to the height clicked.

#include "controls/controls.h"
#include "frame/element_access.h"
#include "frame/services.h"

#include <cmath>
#include <limits>

using namespace frame;

namespace {

// --- Host numbers -------------------------------------------------------------------

constexpr std::uint32_t flap_handle_setting = 329;  // 0 .. 16383
constexpr std::uint32_t flaps_up_step = 65759;
constexpr std::uint32_t flaps_down_step = 65758;

constexpr std::uint32_t wheels_position = 331;  // 0 .. 16383
constexpr double wheels_down = 16383;
constexpr std::uint32_t wheels_up_event = 66079;
constexpr std::uint32_t wheels_down_event = 66080;

// Lever positions, fractions 0 .. 1 of full travel.
constexpr std::uint32_t throttle_position = 558;
constexpr std::uint32_t propeller_position = 559;
constexpr std::uint32_t mixture_position = 560;
// Set with a value 0 .. 16384 for no .. full travel.
constexpr std::uint32_t set_throttle = 65697;
constexpr std::uint32_t set_propeller = 65767;
constexpr std::uint32_t set_mixture = 65773;
constexpr double full_lever_setting = 16384;

// --- Module state -----------------------------------------------------------------

// The header the host last passed to Thrust_Controls' service callback.
GaugeHeader* thrust_gauge_header = nullptr;

// --- Callbacks ------------------------------------------------------------------------

// Only a handle all the way down shows down.
double GAUGE_CALL wheels_image(ElementHeader* element)
{
    const Icon& handle = element_as<Icon>(element);
    return handle.source.value.number >= wheels_down ? 1 : 0;
}

void GAUGE_CALL record_thrust_header(GaugeHeader* gauge, std::uint32_t, std::uintptr_t)
{
    thrust_gauge_header = gauge;
}

// The setting for a click `y` pixels below the top of a lever's area,
// measured against the height of the left lever's area (the second record
// of the list) for all three levers. A setting beyond what a 32-bit
// integer holds is held at its end; one that is no number is 0.
std::int32_t lever_setting(std::int32_t y, const GaugeHeader& gauge)
{
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const double height = gauge.mouse_areas[1].box.height;
    const double setting = (1 - y / height) * full_lever_setting;
    if (std::isnan(setting)) return 0;
    return static_cast<std::int32_t>(std::fmax(lowest, std::fmin(setting, highest)));
}

template <std::uint32_t SetLever>
std::uint32_t GAUGE_CALL lever_click(ClickRecord* click, std::uint32_t)
{
    if (!thrust_gauge_header) return 0;
    trigger_key_event(SetLever, static_cast<std::uint32_t>(lever_setting(click->y, *thrust_gauge_header)));
    return 0;
}

// --- Flaps ----------------------------------------------------------------------------

Slider flap_handle = {
    .header = {
        .kind = ElementKind::slider,
        .bitmap_id = bitmap::flap_handle,
        .position = flap_handle_position,
        .owner = &flaps_gauge.header,
        .image_flags = 0x3,
    },
    .x = {.source = {.token = flap_handle_setting}, .scale = flap_handle_scale},
    .y = {.scale = 0},
};
ElementHeader* flap_over_quadrant[] = {&flap_handle.header, nullptr};

StaticImage flap_quadrant = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::flap_quadrant,
        .position = {0, 0},
        .owner = &flaps_gauge.header,
        .following = flap_over_quadrant,
        .image_flags = 0x3,
    },
};
ElementHeader* flaps_root[] = {&flap_quadrant.header};

// The middle strip, x 50 .. 107, sends nothing.
MouseArea flaps_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43901},
    {.kind = AreaKind::child, .box = {108, 0, 50, 90}, .cursor = cursor_down_arrow, .click_mask = mouse_left_click,
     .key_event = flaps_up_step},
    {.kind = AreaKind::child, .box = {0, 0, 50, 90}, .cursor = cursor_up_arrow, .click_mask = mouse_left_click,
     .key_event = flaps_down_step},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Landing_Gear -------------------------------------------------------------------

Icon gear_handle = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::gear_handle,
        .position = gear_handle_position,
        .owner = &landing_gear_gauge.header,
        .image_flags = 0x3,
    },
    .source = {.token = wheels_position},
    .scale = 1.0,
    .image_count = 2,
    .callback = wheels_image,
};
ElementHeader* gear_over_panel[] = {&gear_handle.header, nullptr};

StaticImage gear_panel = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::gear_panel,
        .position = {0, 0},
        .owner = &landing_gear_gauge.header,
        .following = gear_over_panel,
        .image_flags = 0x3,
    },
};
ElementHeader* gear_root[] = {&gear_panel.header};

// The inner parent lies over the handle's slot.
MouseArea gear_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {5, 10, 20, 90}, .cursor = cursor_none, .tooltip_id = 43824},
    {.kind = AreaKind::child, .box = {0, 0, 20, 45}, .cursor = cursor_up_arrow, .click_mask = mouse_left_click,
     .key_event = wheels_up_event},
    {.kind = AreaKind::child, .box = {0, 45, 20, 45}, .cursor = cursor_down_arrow, .click_mask = mouse_left_click,
     .key_event = wheels_down_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Thrust_Controls: the left lever is drawn last, over the others -------------------

constexpr Slider thrust_lever(const ThrustLever& lever, std::uint32_t bitmap_id, std::uint32_t position,
                              ElementHeader** following)
{
    return {
        .header = {
            .kind = ElementKind::slider,
            .bitmap_id = bitmap_id,
            .position = lever.position,
            .owner = &thrust_controls_gauge.header,
            .following = following,
            .image_flags = 0x3,
        },
        .x = {.source = {.token = position}, .scale = lever.x_scale},
        .y = {.source = {.token = position}, .scale = lever.y_scale},
    };
}

Slider throttle_slider = thrust_lever(throttle, bitmap::throttle_lever, throttle_position, nullptr);
ElementHeader* over_propeller[] = {&throttle_slider.header, nullptr};
Slider propeller_slider = thrust_lever(propeller, bitmap::propeller_lever, propeller_position, over_propeller);
ElementHeader* over_mixture[] = {&propeller_slider.header, nullptr};
Slider mixture_slider = thrust_lever(mixture, bitmap::mixture_lever, mixture_position, over_mixture);
ElementHeader* over_quadrant[] = {&mixture_slider.header, nullptr};

StaticImage thrust_quadrant = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::thrust_quadrant,
        .position = {0, 0},
        .owner = &thrust_controls_gauge.header,
        .following = over_quadrant,
        .image_flags = 0x3,
    },
};
ElementHeader* thrust_root[] = {&thrust_quadrant.header};

// Each lever's area answers clicks and drags along its whole path.
constexpr std::uint32_t lever_mask = mouse_left_click | mouse_left_drag;

MouseArea thrust_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = throttle.area, .cursor = cursor_none, .tooltip_id = 43884},
    {.kind = AreaKind::child, .box = {0, 0, throttle.area.width, throttle.area.height}, .cursor = cursor_hand,
     .click_mask = lever_mask, .function = lever_click<set_throttle>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = propeller.area, .cursor = cursor_none, .tooltip_id = 43882},
    {.kind = AreaKind::child, .box = {0, 0, propeller.area.width, propeller.area.height}, .cursor = cursor_hand,
     .click_mask = lever_mask, .function = lever_click<set_propeller>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = mixture.area, .cursor = cursor_none, .tooltip_id = 43883},
    {.kind = AreaKind::child, .box = {0, 0, mixture.area.width, mixture.area.height}, .cursor = cursor_hand,
     .click_mask = lever_mask, .function = lever_click<set_mixture>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> flaps_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Flaps">.text,
        .root = flaps_root,
        .default_width_mm = 33,
        .mouse_areas = flaps_mouse,
    },
};

Gauge<800> landing_gear_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Landing_Gear">.text,
        .root = gear_root,
        .default_width_mm = 45,
        .mouse_areas = gear_mouse,
    },
};

Gauge<800> thrust_controls_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Thrust_Controls">.text,
        .root = thrust_root,
        .default_width_mm = 170,
        .mouse_areas = thrust_mouse,
        .service = record_thrust_header,
    },
};
