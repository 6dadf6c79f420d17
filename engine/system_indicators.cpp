// Fuel, electrical and warning indicators: three tank dials on one face,
// ammeter, voltmeter, suction, the low fuel lamp that watches the tank the
// selector is set to, and the stall warning lamp. The dials are data; the
// lamps' callbacks decide whether the lamp is lit, dark or blinking.

#include "engine/engine.h"

#include "frame/dial.h"
#include "frame/element_access.h"
#include "frame/services.h"

#include <cmath>

using namespace frame;

namespace {

// --- Host numbers -------------------------------------------------------------

constexpr std::uint32_t front_tank_quantity = 291;
constexpr std::uint32_t centre_tank_quantity = 289;
constexpr std::uint32_t rear_tank_quantity = 297;
constexpr std::uint32_t fuel_selector_position = 307;  // whole number in the value's first 32 bits
constexpr std::uint32_t blink_clock = 604;
constexpr std::uint32_t load_current_amperes = 751;
constexpr std::uint32_t system_voltage = 753;
constexpr std::uint32_t suction = 353;
constexpr std::uint32_t stall_warning = 67;

constexpr std::uint32_t fuel_quantity_tooltip = 43814;
constexpr std::uint32_t ammeter_tooltip = 43787;
constexpr std::uint32_t suction_tooltip = 43878;
constexpr std::uint32_t low_fuel_lamp_tooltip = 43819;
constexpr std::uint32_t stall_lamp_tooltip = 43918;

// --- Lamps ----------------------------------------------------------------------

// An icon's value 0 shows its one image over the dark lamp; -1 hides it.
constexpr double lamp_lit = 0;
constexpr double lamp_dark = -1;

constexpr std::uint32_t selector_off = 0;

// The selector positions that feed from a tank, and the tank each watches.
struct SelectedTank {
    std::uint32_t selector;
    std::uint32_t quantity_token;
};
constexpr SelectedTank selected_tanks[] = {
    {.selector = 2, .quantity_token = front_tank_quantity},
    {.selector = 3, .quantity_token = rear_tank_quantity},
    {.selector = 6, .quantity_token = centre_tank_quantity},
};

// 5 % of a full tank (419430.4), stored so; a tank at exactly this is not low.
constexpr double low_fuel_threshold = 419430.0;

// In each cycle of the clock the lamp is dark for the first half, up to and
// including the middle, and lit for the second.
constexpr double blink_cycle = 0.5;
constexpr double blink_dark_until = 0.25;

bool selected_tank_low(std::uint32_t selector)
{
    for (const SelectedTank& tank : selected_tanks) {
        if (tank.selector == selector) return lookup_number(tank.quantity_token) < low_fuel_threshold;
    }
    return false;
}

// Where the clock stands in the cycle, 0 up to 0.5, also before the clock's
// zero: the remainder is taken downward so that the lamp blinks the same
// way for a negative clock.
double blink_phase(double clock)
{
    const double remainder = std::fmod(clock, blink_cycle);
    return remainder < 0 ? remainder + blink_cycle : remainder;
}

// Lit steadily with the selector off, blinking while the selected tank is
// low, dark otherwise. A clock without a phase (not finite) lights a low
// tank's lamp steadily: the warning is never hidden.
double GAUGE_CALL low_fuel_lamp_value(ElementHeader* element)
{
    const std::uint32_t selector = element_as<Icon>(element).source.value.integer;
    if (selector == selector_off) return lamp_lit;
    if (!selected_tank_low(selector)) return lamp_dark;
    const double clock = lookup_number(blink_clock);
    if (!std::isfinite(clock)) return lamp_lit;
    return blink_phase(clock) > blink_dark_until ? lamp_lit : lamp_dark;
}

// Lit while the warning is above 0; dark at 0, below it and without a value (NaN).
double GAUGE_CALL stall_lamp_value(ElementHeader* element)
{
    return element_as<Icon>(element).source.value.number > 0 ? lamp_lit : lamp_dark;
}

// --- Dials ------------------------------------------------------------------------

FailureBinding gauge_failures[] = {
    {.key = 2, .action = 0},
    {.key = 20, .action = 2},
    {.key = 0},
};

FailureBinding suction_failures[] = {
    {.key = 2, .action = 0},
    {.key = 4, .action = 0},
    {.key = 0},
};

// The three tanks' needles share their bitmap and failure bindings.
constexpr DialNeedle tank_needle(Point position, std::uint32_t quantity, std::span<NonlinearityEntry> table)
{
    return {
        .bitmap = bitmap::fuel_quantity_needle,
        .position = position,
        .pivot = tank_needle_pivot,
        .token = quantity,
        .table = table,
        .failures = gauge_failures,
    };
}

// Face, the centre, rear and front tanks' needles, bezel.
constinit Dial<3> fuel_quantity = dial(fuel_quantity_gauge, fuel_quantity, {
    .face = bitmap::fuel_quantity_face,
    .needles = {
        tank_needle(centre_tank_needle_position, centre_tank_quantity, centre_tank_table),
        tank_needle(rear_tank_needle_position, rear_tank_quantity, rear_tank_table),
        tank_needle(front_tank_needle_position, front_tank_quantity, front_tank_table),
    },
    .cover = bitmap::fuel_quantity_bezel,
});

constinit Dial<1> ammeter = dial(ammeter_gauge, ammeter, {
    .face = bitmap::ammeter_face,
    .needles = {{
        .bitmap = bitmap::ammeter_needle,
        .position = ammeter_needle_position,
        .pivot = electrical_needle_pivot,
        .token = load_current_amperes,
        .table = ammeter_table,
        .failures = gauge_failures,
    }},
    .cover = bitmap::ammeter_cover,
});

constinit Dial<1> voltmeter = dial(voltmeter_gauge, voltmeter, {
    .face = bitmap::voltmeter_face,
    .needles = {{
        .bitmap = bitmap::voltmeter_needle,
        .position = voltmeter_needle_position,
        .pivot = electrical_needle_pivot,
        .token = system_voltage,
        .table = voltmeter_table,
        .failures = gauge_failures,
    }},
    .cover = bitmap::voltmeter_cover,
});

constinit Dial<1> suction_dial = dial(suction_indicator_gauge, suction_dial, {
    .face = bitmap::suction_face,
    .needles = {{
        .bitmap = bitmap::suction_needle,
        .position = suction_needle_position,
        .pivot = suction_needle_pivot,
        .token = suction,
        .table = suction_table,
        .failures = suction_failures,
    }},
    .cover = bitmap::suction_bezel,
});

// --- Lamps ----------------------------------------------------------------------

// A lamp's records: the dark lamp, and over it the lit lamp, an icon whose
// callback shows its one image (0) or hides it (-1).
struct Lamp {
    StaticImage dark;
    Icon lit;
    ElementHeader* over_dark[2];
    ElementHeader* root[1];
};

struct LampRow {
    std::uint32_t dark;
    std::uint32_t lit;
    std::uint32_t lit_flags;
    std::uint32_t token;
    ValueCallback callback;
    FailureBinding* failures;
};

constexpr Lamp lamp(Gauge<800>& gauge, Lamp& self, LampRow row)
{
    return {
        .dark = {
            .header = {
                .kind = ElementKind::static_image,
                .bitmap_id = row.dark,
                .position = {0, 0},
                .owner = &gauge.header,
                .following = self.over_dark,
                .image_flags = 0x3,
            },
        },
        .lit = {
            .header = {
                .kind = ElementKind::icon,
                .bitmap_id = row.lit,
                .position = {0, 0},
                .owner = &gauge.header,
                .failures = row.failures,
                .image_flags = row.lit_flags,
            },
            .source = {.token = row.token},
            .scale = 1.0,
            .image_count = 1,
            .callback = row.callback,
        },
        .over_dark = {&self.lit.header, nullptr},
        .root = {&self.dark.header},
    };
}

FailureBinding low_fuel_lamp_failures[] = {
    {.key = 20, .action = 3},
    {.key = 0},
};

FailureBinding stall_lamp_failures[] = {
    {.key = 2, .action = 0},
    {.key = 20, .action = 3},
    {.key = 0},
};

constinit Lamp low_fuel_lamp = lamp(low_fuel_lamp_gauge, low_fuel_lamp, {
    .dark = bitmap::low_fuel_lamp_dark,
    .lit = bitmap::low_fuel_lamp_lit,
    .lit_flags = 0x7,
    .token = fuel_selector_position,
    .callback = low_fuel_lamp_value,
    .failures = low_fuel_lamp_failures,
});

constinit Lamp stall_lamp = lamp(stall_warning_light_gauge, stall_lamp, {
    .dark = bitmap::stall_lamp_dark,
    .lit = bitmap::stall_lamp_lit,
    .lit_flags = 0x3,
    .token = stall_warning,
    .callback = stall_lamp_value,
    .failures = stall_lamp_failures,
});

// --- Mouse areas: a tooltip over the whole gauge, and no click ------------------

MouseArea fuel_quantity_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = fuel_quantity_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

MouseArea ammeter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = ammeter_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// The voltmeter has no tooltip.
MouseArea voltmeter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

MouseArea suction_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = suction_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

MouseArea low_fuel_lamp_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = low_fuel_lamp_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

MouseArea stall_lamp_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = stall_lamp_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> fuel_quantity_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Fuel_Quantity">.text,
        .root = fuel_quantity.root,
        .default_width_mm = 100,
        .mouse_areas = fuel_quantity_mouse,
    },
};

Gauge<800> ammeter_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Ammeter">.text,
        .root = ammeter.root,
        .default_width_mm = 100,
        .mouse_areas = ammeter_mouse,
    },
};

Gauge<800> voltmeter_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Voltmeter">.text,
        .root = voltmeter.root,
        .default_width_mm = 100,
        .mouse_areas = voltmeter_mouse,
    },
};

Gauge<800> suction_indicator_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Suction_Indicator">.text,
        .root = suction_dial.root,
        .default_width_mm = 100,
        .mouse_areas = suction_mouse,
    },
};

Gauge<800> low_fuel_lamp_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Low_Fuel_Lamp">.text,
        .root = low_fuel_lamp.root,
        .default_width_mm = 40,
        .mouse_areas = low_fuel_lamp_mouse,
    },
};

Gauge<800> stall_warning_light_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Stall_Warning_Light">.text,
        .root = stall_lamp.root,
        .default_width_mm = 19,
        .mouse_areas = stall_lamp_mouse,
    },
};
