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

// --- Descriptors -------------------------------------------------------------------

// One switch's records: the base, the lever over it (two images, 0 off and
// 1 on, as the token reads), the slot that names the base as the root, and
// the mouse areas.
struct ToggleSwitch {
    StaticImage base;
    Icon lever;
    ElementHeader* over_base[2];
    ElementHeader* root[1];
    MouseArea mouse[4];
};

// What a switch shows and how its lever answers a click: with its click
// function, or with the key event that the host sends for its area.
struct SwitchLook {
    std::uint32_t base;
    std::uint32_t lever;  // the first of the two images
    std::uint32_t state;  // the token the lever shows
    std::uint32_t tooltip;
    Box lever_area;
    std::uint32_t click_mask;
    std::uint32_t key_event;
    MouseFunction click;
};

constexpr ToggleSwitch toggle_switch(Gauge<800>& gauge, ToggleSwitch& self, SwitchLook look)
{
    return {
        .base = {
            .header = {
                .kind = ElementKind::static_image,
                .bitmap_id = look.base,
                .position = {0, 0},
                .owner = &gauge.header,
                .following = self.over_base,
                .image_flags = 0x3,
            },
        },
        .lever = {
            .header = {
                .kind = ElementKind::icon,
                .bitmap_id = look.lever,
                .position = {0, 0},
                .owner = &gauge.header,
                .image_flags = 0x3,
            },
            .source = {.token = look.state},
            .scale = 1.0,
            .image_count = 2,
        },
        .over_base = {&self.lever.header, nullptr},
        .root = {&self.base.header},
        .mouse = {
            {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = look.tooltip},
            {.kind = AreaKind::child, .box = look.lever_area, .cursor = cursor_hand, .click_mask = look.click_mask,
             .key_event = look.key_event, .function = look.click},
            {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
            {.kind = AreaKind::end_of_list, .cursor = cursor_none},
        },
    };
}

// A sound-bearing switch: the light switches' art, a lever that answers
// within 2 pixels of the bitmap's edge, and its own click function.
constexpr ToggleSwitch sound_switch(Gauge<800>& gauge, ToggleSwitch& self, std::uint32_t state,
                                    std::uint32_t tooltip, MouseFunction click)
{
    return toggle_switch(gauge, self, {
        .base = bitmap::switch_base,
        .lever = bitmap::switch_lever,
        .state = state,
        .tooltip = tooltip,
        .lever_area = {2, 2, 26, 42},
        .click_mask = mouse_left_click,
        .click = click,
    });
}

constexpr Gauge<800> switch_gauge(char* name, std::uint32_t default_width_mm, ToggleSwitch& parts,
                                  GaugeServiceCallback service)
{
    return {
        .header = {
            .version = 800,
            .name = name,
            .root = parts.root,
            .default_width_mm = default_width_mm,
            .mouse_areas = parts.mouse,
            .service = service,
        },
    };
}

// The seven sound-bearing switches: the state the lever shows, the tooltip,
// and the click function with the key event it sends and the sound it plays.
constinit ToggleSwitch avionics =
    sound_switch(avionics_switch_gauge, avionics, avionics_master_state, 43791,
                 sound_switch_click<toggle_avionics_master, avionics_sound>);
constinit ToggleSwitch beacon_lights =
    sound_switch(beacon_lights_switch_gauge, beacon_lights, beacon_lights_state, 43837,
                 sound_switch_click<toggle_beacon_lights, beacon_lights_sound>);
constinit ToggleSwitch landing_lights =
    sound_switch(landing_lights_switch_gauge, landing_lights, landing_lights_state, 43838,
                 sound_switch_click<toggle_landing_lights, landing_lights_sound>);
constinit ToggleSwitch nav_lights =
    sound_switch(nav_lights_switch_gauge, nav_lights, nav_lights_state, 43839,
                 sound_switch_click<toggle_nav_lights, nav_lights_sound>);
constinit ToggleSwitch panel_lights =
    sound_switch(panel_lights_switch_gauge, panel_lights, panel_lights_state, 43840,
                 sound_switch_click<toggle_panel_lights, panel_lights_sound>);
constinit ToggleSwitch pitot_heat =
    sound_switch(pitot_heat_gauge, pitot_heat, pitot_heat_state, 43863,
                 sound_switch_click<toggle_pitot_heat, pitot_heat_sound>);
constinit ToggleSwitch strobe_lights =
    sound_switch(strobe_lights_switch_gauge, strobe_lights, strobe_lights_state, 43842,
                 sound_switch_click<toggle_strobe_lights, strobe_lights_sound>);

// The two silent switches name their key event in their area, and the host
// sends it. Held, the starter's event repeats.
constinit ToggleSwitch battery = toggle_switch(battery_switch_gauge, battery, {
    .base = bitmap::battery_switch_base,
    .lever = bitmap::battery_switch_rocker,
    .state = battery_master_state,
    .tooltip = 43795,
    .lever_area = {0, 0, 55, 35},
    .click_mask = mouse_left_click,
    .key_event = toggle_battery_master,
});
constinit ToggleSwitch starter = toggle_switch(starter_switch_gauge, starter, {
    .base = bitmap::switch_base,
    .lever = bitmap::switch_lever,
    .state = starter_state,
    .tooltip = 43877,
    .lever_area = {0, 0, 30, 46},
    .click_mask = mouse_left_click | mouse_left_repeat,
    .key_event = toggle_starter,
});

}  // namespace

constinit Gauge<800> avionics_switch_gauge =
    switch_gauge(gauge_name<"Avionics_Switch">.text, 30, avionics, sound_switch_service<avionics_sound>);
constinit Gauge<800> beacon_lights_switch_gauge =
    switch_gauge(gauge_name<"Beacon_Lights_Switch">.text, 30, beacon_lights, sound_switch_service<beacon_lights_sound>);
constinit Gauge<800> landing_lights_switch_gauge =
    switch_gauge(gauge_name<"Landing_Lights_Switch">.text, 30, landing_lights,
                 sound_switch_service<landing_lights_sound>);
constinit Gauge<800> nav_lights_switch_gauge =
    switch_gauge(gauge_name<"Nav_Lights_Switch">.text, 30, nav_lights, sound_switch_service<nav_lights_sound>);
constinit Gauge<800> panel_lights_switch_gauge =
    switch_gauge(gauge_name<"Panel_Lights_Switch">.text, 30, panel_lights, sound_switch_service<panel_lights_sound>);
constinit Gauge<800> pitot_heat_gauge =
    switch_gauge(gauge_name<"Pitot_Heat">.text, 30, pitot_heat, sound_switch_service<pitot_heat_sound>);
constinit Gauge<800> strobe_lights_switch_gauge =
    switch_gauge(gauge_name<"Strobe_Lights_Switch">.text, 30, strobe_lights, sound_switch_service<strobe_lights_sound>);
constinit Gauge<800> battery_switch_gauge = switch_gauge(gauge_name<"Battery_Switch">.text, 30, battery, nullptr);
constinit Gauge<800> starter_switch_gauge = switch_gauge(gauge_name<"Starter_Switch">.text, 40, starter, nullptr);
