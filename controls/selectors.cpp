// Selectors: the magneto key switch and the fuel tank selector in two faces.
// The host owns every position; the mouse areas send the key events that
// move them, and the value callbacks pick the image that shows them.

#include "controls/controls.h"
#include "frame/element_access.h"
#include "frame/services.h"

using namespace frame;

namespace {

// --- Host numbers -------------------------------------------------------------------

constexpr std::uint32_t left_magneto = 399;   // 0 or 1
constexpr std::uint32_t right_magneto = 400;  // 0 or 1
constexpr std::uint32_t magnetos_toward_both = 65635;
constexpr std::uint32_t magnetos_toward_off = 65634;

// The fuel selector's position, an unsigned 32-bit integer.
constexpr std::uint32_t fuel_selector_position = 307;
enum FuelSelectorPosition : std::uint32_t {
    fuel_off = 0,
    fuel_front_tank = 2,
    fuel_rear_tank = 3,
    fuel_centre_tank = 6,
};
constexpr std::uint32_t select_fuel_off = 65955;
constexpr std::uint32_t select_front_tank = 65957;
constexpr std::uint32_t select_rear_tank = 65958;
constexpr std::uint32_t select_centre_tank = 65961;

// --- Callbacks ------------------------------------------------------------------------

// 0 off, 1 right only, 2 left only, 3 both.
double GAUGE_CALL magneto_image(ElementHeader* element)
{
    return 2 * lookup_number(left_magneto) + element_as<Icon>(element).source.value.number;
}

// A position the faces do not show sends the selector to the front tank,
// at every call until the host reports it there.
double selector_image(const Icon& handle)
{
    switch (handle.source.value.integer) {
    case fuel_off: return selector_off;
    case fuel_front_tank: return selector_front;
    case fuel_rear_tank: return selector_rear;
    case fuel_centre_tank: return selector_centre;
    }
    trigger_key_event(select_front_tank, 0);
    return selector_front;
}

double GAUGE_CALL fuel_selector_image(ElementHeader* element)
{
    return selector_image(element_as<Icon>(element));
}

double GAUGE_CALL tank_selector_image(ElementHeader* element)
{
    return selector_image(element_as<Icon>(element));
}

// --- Magnetos_Switch ---------------------------------------------------------------

Icon magneto_key = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::magneto_key,
        .position = magneto_key_position,
        .owner = &magnetos_switch_gauge.header,
        .image_flags = 0x3,
    },
    .source = {.token = right_magneto},
    .scale = 1.0,
    .image_count = 4,
    .callback = magneto_image,
};
ElementHeader* magneto_over_face[] = {&magneto_key.header, nullptr};

StaticImage magneto_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::magneto_face,
        .position = {0, 0},
        .owner = &magnetos_switch_gauge.header,
        .following = magneto_over_face,
        .image_flags = 0x3,
    },
};
ElementHeader* magneto_root[] = {&magneto_face.header};

// Held, a half keeps stepping; the column x = 49 belongs to neither.
MouseArea magneto_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43845},
    {.kind = AreaKind::child, .box = {0, 20, 49, 75}, .cursor = cursor_up_arrow,
     .click_mask = mouse_left_click | mouse_left_repeat, .key_event = magnetos_toward_both},
    {.kind = AreaKind::child, .box = {50, 20, 49, 75}, .cursor = cursor_down_arrow,
     .click_mask = mouse_left_click | mouse_left_repeat, .key_event = magnetos_toward_off},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// --- Fuel_Selector and Tank_Selector -------------------------------------------------

// The two faces of one selector: the same records but for their pictures,
// image callbacks and the places of their areas.
struct FuelSelector {
    StaticImage face;
    Icon handle;
    ElementHeader* over_face[2];
    ElementHeader* root[1];
    MouseArea mouse[7];
};

// The position each area selects, in the order of the list: the event it
// sends, and where it lies on each face.
struct PositionArea {
    std::uint32_t key_event;
    Box fuel_selector;
    Box tank_selector;
};
constexpr PositionArea position_areas[] = {
    {.key_event = select_fuel_off, .fuel_selector = {23, 0, 27, 22}, .tank_selector = {23, 51, 27, 22}},
    {.key_event = select_centre_tank, .fuel_selector = {50, 22, 23, 23}, .tank_selector = {23, 0, 27, 22}},
    {.key_event = select_front_tank, .fuel_selector = {0, 22, 23, 29}, .tank_selector = {0, 23, 24, 31}},
    {.key_event = select_rear_tank, .fuel_selector = {23, 51, 27, 22}, .tank_selector = {50, 23, 24, 31}},
};

constexpr MouseArea position_area(const PositionArea& position, Box PositionArea::*face)
{
    return {.kind = AreaKind::child, .box = position.*face, .cursor = cursor_hand, .click_mask = mouse_left_click,
            .key_event = position.key_event};
}

constexpr FuelSelector fuel_selector(Gauge<800>& gauge, FuelSelector& self, std::uint32_t face,
                                     std::uint32_t handle, ValueCallback image, Box PositionArea::*areas)
{
    return {
        .face = {
            .header = {
                .kind = ElementKind::static_image,
                .bitmap_id = face,
                .position = {0, 0},
                .owner = &gauge.header,
                .following = self.over_face,
                .image_flags = 0x3,
            },
        },
        .handle = {
            .header = {
                .kind = ElementKind::icon,
                .bitmap_id = handle,
                .position = {0, 0},
                .owner = &gauge.header,
                .image_flags = 0x3,
            },
            .source = {.token = fuel_selector_position},
            .scale = 1.0,
            .image_count = 4,
            .callback = image,
        },
        .over_face = {&self.handle.header, nullptr},
        .root = {&self.face.header},
        .mouse = {
            {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = 43821},
            position_area(position_areas[0], areas),
            position_area(position_areas[1], areas),
            position_area(position_areas[2], areas),
            position_area(position_areas[3], areas),
            {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
            {.kind = AreaKind::end_of_list, .cursor = cursor_none},
        },
    };
}

// Off at the top, front left, centre right, rear at the bottom.
constinit FuelSelector fuel = fuel_selector(fuel_selector_gauge, fuel, bitmap::fuel_selector_face,
                                            bitmap::fuel_selector_handle, fuel_selector_image,
                                            &PositionArea::fuel_selector);
// Centre at the top, front left, rear right, off at the bottom.
constinit FuelSelector tank = fuel_selector(tank_selector_gauge, tank, bitmap::tank_selector_face,
                                            bitmap::tank_selector_handle, tank_selector_image,
                                            &PositionArea::tank_selector);

}  // namespace

Gauge<800> magnetos_switch_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Magnetos_Switch">.text,
        .root = magneto_root,
        .default_width_mm = 36,
        .mouse_areas = magneto_mouse,
    },
};

Gauge<800> fuel_selector_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Fuel_Selector">.text,
        .root = fuel.root,
        .default_width_mm = 100,
        .mouse_areas = fuel.mouse,
    },
};

Gauge<800> tank_selector_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Tank_Selector">.text,
        .root = tank.root,
        .default_width_mm = 100,
        .mouse_areas = tank.mouse,
    },
};
