// Distance readout ("Bendix_DME"): distance, ground speed and time in red
// numbers over their labels, dashes for distance and speed while there is no
// distance, and a two-position selector of the navigation radio.
//
// Each number field shows as many characters as its element holds: a number
// past what the field can show is held at the nearest one it can (9999 NM,
// 9999 kt, 99 min), and one that is not a number shows the field's dashes.

#include "instruments/instruments.h"

#include "frame/element_access.h"

#include <algorithm>
#include <cmath>

using namespace frame;

namespace {

constexpr std::uint32_t distance_nm = 372;     // negative: no distance
constexpr std::uint32_t ground_speed_kt = 373;
constexpr std::uint32_t time_minutes = 374;
constexpr std::uint32_t selected_source = 355;  // unsigned 32-bit: 1 or 2

constexpr std::uint32_t source_switch_event = 66286;

constexpr std::uint32_t readout_tooltip = 42756;
constexpr std::uint32_t selector_tooltip = 42760;

// A number field: its format and the numbers whose text fits the field.
struct NumberField {
    const char* format;
    double lowest;
    double highest;
    const char* dashes;
};

constexpr NumberField tenths_of_miles = {.format = "%-4.1f", .lowest = -9.9, .highest = 99.9, .dashes = "----"};
constexpr NumberField whole_miles = {.format = "%04.0f", .lowest = 0, .highest = 9999, .dashes = "----"};
constexpr NumberField knots = {.format = "%03.0f", .lowest = -999, .highest = 9999, .dashes = "----"};
constexpr NumberField minutes = {.format = "%02.0f", .lowest = -9, .highest = 99, .dashes = "--"};

// From here on one decimal would print "100.0": whole miles instead.
constexpr double whole_miles_from = 99.95;

void write_number(String& string, const NumberField& field, double value)
{
    if (std::isnan(value)) {
        write_text(string, "%s", field.dashes);
    } else {
        write_text(string, field.format, std::clamp(value, field.lowest, field.highest));
    }
}

// The second value source of every text is the distance; a negative one, or
// one that is not a number, means there is none.
bool has_distance(const String& string)
{
    return string.sources[1].value.number >= 0.0;
}

double GAUGE_CALL distance_text(ElementHeader* element)
{
    String& string = element_as<String>(element);
    const double miles = string.sources[0].value.number;
    const NumberField& field = miles >= whole_miles_from ? whole_miles : tenths_of_miles;
    if (has_distance(string)) {
        write_number(string, field, miles);
    } else {
        write_text(string, "%s", field.dashes);
    }
    return miles;
}

double GAUGE_CALL speed_text(ElementHeader* element)
{
    String& string = element_as<String>(element);
    const double speed = string.sources[0].value.number;
    if (has_distance(string)) {
        write_number(string, knots, speed);
    } else {
        write_text(string, "%s", knots.dashes);
    }
    return speed;
}

// The time shows whether or not there is a distance.
double GAUGE_CALL time_text(ElementHeader* element)
{
    String& string = element_as<String>(element);
    const double time = string.sources[0].value.number;
    write_number(string, minutes, time);
    return time;
}

double write_label(ElementHeader* element, const char* label)
{
    String& string = element_as<String>(element);
    write_text(string, "%s", label);
    return string.sources[0].value.number;
}

double GAUGE_CALL miles_label(ElementHeader* element)
{
    return write_label(element, "NM");
}

double GAUGE_CALL knots_label(ElementHeader* element)
{
    return write_label(element, "KT");
}

double GAUGE_CALL minutes_label(ElementHeader* element)
{
    return write_label(element, "MIN");
}

// Image 0 for the first radio (1), image 1 for the second (2); counted in
// unsigned 32-bit arithmetic, so 0 gives 4294967295, which names no image.
double GAUGE_CALL source_selector(ElementHeader* element)
{
    return static_cast<double>(element_as<Icon>(element).source.value.integer - 1u);
}

// --- Elements ---------------------------------------------------------------------

constexpr std::uint32_t red = 0x0000FF;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;

FailureBinding text_failures[] = {
    {.key = 21, .action = 3},
    {.key = 0},
};

// Every text: red "Quartz" on black, centred on one line, showing its first
// value source with the distance as its second.
constexpr String readout_text(Point position, Size box, std::uint32_t characters, std::uint32_t token,
                              ValueCallback callback)
{
    return {
        .header = {
            .kind = ElementKind::string,
            .bitmap_id = invisible_bitmap,
            .position = position,
            .owner = &distance_readout_gauge.header,
            .failures = text_failures,
            .image_flags = 0x7,
        },
        .sources = {{.token = token}, {.token = distance_nm}, {}},
        .box = box,
        .text_colour = red,
        .background_colour = black,
        .highlight_colour = white,
        .font_face = "Quartz",
        .font_weight = 400,
        .character_set = 1,
        .format_flags = 0x25,
        .character_count = characters,
        .callback = callback,
    };
}

// Each text: position, box, characters, what it shows, value callback.
constinit String distance_string = readout_text({14, 9}, {32, 12}, 4, distance_nm, distance_text);
constinit String speed_string = readout_text({47, 9}, {32, 12}, 4, ground_speed_kt, speed_text);
constinit String time_string = readout_text({80, 9}, {22, 12}, 2, time_minutes, time_text);
constinit String miles_label_string = readout_text({18, 21}, {21, 12}, 2, distance_nm, miles_label);
constinit String knots_label_string = readout_text({50, 21}, {21, 12}, 4, ground_speed_kt, knots_label);
constinit String minutes_label_string = readout_text({76, 21}, {24, 12}, 3, time_minutes, minutes_label);

Icon selector = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::distance_selector,
        .position = {distance_selector.x, distance_selector.y},
        .owner = &distance_readout_gauge.header,
        .image_flags = 0x3,
    },
    .source = {.token = selected_source},
    .scale = 1.0,
    .image_count = 2,
    .callback = source_selector,
};

ElementHeader* on_face[] = {
    &distance_string.header,
    &speed_string.header,
    &time_string.header,
    &miles_label_string.header,
    &knots_label_string.header,
    &minutes_label_string.header,
    &selector.header,
    nullptr,
};

StaticImage face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::distance_face,
        .position = {0, 0},
        .owner = &distance_readout_gauge.header,
        .following = on_face,
        .image_flags = 0x3,
    },
};
ElementHeader* readout_root[] = {&face.header};

// Boxes are x, y, width, height; a child's box is relative to its parent's.
MouseArea readout_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none, .tooltip_id = readout_tooltip},
    {.kind = AreaKind::parent, .box = distance_selector, .cursor = cursor_none, .tooltip_id = selector_tooltip},
    {.kind = AreaKind::child, .box = {0, 0, distance_selector.width, distance_selector.height}, .cursor = cursor_hand, .click_mask = button_click,
     .key_event = source_switch_event},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> distance_readout_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Bendix_DME">.text,
        .root = readout_root,
        .default_width_mm = 100,
        .mouse_areas = readout_mouse,
    },
};
