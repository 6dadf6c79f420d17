// Fuel, electrical and warning indicators: three tank dials on one face,
// ammeter, voltmeter, suction, the low fuel lamp that watches the tank the
// selector is set to, and the stall warning lamp. The dials are data; the
// lamps' callbacks decide whether the lamp is lit, dark or blinking.

#include "engine/engine.h"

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

// --- Shared records -----------------------------------------------------------

FailureBinding gauge_failures[] = {
    {.key = 2, .action = 0},
    {.key = 20, .action = 2},
    {.key = 0},
};

// --- Fuel_Quantity --------------------------------------------------------------

MouseArea fuel_quantity_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = fuel_quantity_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

StaticImage fuel_quantity_bezel = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::fuel_quantity_bezel,
        .position = {0, 0},
        .owner = &fuel_quantity_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* fuel_after_front[] = {&fuel_quantity_bezel.header, nullptr};

Needle front_tank_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::fuel_quantity_needle,
        .position = front_tank_needle_position,
        .pivot = {19, 7},
        .owner = &fuel_quantity_gauge.header,
        .following = fuel_after_front,
        .failures = gauge_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = front_tank_quantity},
    .table = front_tank_table,
    .table_entries = std::size(front_tank_table),
};
ElementHeader* fuel_after_rear[] = {&front_tank_needle.header, nullptr};

Needle rear_tank_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::fuel_quantity_needle,
        .position = rear_tank_needle_position,
        .pivot = {19, 7},
        .owner = &fuel_quantity_gauge.header,
        .following = fuel_after_rear,
        .failures = gauge_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = rear_tank_quantity},
    .table = rear_tank_table,
    .table_entries = std::size(rear_tank_table),
};
ElementHeader* fuel_after_centre[] = {&rear_tank_needle.header, nullptr};

Needle centre_tank_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::fuel_quantity_needle,
        .position = centre_tank_needle_position,
        .pivot = {19, 7},
        .owner = &fuel_quantity_gauge.header,
        .following = fuel_after_centre,
        .failures = gauge_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = centre_tank_quantity},
    .table = centre_tank_table,
    .table_entries = std::size(centre_tank_table),
};
ElementHeader* fuel_after_face[] = {&centre_tank_needle.header, nullptr};

StaticImage fuel_quantity_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::fuel_quantity_face,
        .position = {0, 0},
        .owner = &fuel_quantity_gauge.header,
        .following = fuel_after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* fuel_quantity_root[] = {&fuel_quantity_face.header};

// --- Ammeter --------------------------------------------------------------------

MouseArea ammeter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = ammeter_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

StaticImage ammeter_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::ammeter_cover,
        .position = {0, 0},
        .owner = &ammeter_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* ammeter_after_needle[] = {&ammeter_cover.header, nullptr};

Needle ammeter_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::ammeter_needle,
        .position = ammeter_needle_position,
        .pivot = {0, 2},
        .owner = &ammeter_gauge.header,
        .following = ammeter_after_needle,
        .failures = gauge_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = load_current_amperes},
    .table = ammeter_table,
    .table_entries = std::size(ammeter_table),
};
ElementHeader* ammeter_after_face[] = {&ammeter_needle.header, nullptr};

StaticImage ammeter_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::ammeter_face,
        .position = {0, 0},
        .owner = &ammeter_gauge.header,
        .following = ammeter_after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* ammeter_root[] = {&ammeter_face.header};

// --- Voltmeter ------------------------------------------------------------------

// The voltmeter has no tooltip.
MouseArea voltmeter_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

StaticImage voltmeter_cover = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::voltmeter_cover,
        .position = {0, 0},
        .owner = &voltmeter_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* voltmeter_after_needle[] = {&voltmeter_cover.header, nullptr};

Needle voltmeter_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::voltmeter_needle,
        .position = voltmeter_needle_position,
        .pivot = {0, 2},
        .owner = &voltmeter_gauge.header,
        .following = voltmeter_after_needle,
        .failures = gauge_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = system_voltage},
    .table = voltmeter_table,
    .table_entries = std::size(voltmeter_table),
};
ElementHeader* voltmeter_after_face[] = {&voltmeter_needle.header, nullptr};

StaticImage voltmeter_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::voltmeter_face,
        .position = {0, 0},
        .owner = &voltmeter_gauge.header,
        .following = voltmeter_after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* voltmeter_root[] = {&voltmeter_face.header};

// --- Suction_Indicator ----------------------------------------------------------

MouseArea suction_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = suction_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

FailureBinding suction_failures[] = {
    {.key = 2, .action = 0},
    {.key = 4, .action = 0},
    {.key = 0},
};

StaticImage suction_bezel = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::suction_bezel,
        .position = {0, 0},
        .owner = &suction_indicator_gauge.header,
        .image_flags = 0x3,
    },
};
ElementHeader* suction_after_needle[] = {&suction_bezel.header, nullptr};

Needle suction_needle = {
    .header = {
        .kind = ElementKind::needle,
        .bitmap_id = bitmap::suction_needle,
        .position = suction_needle_position,
        .pivot = {32, 9},
        .owner = &suction_indicator_gauge.header,
        .following = suction_after_needle,
        .failures = suction_failures,
        .image_flags = 0x4083,
    },
    .source = {.token = suction},
    .table = suction_table,
    .table_entries = std::size(suction_table),
};
ElementHeader* suction_after_face[] = {&suction_needle.header, nullptr};

StaticImage suction_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::suction_face,
        .position = {0, 0},
        .owner = &suction_indicator_gauge.header,
        .following = suction_after_face,
        .image_flags = 0x4003,
    },
};
ElementHeader* suction_root[] = {&suction_face.header};

// --- Low_Fuel_Lamp --------------------------------------------------------------

MouseArea low_fuel_lamp_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = low_fuel_lamp_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

FailureBinding low_fuel_lamp_failures[] = {
    {.key = 20, .action = 3},
    {.key = 0},
};

Icon low_fuel_lamp_lit = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::low_fuel_lamp_lit,
        .position = {0, 0},
        .owner = &low_fuel_lamp_gauge.header,
        .failures = low_fuel_lamp_failures,
        .image_flags = 0x7,
    },
    .source = {.token = fuel_selector_position},
    .scale = 1.0,
    .image_count = 1,
    .callback = low_fuel_lamp_value,
};
ElementHeader* low_fuel_lamp_after_dark[] = {&low_fuel_lamp_lit.header, nullptr};

StaticImage low_fuel_lamp_dark = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::low_fuel_lamp_dark,
        .position = {0, 0},
        .owner = &low_fuel_lamp_gauge.header,
        .following = low_fuel_lamp_after_dark,
        .image_flags = 0x3,
    },
};
ElementHeader* low_fuel_lamp_root[] = {&low_fuel_lamp_dark.header};

// --- Stall_Warning_Light --------------------------------------------------------

MouseArea stall_lamp_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = stall_lamp_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

FailureBinding stall_lamp_failures[] = {
    {.key = 2, .action = 0},
    {.key = 20, .action = 3},
    {.key = 0},
};

Icon stall_lamp_lit = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::stall_lamp_lit,
        .position = {0, 0},
        .owner = &stall_warning_light_gauge.header,
        .failures = stall_lamp_failures,
        .image_flags = 0x3,
    },
    .source = {.token = stall_warning},
    .scale = 1.0,
    .image_count = 1,
    .callback = stall_lamp_value,
};
ElementHeader* stall_lamp_after_dark[] = {&stall_lamp_lit.header, nullptr};

StaticImage stall_lamp_dark = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::stall_lamp_dark,
        .position = {0, 0},
        .owner = &stall_warning_light_gauge.header,
        .following = stall_lamp_after_dark,
        .image_flags = 0x3,
    },
};
ElementHeader* stall_lamp_root[] = {&stall_lamp_dark.header};

}  // namespace

Gauge<800> fuel_quantity_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Fuel_Quantity">.text,
        .root = fuel_quantity_root,
        .default_width_mm = 100,
        .mouse_areas = fuel_quantity_mouse,
    },
};

Gauge<800> ammeter_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Ammeter">.text,
        .root = ammeter_root,
        .default_width_mm = 100,
        .mouse_areas = ammeter_mouse,
    },
};

Gauge<800> voltmeter_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Voltmeter">.text,
        .root = voltmeter_root,
        .default_width_mm = 100,
        .mouse_areas = voltmeter_mouse,
    },
};

Gauge<800> suction_indicator_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Suction_Indicator">.text,
        .root = suction_root,
        .default_width_mm = 100,
        .mouse_areas = suction_mouse,
    },
};

Gauge<800> low_fuel_lamp_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Low_Fuel_Lamp">.text,
        .root = low_fuel_lamp_root,
        .default_width_mm = 40,
        .mouse_areas = low_fuel_lamp_mouse,
    },
};

Gauge<800> stall_warning_light_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Stall_Warning_Light">.text,
        .root = stall_lamp_root,
        .default_width_mm = 19,
        .mouse_areas = stall_lamp_mouse,
    },
};
