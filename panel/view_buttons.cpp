// View buttons: ten small square buttons that open, close and toggle panel
// windows and views. Seven are one configurable button under seven names:
// their parameter text says what a click does, which face and tooltip they
// show and which window a panel window event closes. The other three send
// one fixed key event straight from their mouse area.
//
// The keys of the configurable buttons are in panel/parameter_keys.h: o, c
// and t open, close and toggle panel windows on a click, p steps the view,
// a closes a window on a panel window event, b and h choose the face and
// tooltip at set-up.

#include "panel/panel.h"
#include "panel/parameter_keys.h"
#include "panel/parameter_text.h"

#include "frame/services.h"

#include <algorithm>

using namespace frame;
using namespace panel;

namespace {

constexpr std::uint32_t toggle_panel_window_event = 66506;
constexpr std::uint32_t open_panel_window_event = 66507;
constexpr std::uint32_t close_panel_window_event = 66508;
constexpr std::uint32_t view_step_back_event = 66524;
constexpr std::uint32_t view_step_on_event = 66525;
constexpr std::uint32_t view_no_step_event = 66530;

constexpr std::uint32_t kneeboard_event = 65876;
constexpr std::uint32_t air_traffic_control_event = 65564;
constexpr std::uint32_t map_event = 66432;

constexpr std::uint32_t kneeboard_tooltip = 43923;
constexpr std::uint32_t air_traffic_control_tooltip = 43924;
constexpr std::uint32_t map_tooltip = 43919;

constexpr std::uint32_t main_panel_window = 0;

// --- Callbacks -------------------------------------------------------------------

// A face outside the seven leaves both the face and the tooltip as they were.
void choose_face_and_tooltip(GaugeHeader* gauge)
{
    const std::string_view text = parameter_text(gauge);
    if (text.empty()) return;
    if (const std::optional<std::string_view> face = key_value(text, button_key::face.key)) {
        if (!gauge->root || !gauge->root[0]) return;
        const std::int32_t id = leading_number(*face);
        if (!is_view_button_face(id)) return;
        gauge->root[0]->bitmap_id = static_cast<std::uint32_t>(id);
    }
    if (const std::optional<std::string_view> tooltip = key_value(text, button_key::tooltip.key)) {
        gauge->mouse_areas[0].tooltip_id = tooltip_ident(*tooltip);
    }
}

void close_window_on_event(const GaugeHeader* gauge)
{
    const std::optional<std::string_view> window = key_value(parameter_text(gauge), button_key::close_on_event.key);
    if (!window) return;
    const std::int32_t ident = panel_ident(*window);
    if (ident >= 0) trigger_key_event(close_panel_window_event, static_cast<std::uint32_t>(ident));
}

void GAUGE_CALL view_button_set_up(GaugeHeader* gauge, std::uint32_t service_id, std::uintptr_t)
{
    if (service_id == service_set_up) choose_face_and_tooltip(gauge);
    if (service_id == service_panel_window_event) close_window_on_event(gauge);
}

// Sends the event once for every occurrence of the key, in text order, with
// the panel window its value names; negative idents are skipped.
void send_for_each_window(std::string_view text, std::string_view key, std::uint32_t event)
{
    while (const std::optional<std::size_t> at = find_key(text, key)) {
        text.remove_prefix(*at + key.size());
        const std::int32_t ident = panel_ident(text);
        if (ident >= 0) trigger_key_event(event, static_cast<std::uint32_t>(ident));
    }
}

void step_view(std::int32_t steps)
{
    if (steps == 0) {
        trigger_key_event(view_no_step_event, 0);
        return;
    }
    const std::uint32_t event = steps < 0 ? view_step_back_event : view_step_on_event;
    const std::int32_t held = std::clamp(steps, -most_view_steps, most_view_steps);
    const std::int32_t count = held < 0 ? -held : held;
    for (std::int32_t step = 0; step < count; ++step) trigger_key_event(event, 0);
}

// Without a parameter text the button toggles the main panel.
std::uint32_t GAUGE_CALL view_button_click(ClickRecord* click, std::uint32_t)
{
    const std::string_view text = parameter_text(click ? click->gauge : nullptr);
    if (text.empty()) {
        toggle_panel_window(main_panel_window);
        return 0;
    }
    send_for_each_window(text, button_key::open.key, open_panel_window_event);
    send_for_each_window(text, button_key::close.key, close_panel_window_event);
    send_for_each_window(text, button_key::toggle.key, toggle_panel_window_event);
    if (const std::optional<std::string_view> steps = key_value(text, button_key::steps.key)) step_view(leading_number(*steps));
    return 0;
}

// --- Descriptors -------------------------------------------------------------------

// One button's records: its face (the only element), the slot that names it
// as the root, and its mouse areas. Set-up may change the face's bitmap and
// the first area's tooltip.
struct ViewButton {
    StaticImage face;
    ElementHeader* root[1];
    MouseArea mouse[4];
};

// What a button shows and does: a configurable button clicks through its
// mouse function, a fixed one names its key event.
struct ButtonLook {
    std::uint32_t face;
    std::uint32_t tooltip;
    std::uint32_t key_event;
    MouseFunction click;
};

constexpr ViewButton view_button(Gauge<800>& gauge, ViewButton& button, ButtonLook look)
{
    return {
        .face = {
            .header = {
                .kind = ElementKind::static_image,
                .bitmap_id = look.face,
                .position = {0, 0},
                .owner = &gauge.header,
                .image_flags = 0x3,
            },
        },
        .root = {&button.face.header},
        .mouse = {
            {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = look.tooltip},
            {.kind = AreaKind::child, .box = view_button_key, .cursor = cursor_hand,
             .click_mask = mouse_left_click, .key_event = look.key_event, .function = look.click},
            {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
            {.kind = AreaKind::end_of_list, .cursor = cursor_none},
        },
    };
}

constexpr Gauge<800> view_button_gauge(char* name, ViewButton& button, GaugeServiceCallback service)
{
    return {
        .header = {
            .version = 800,
            .name = name,
            .root = button.root,
            .default_width_mm = 19,
            .mouse_areas = button.mouse,
            .service = service,
        },
    };
}

constinit ViewButton instrument_zoom = view_button(instrument_zoom_gauge, instrument_zoom,
    {.face = bitmap::instrument_zoom_face, .click = view_button_click});
constinit ViewButton fuel_zoom = view_button(fuel_zoom_gauge, fuel_zoom,
    {.face = bitmap::fuel_zoom_face, .click = view_button_click});
constinit ViewButton close_subpanel = view_button(close_subpanel_gauge, close_subpanel,
    {.face = bitmap::close_subpanel_face, .click = view_button_click});
constinit ViewButton view_radios = view_button(view_radios_gauge, view_radios,
    {.face = bitmap::view_radios_face, .click = view_button_click});
constinit ViewButton show_yoke = view_button(show_yoke_gauge, show_yoke,
    {.face = bitmap::show_yoke_face, .click = view_button_click});
constinit ViewButton landing_view_toggle = view_button(landing_view_toggle_gauge, landing_view_toggle,
    {.face = bitmap::landing_view_face, .click = view_button_click});
constinit ViewButton nav_instruments_toggle = view_button(nav_instruments_toggle_gauge, nav_instruments_toggle,
    {.face = bitmap::nav_instruments_face, .click = view_button_click});
constinit ViewButton kneeboard_toggle = view_button(kneeboard_toggle_gauge, kneeboard_toggle,
    {.face = bitmap::kneeboard_button, .tooltip = kneeboard_tooltip, .key_event = kneeboard_event});
constinit ViewButton atc_toggle = view_button(atc_toggle_gauge, atc_toggle,
    {.face = bitmap::atc_button, .tooltip = air_traffic_control_tooltip, .key_event = air_traffic_control_event});
constinit ViewButton map_toggle = view_button(map_toggle_gauge, map_toggle,
    {.face = bitmap::map_button, .tooltip = map_tooltip, .key_event = map_event});

}  // namespace

constinit Gauge<800> instrument_zoom_gauge =
    view_button_gauge(gauge_name<"Instrument_Zoom">.text, instrument_zoom, view_button_set_up);
constinit Gauge<800> fuel_zoom_gauge = view_button_gauge(gauge_name<"Fuel_Zoom">.text, fuel_zoom, view_button_set_up);
constinit Gauge<800> close_subpanel_gauge =
    view_button_gauge(gauge_name<"Close_Subpanel">.text, close_subpanel, view_button_set_up);
constinit Gauge<800> view_radios_gauge =
    view_button_gauge(gauge_name<"View_Radios">.text, view_radios, view_button_set_up);
constinit Gauge<800> show_yoke_gauge = view_button_gauge(gauge_name<"Show_Yoke">.text, show_yoke, view_button_set_up);
constinit Gauge<800> landing_view_toggle_gauge =
    view_button_gauge(gauge_name<"Landing_View_Toggle">.text, landing_view_toggle, view_button_set_up);
constinit Gauge<800> nav_instruments_toggle_gauge =
    view_button_gauge(gauge_name<"Nav_Instruments_Toggle">.text, nav_instruments_toggle, view_button_set_up);
constinit Gauge<800> kneeboard_toggle_gauge =
    view_button_gauge(gauge_name<"Kneeboard_Toggle">.text, kneeboard_toggle, nullptr);
constinit Gauge<800> atc_toggle_gauge = view_button_gauge(gauge_name<"ATC_Toggle">.text, atc_toggle, nullptr);
constinit Gauge<800> map_toggle_gauge = view_button_gauge(gauge_name<"Map_Toggle">.text, map_toggle, nullptr);
