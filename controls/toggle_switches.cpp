// Toggle switches: nine two-position switches, each showing the host's state
// of its system (image 0 off, 1 on, straight from the token) and sending
// one key event, with value 0, that flips it. The host owns every state.
//
// Seven switches click when flipped with the mouse: their click function
// sends the event and then plays the click, and their service callback
// sets the sound up and releases it, each switch in its own pair of sound
// slots. The battery and starter switches name their event in their mouse
// area and run no code.

#include "controls/controls.h"
#include "controls/sound_player.h"
#include "frame/services.h"

using namespace frame;

namespace {

// --- Host numbers -------------------------------------------------------------------

// Switch states, 0 off and 1 on.
constexpr std::uint32_t battery_master_state = 364;
constexpr std::uint32_t starter_state = 401;
constexpr std::uint32_t avionics_master_state = 740;
constexpr std::uint32_t beacon_lights_state = 368;
constexpr std::uint32_t landing_lights_state = 14;
constexpr std::uint32_t nav_lights_state = 619;
constexpr std::uint32_t panel_lights_state = 10;
constexpr std::uint32_t pitot_heat_state = 13;
constexpr std::uint32_t strobe_lights_state = 11;

// The key events that flip them.
constexpr std::uint32_t toggle_battery_master = 66241;
constexpr std::uint32_t toggle_starter = 66300;
constexpr std::uint32_t toggle_avionics_master = 66293;
constexpr std::uint32_t toggle_beacon_lights = 66239;
constexpr std::uint32_t toggle_landing_lights = 65751;
constexpr std::uint32_t toggle_nav_lights = 66379;
constexpr std::uint32_t toggle_panel_lights = 65750;
constexpr std::uint32_t toggle_pitot_heat = 65858;
constexpr std::uint32_t toggle_strobe_lights = 65560;

constexpr WORD click_resource = 10;

// The lever answers within 2 pixels of the bitmap's edge.
constexpr Box sound_switch_box = {2, 2, 26, 42};

// --- Sound-bearing switches ------------------------------------------------------

// One switch's device and buffer, empty until its set-up and again after
// its removal; shared by every placement of the switch.
struct SwitchSound {
    LPDIRECTSOUND sound_device;
    LPDIRECTSOUNDBUFFER click_buffer;
};

SwitchSound avionics_sound;
SwitchSound beacon_lights_sound;
SwitchSound landing_lights_sound;
SwitchSound nav_lights_sound;
SwitchSound panel_lights_sound;
SwitchSound pitot_heat_sound;
SwitchSound strobe_lights_sound;

// The event goes out whatever becomes of the click.
template <std::uint32_t KeyEvent, SwitchSound& sound>
std::uint32_t GAUGE_CALL sound_switch_click(ClickRecord*, std::uint32_t)
{
    trigger_key_event(KeyEvent, 0);
    play_click_sound(&sound.click_buffer, 0);
    return 0;
}

// The set-up's extra value is the module's handle, where the clip is found.
// A second placement of a switch takes over its slots and gives back what
// the first one made.
template <SwitchSound& sound>
void GAUGE_CALL sound_switch_service(GaugeHeader*, std::uint32_t service, std::uintptr_t module)
{
    if (service == service_set_up) {
        release_sound_object(&sound.click_buffer);
        release_sound_object(&sound.sound_device);
        const HWND window = find_host_window();
        create_sound_device(window, &sound.sound_device);
        load_click_sound(window, &sound.sound_device, &sound.click_buffer, click_resource,
                         reinterpret_cast<HINSTANCE>(module));
    } else if (service == service_discard) {
        release_sound_object(&sound.click_buffer);
        release_sound_object(&sound.sound_device);
    }
}

// --- Elements of every switch -----------------------------------------------------

constexpr StaticImage switch_base(Gauge<800>& gauge, std::uint32_t bitmap_id, ElementHeader** following)
{
    return {
        .header = {
            .kind = ElementKind::static_image,
            .bitmap_id = bitmap_id,
            .position = {0, 0},
            .owner = &gauge.header,
            .following = following,
            .image_flags = 0x3,
        },
    };
}

// Two images over the base: 0 off, 1 on, as the token reads.
constexpr Icon switch_lever(Gauge<800>& gauge, std::uint32_t first_bitmap_id, std::uint32_t state)
{
    return {
        .header = {
            .kind = ElementKind::icon,
            .bitmap_id = first_bitmap_id,
            .position = {0, 0},
            .owner = &gauge.header,
            .image_flags = 0x3,
        },
        .source = {.token = state},
        .scale = 1.0,
        .image_count = 2,
    };
}

// --- Battery_Switch ------------------------------------------------------------------

Icon battery_rocker = switch_lever(battery_switch_gauge, bitmap::battery_switch_rocker, battery_master_state);
ElementHeader* battery_over_base[] = {&battery_rocker.header, nullptr};
StaticImage battery_base = switch_base(battery_switch_gauge, bitmap::battery_switch_base, battery_over_base);
ElementHeader* battery_root[] = {&battery_base.header};

MouseArea battery_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43795},
    {.kind = AreaKind::child, .box = {0, 0, 55, 35}, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .key_event = toggle_battery_master},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Starter_Switch: the light switches' art; held, the event repeats ---------------

Icon starter_lever = switch_lever(starter_switch_gauge, bitmap::switch_lever, starter_state);
ElementHeader* starter_over_base[] = {&starter_lever.header, nullptr};
StaticImage starter_base = switch_base(starter_switch_gauge, bitmap::switch_base, starter_over_base);
ElementHeader* starter_root[] = {&starter_base.header};

MouseArea starter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43877},
    {.kind = AreaKind::child, .box = {0, 0, 30, 46}, .cursor = cursor_hand,
     .click_mask = mouse_left_click | mouse_left_repeat, .key_event = toggle_starter},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Avionics_Switch -----------------------------------------------------------------

Icon avionics_lever = switch_lever(avionics_switch_gauge, bitmap::switch_lever, avionics_master_state);
ElementHeader* avionics_over_base[] = {&avionics_lever.header, nullptr};
StaticImage avionics_base = switch_base(avionics_switch_gauge, bitmap::switch_base, avionics_over_base);
ElementHeader* avionics_root[] = {&avionics_base.header};

MouseArea avionics_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43791},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_avionics_master, avionics_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Beacon_Lights_Switch --------------------------------------------------------------

Icon beacon_lights_lever = switch_lever(beacon_lights_switch_gauge, bitmap::switch_lever, beacon_lights_state);
ElementHeader* beacon_lights_over_base[] = {&beacon_lights_lever.header, nullptr};
StaticImage beacon_lights_base = switch_base(beacon_lights_switch_gauge, bitmap::switch_base, beacon_lights_over_base);
ElementHeader* beacon_lights_root[] = {&beacon_lights_base.header};

MouseArea beacon_lights_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43837},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_beacon_lights, beacon_lights_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Landing_Lights_Switch -------------------------------------------------------------

Icon landing_lights_lever = switch_lever(landing_lights_switch_gauge, bitmap::switch_lever, landing_lights_state);
ElementHeader* landing_lights_over_base[] = {&landing_lights_lever.header, nullptr};
StaticImage landing_lights_base =
    switch_base(landing_lights_switch_gauge, bitmap::switch_base, landing_lights_over_base);
ElementHeader* landing_lights_root[] = {&landing_lights_base.header};

MouseArea landing_lights_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43838},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_landing_lights, landing_lights_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Nav_Lights_Switch -----------------------------------------------------------------

Icon nav_lights_lever = switch_lever(nav_lights_switch_gauge, bitmap::switch_lever, nav_lights_state);
ElementHeader* nav_lights_over_base[] = {&nav_lights_lever.header, nullptr};
StaticImage nav_lights_base = switch_base(nav_lights_switch_gauge, bitmap::switch_base, nav_lights_over_base);
ElementHeader* nav_lights_root[] = {&nav_lights_base.header};

MouseArea nav_lights_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43839},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_nav_lights, nav_lights_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Panel_Lights_Switch ---------------------------------------------------------------

Icon panel_lights_lever = switch_lever(panel_lights_switch_gauge, bitmap::switch_lever, panel_lights_state);
ElementHeader* panel_lights_over_base[] = {&panel_lights_lever.header, nullptr};
StaticImage panel_lights_base = switch_base(panel_lights_switch_gauge, bitmap::switch_base, panel_lights_over_base);
ElementHeader* panel_lights_root[] = {&panel_lights_base.header};

MouseArea panel_lights_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43840},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_panel_lights, panel_lights_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Pitot_Heat ------------------------------------------------------------------------

Icon pitot_heat_lever = switch_lever(pitot_heat_gauge, bitmap::switch_lever, pitot_heat_state);
ElementHeader* pitot_heat_over_base[] = {&pitot_heat_lever.header, nullptr};
StaticImage pitot_heat_base = switch_base(pitot_heat_gauge, bitmap::switch_base, pitot_heat_over_base);
ElementHeader* pitot_heat_root[] = {&pitot_heat_base.header};

MouseArea pitot_heat_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43863},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_pitot_heat, pitot_heat_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Strobe_Lights_Switch --------------------------------------------------------------

Icon strobe_lights_lever = switch_lever(strobe_lights_switch_gauge, bitmap::switch_lever, strobe_lights_state);
ElementHeader* strobe_lights_over_base[] = {&strobe_lights_lever.header, nullptr};
StaticImage strobe_lights_base = switch_base(strobe_lights_switch_gauge, bitmap::switch_base, strobe_lights_over_base);
ElementHeader* strobe_lights_root[] = {&strobe_lights_base.header};

MouseArea strobe_lights_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43842},
    {.kind = AreaKind::child, .box = sound_switch_box, .cursor = cursor_hand, .click_mask = mouse_left_click,
     .function = sound_switch_click<toggle_strobe_lights, strobe_lights_sound>},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> battery_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Battery_Switch">.text,
        .root = battery_root,
        .default_width_mm = 30,
        .mouse_areas = battery_mouse,
    },
};

Gauge<800> starter_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Starter_Switch">.text,
        .root = starter_root,
        .default_width_mm = 40,
        .mouse_areas = starter_mouse,
    },
};

Gauge<800> avionics_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Avionics_Switch">.text,
        .root = avionics_root,
        .default_width_mm = 30,
        .mouse_areas = avionics_mouse,
        .service = sound_switch_service<avionics_sound>,
    },
};

Gauge<800> beacon_lights_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Beacon_Lights_Switch">.text,
        .root = beacon_lights_root,
        .default_width_mm = 30,
        .mouse_areas = beacon_lights_mouse,
        .service = sound_switch_service<beacon_lights_sound>,
    },
};

Gauge<800> landing_lights_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Landing_Lights_Switch">.text,
        .root = landing_lights_root,
        .default_width_mm = 30,
        .mouse_areas = landing_lights_mouse,
        .service = sound_switch_service<landing_lights_sound>,
    },
};

Gauge<800> nav_lights_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Nav_Lights_Switch">.text,
        .root = nav_lights_root,
        .default_width_mm = 30,
        .mouse_areas = nav_lights_mouse,
        .service = sound_switch_service<nav_lights_sound>,
    },
};

Gauge<800> panel_lights_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Panel_Lights_Switch">.text,
        .root = panel_lights_root,
        .default_width_mm = 30,
        .mouse_areas = panel_lights_mouse,
        .service = sound_switch_service<panel_lights_sound>,
    },
};

Gauge<800> pitot_heat_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Pitot_Heat">.text,
        .root = pitot_heat_root,
        .default_width_mm = 30,
        .mouse_areas = pitot_heat_mouse,
        .service = sound_switch_service<pitot_heat_sound>,
    },
};

Gauge<800> strobe_lights_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Strobe_Lights_Switch">.text,
        .root = strobe_lights_root,
        .default_width_mm = 30,
        .mouse_areas = strobe_lights_mouse,
        .service = sound_switch_service<strobe_lights_sound>,
    },
};
