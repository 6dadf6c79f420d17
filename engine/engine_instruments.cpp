// Engine instruments: tachometer with its thousands disk, manifold
// pressure, oil temperature with oil and fuel pressure, cylinder head and
// carburettor temperatures. The host turns every needle through its table;
// code turns the thousands disk and works out the carburettor temperature,
// which no host value gives.

#include "engine/engine.h"

#include "frame/dial.h"
#include "frame/element_access.h"
#include "frame/services.h"

#include <cmath>

using namespace frame;

namespace {

// --- Host numbers -------------------------------------------------------------

constexpr std::uint32_t engine_rpm = 390;
constexpr std::uint32_t manifold_pressure_psf = 391;
constexpr std::uint32_t fuel_pressure_psf = 425;
constexpr std::uint32_t oil_pressure_psf = 562;
constexpr std::uint32_t oil_temperature_rankine = 561;
constexpr std::uint32_t cylinder_head_rankine = 415;
constexpr std::uint32_t air_temperature_celsius = 341;

constexpr std::uint32_t tachometer_tooltip = 43880;
constexpr std::uint32_t manifold_pressure_tooltip = 43846;
constexpr std::uint32_t oil_temperature_tooltip = 43855;
constexpr std::uint32_t oil_pressure_tooltip = 43854;
constexpr std::uint32_t fuel_pressure_tooltip = 43820;
constexpr std::uint32_t cht_tooltip = 43797;
constexpr std::uint32_t carb_temperature_tooltip = 40975;

// --- Callbacks ----------------------------------------------------------------

// The disk shows the thousands: a quarter turn clockwise per 1000 rpm up to
// the 3, then it turns on with the speed. Below 1000 rpm, negative speeds
// and no speed at all (NaN) leave the 0 in the window.
double GAUGE_CALL tach_thousands_value(ElementHeader* element)
{
    const double rpm = element_as<Sprite>(element).rotation.source.value.number;
    if (!(rpm >= 1000)) return 0;
    if (rpm >= 4000) return -rpm;
    return -std::floor(rpm / 1000) * 1000;
}

// Degrees Celsius: the air temperature plus a tenth of the cylinder head's.
double GAUGE_CALL carb_temperature_value(ElementHeader*)
{
    const double air_celsius = lookup_number(air_temperature_celsius);
    const double head_celsius = (lookup_number(cylinder_head_rankine) - 459.67 - 32.0) * 0.5555555555555556;
    return head_celsius * 0.1 + air_celsius;
}

// --- Shared records -----------------------------------------------------------

FailureBinding unpowered_failures[] = {
    {.key = 2, .action = 0},
    {.key = 0},
};

FailureBinding gauge_failures[] = {
    {.key = 2, .action = 0},
    {.key = 20, .action = 2},
    {.key = 0},
};

// --- Tachometer: the thousands disk turns between the face and the needle ---

MouseArea tachometer_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = tachometer_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

constinit StaticImage tachometer_bezel =
    dial_image(tachometer_gauge, bitmap::tachometer_bezel, dial_cover_flags, nullptr);
ElementHeader* tachometer_after_needle[] = {&tachometer_bezel.header, nullptr};

constinit Needle tachometer_needle = dial_needle(tachometer_gauge,
    {
        .bitmap = bitmap::tachometer_needle,
        .position = tachometer_needle_position,
        .pivot = tachometer_needle_pivot,
        .token = engine_rpm,
        .table = tachometer_table,
        .failures = unpowered_failures,
    },
    tachometer_after_needle);
ElementHeader* tachometer_after_disk[] = {&tachometer_needle.header, nullptr};

Sprite tachometer_disk = {
    .header = {
        .kind = ElementKind::sprite,
        .bitmap_id = bitmap::tachometer_disk,
        .position = tachometer_disk_window_position,
        .pivot = tachometer_disk_centre,
        .owner = &tachometer_gauge.header,
        .following = tachometer_after_disk,
        .failures = unpowered_failures,
        .image_flags = dial_needle_flags,
    },
    .x = {.scale = 1.0},
    .y = {.scale = 1.0},
    .rotation = {.source = {.token = engine_rpm}, .scale = tachometer_disk_degrees_per_rpm},
    .texture_scale_x = 1.0f,
    .texture_scale_y = 1.0f,
    .rotation_callback = tach_thousands_value,
};
ElementHeader* tachometer_after_face[] = {&tachometer_disk.header, nullptr};

constinit StaticImage tachometer_face =
    dial_image(tachometer_gauge, bitmap::tachometer_face, dial_face_flags, tachometer_after_face);
ElementHeader* tachometer_root[] = {&tachometer_face.header};

// --- Manifold_Pressure --------------------------------------------------------

MouseArea manifold_pressure_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = manifold_pressure_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

constinit Dial<1> manifold_pressure = dial(manifold_pressure_gauge, manifold_pressure, {
    .face = bitmap::manifold_pressure_face,
    .needles = {{
        .bitmap = bitmap::manifold_pressure_needle,
        .position = manifold_pressure_needle_position,
        .pivot = manifold_pressure_needle_pivot,
        .token = manifold_pressure_psf,
        .table = manifold_pressure_table,
        .failures = gauge_failures,
    }},
    .cover = bitmap::manifold_pressure_bezel,
});

// --- Oil_Temp_Press -----------------------------------------------------------

// Each instrument of the face has its own tooltip: the oil temperature arc
// over the upper half, the oil pressure dial in the lower left quarter and
// the fuel pressure dial in the lower right one.
MouseArea oil_temp_press_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {0, 0, 280, 140}, .cursor = cursor_none, .tooltip_id = oil_temperature_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {0, 140, 140, 140}, .cursor = cursor_none, .tooltip_id = oil_pressure_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::parent, .box = {140, 140, 140, 140}, .cursor = cursor_none, .tooltip_id = fuel_pressure_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// Face, fuel pressure, oil pressure and oil temperature needles, bezel.
constinit Dial<3> oil_temp_press = dial(oil_temp_press_gauge, oil_temp_press, {
    .face = bitmap::oil_face,
    .needles = {
        {
            .bitmap = bitmap::pressure_needle,
            .position = fuel_pressure_needle_position,
            .pivot = pressure_needle_pivot,
            .token = fuel_pressure_psf,
            .table = fuel_pressure_table,
            .failures = gauge_failures,
        },
        {
            .bitmap = bitmap::pressure_needle,
            .position = oil_pressure_needle_position,
            .pivot = pressure_needle_pivot,
            .token = oil_pressure_psf,
            .table = oil_pressure_table,
            .failures = gauge_failures,
        },
        {
            .bitmap = bitmap::oil_temperature_needle,
            .position = oil_temperature_needle_position,
            .pivot = oil_temperature_needle_pivot,
            .token = oil_temperature_rankine,
            .table = oil_temperature_table,
            .failures = gauge_failures,
        },
    },
    .cover = bitmap::oil_bezel,
});

// --- CHT_Indicator ------------------------------------------------------------

MouseArea cht_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = cht_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

constinit Dial<1> cht = dial(cht_indicator_gauge, cht, {
    .face = bitmap::cht_face,
    .needles = {{
        .bitmap = bitmap::cht_needle,
        .position = cht_needle_position,
        .pivot = cht_needle_pivot,
        .token = cylinder_head_rankine,
        .table = cht_table,
        .failures = unpowered_failures,
    }},
    .cover = bitmap::cht_bezel,
});

// --- Carb_Temperature ---------------------------------------------------------

MouseArea carb_temperature_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = carb_temperature_tooltip},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

// No host value gives the carburettor temperature: the callback alone drives the needle.
constinit Dial<1> carb_temperature = dial(carb_temperature_gauge, carb_temperature, {
    .face = bitmap::carb_temperature_face,
    .needles = {{
        .bitmap = bitmap::carb_temperature_needle,
        .position = carb_temperature_needle_position,
        .pivot = carb_temperature_needle_pivot,
        .table = carb_temperature_table,
        .failures = gauge_failures,
        .callback = carb_temperature_value,
    }},
    .cover = bitmap::carb_temperature_cover,
});

}  // namespace

Gauge<800> tachometer_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Tachometer">.text,
        .root = tachometer_root,
        .default_width_mm = 100,
        .mouse_areas = tachometer_mouse,
    },
};

Gauge<800> manifold_pressure_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Manifold_Pressure">.text,
        .root = manifold_pressure.root,
        .default_width_mm = 100,
        .mouse_areas = manifold_pressure_mouse,
    },
};

Gauge<800> oil_temp_press_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Oil_Temp_Press">.text,
        .root = oil_temp_press.root,
        .default_width_mm = 100,
        .mouse_areas = oil_temp_press_mouse,
    },
};

Gauge<800> cht_indicator_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"CHT_Indicator">.text,
        .root = cht.root,
        .default_width_mm = 100,
        .mouse_areas = cht_mouse,
    },
};

Gauge<800> carb_temperature_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Carb_Temperature">.text,
        .root = carb_temperature.root,
        .default_width_mm = 100,
        .mouse_areas = carb_temperature_mouse,
    },
};
