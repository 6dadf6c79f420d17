// GPS readout ("gpsro"): red text lines of the host's GPS navigation data
// over a black face, with a deviation bar that replaces the cross-track text
// in mode 1, and buttons for the mode, the bar's scale, the host's GPS
// window and one navigation key event.

#include "readout/readout.h"

#include "frame/element_access.h"
#include "frame/services.h"

#include <algorithm>
#include <cmath>

using namespace frame;

namespace {

// --- Host numbers -------------------------------------------------------------

constexpr std::uint32_t tick_counter = 1;
constexpr std::uint32_t ground_speed_mps = 832;
constexpr std::uint32_t waypoint_distance_m = 835;
constexpr std::uint32_t waypoint_bearing_rad = 836;
constexpr std::uint32_t cross_track_error_m = 837;  // positive: steer right
constexpr std::uint32_t next_waypoint_ident = 839;  // address of a host text
constexpr std::uint32_t desired_track_deg = 847;
constexpr std::uint32_t navigation_source = 848;    // exactly 1.0: the GPS

constexpr std::uint32_t gps_panel_window = 225;
constexpr std::uint32_t gps_navigation_event = 66375;

constexpr double nm_per_metre = 0.00054;
constexpr double degrees_per_radian = 57.29578;
constexpr double knots_per_mps = 1.944;
constexpr double slowest_timed_speed_mps = 3.0;  // at or below it the time en route shows zero

constexpr double bar_full_scale = 5.0;        // units each way
constexpr double fine_bar_magnification = 5;  // bar scale 2: 1 NM full scale instead of 5

// A text is due again this many ticks after it was written; a tick this far
// before the due tick means the counter restarted.
constexpr std::uint32_t text_interval = 9;
constexpr std::uint32_t cross_track_interval = 3;
constexpr std::uint32_t restart_margin = 18;

// --- Module state ---------------------------------------------------------------

enum CrossTrackMode : std::uint32_t { deviation_bar_mode = 1, cross_track_text_mode = 2, steering_text_mode = 3 };
enum BarScale : std::uint32_t { five_miles = 1, one_mile = 2 };
enum Text : std::uint32_t {
    cross_track,
    bearing,
    distance,
    ground_speed,
    time_en_route,
    next_waypoint,
    desired_track,
    source,
    scale_indicator,
    text_count,
};

std::uint32_t cross_track_mode = deviation_bar_mode;
std::uint32_t bar_scale = five_miles;
std::uint32_t next_refresh_tick[text_count] = {};

// Records kept for the module's life, looked up again before every use.
ModuleVariable ground_speed_variable = {.token = ground_speed_mps};
ModuleVariable distance_variable = {.token = waypoint_distance_m};
ModuleVariable bearing_variable = {.token = waypoint_bearing_rad};
ModuleVariable cross_track_variable = {.token = cross_track_error_m};
ModuleVariable next_waypoint_variable = {.token = next_waypoint_ident};
ModuleVariable desired_track_variable = {.token = desired_track_deg};
ModuleVariable source_variable = {.token = navigation_source};

double current_number(ModuleVariable& variable)
{
    lookup_variable(variable);
    return variable.value.number;
}

const char* current_text(ModuleVariable& variable)
{
    lookup_variable(variable);
    return variable.value.text;
}

// --- Whole numbers from host values ---------------------------------------------
// Conversions truncate toward zero; values an unsigned 32-bit number cannot
// hold get a defined meaning instead of an undefined conversion.

constexpr double unsigned_range = 4294967296.0;

// NaN and negatives count as 0, values past the range as the largest number.
std::uint32_t whole_count(double value)
{
    if (!(value > 0)) return 0;
    if (value >= unsigned_range) return 0xFFFFFFFF;
    return static_cast<std::uint32_t>(value);
}

// The tick counter runs on modulo 2^32; NaN, infinity and negatives count
// as 0 (an infinity has no remainder to take).
std::uint32_t whole_tick(double value)
{
    if (!(value > 0) || std::isinf(value)) return 0;
    return static_cast<std::uint32_t>(std::fmod(value, unsigned_range));
}

// An angle in whole degrees: negative and out-of-range angles are brought
// into 0..359, NaN counts as 0.
std::uint32_t whole_degrees(double degrees)
{
    if (std::isnan(degrees)) return 0;
    if (degrees >= 0 && degrees < unsigned_range) return static_cast<std::uint32_t>(degrees);
    const double turned = std::fmod(degrees, 360.0) + (degrees < 0 ? 360.0 : 0.0);
    return turned < 360.0 ? static_cast<std::uint32_t>(turned) : 0;  // fmod(-tiny) + 360 rounds to 360
}

// A distance in metres as the texts show it: no reading (NaN) is 0, and
// anything past a million kilometres is held there, so that infinities print
// as digits like any other large distance.
double shown_metres(double metres)
{
    constexpr double farthest = 1e12;
    if (std::isnan(metres)) return 0;
    return std::clamp(metres, -farthest, farthest);
}

// --- Texts ------------------------------------------------------------------------

// The refresh throttle: true when the string's text is due, and then the
// text's next refresh tick moves on. Ticks compare as unsigned 32-bit
// numbers, so a counter that restarts from 0 finds every text due at once.
bool text_due(const String700& string, Text text, std::uint32_t interval)
{
    const std::uint32_t tick = whole_tick(string.sources[2].value.number);
    std::uint32_t& next = next_refresh_tick[text];
    if (tick >= next || tick < next - restart_margin) {
        next = tick + interval;
        return true;
    }
    return false;
}

double GAUGE_CALL cross_track_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (cross_track_mode == deviation_bar_mode) return next_refresh_tick[cross_track];
    if (text_due(string, cross_track, cross_track_interval)) {
        const double miles = shown_metres(current_number(cross_track_variable)) * nm_per_metre;
        if (cross_track_mode == cross_track_text_mode) {
            write_text(string, "XTK %4.1f NM", miles);
        } else if (miles >= 0) {
            write_text(string, "FLY R %4.1fnm", miles);
        } else {
            write_text(string, "FLY L %4.1fnm", -miles);
        }
    }
    return next_refresh_tick[cross_track];
}

double GAUGE_CALL bearing_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, bearing, text_interval)) {
        write_text(string, "BRG %03u", whole_degrees(current_number(bearing_variable) * degrees_per_radian));
    }
    return next_refresh_tick[bearing];
}

double GAUGE_CALL distance_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, distance, text_interval)) {
        const double miles = shown_metres(current_number(distance_variable)) * nm_per_metre;
        write_text(string, miles < 100 ? "DIS %4.1f NM" : "DIS %4.0f NM", miles);
    }
    return next_refresh_tick[distance];
}

double GAUGE_CALL ground_speed_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, ground_speed, text_interval)) {
        write_text(string, "GS %3u KT", whole_count(current_number(ground_speed_variable) * knots_per_mps));
    }
    return next_refresh_tick[ground_speed];
}

double GAUGE_CALL time_en_route_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, time_en_route, text_interval)) {
        const double speed = current_number(ground_speed_variable);
        const std::uint32_t seconds =
            speed > slowest_timed_speed_mps ? whole_count(current_number(distance_variable) / speed) : 0;
        write_text(string, "ETE %02u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 3600 % 60);
    }
    return next_refresh_tick[time_en_route];
}

double GAUGE_CALL next_waypoint_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, next_waypoint, text_interval)) {
        const char* ident = current_text(next_waypoint_variable);
        write_text(string, " -> %s", ident ? ident : "");  // no identifier: the arrow alone
    }
    return next_refresh_tick[next_waypoint];
}

double GAUGE_CALL desired_track_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, desired_track, text_interval)) {
        write_text(string, "DTK %03u", whole_degrees(current_number(desired_track_variable)));
    }
    return next_refresh_tick[desired_track];
}

double GAUGE_CALL source_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, source, text_interval)) {
        write_text(string, "%s", current_number(source_variable) == 1.0 ? "GPS" : "NAV");
    }
    return next_refresh_tick[source];
}

double GAUGE_CALL scale_indicator_text(ElementHeader* element)
{
    String700& string = element_as<String700>(element);
    if (text_due(string, scale_indicator, text_interval)) {
        const char* full_scale = bar_scale == five_miles ? "5" : "1";
        write_text(string, "%s", cross_track_mode == deviation_bar_mode ? full_scale : "");
    }
    return next_refresh_tick[scale_indicator];
}

// --- The deviation bar and its scale ------------------------------------------

// Units of the bar's travel, held within full scale; shown in mode 1 only.
double GAUGE_CALL deviation_bar(ElementHeader* element)
{
    double units = current_number(cross_track_variable) * nm_per_metre;
    if (bar_scale == one_mile) units *= fine_bar_magnification;
    if (std::isnan(units)) units = 0;  // no reading: the bar stays centred
    if (units < -bar_full_scale) units = -bar_full_scale;
    if (units > bar_full_scale) units = bar_full_scale;
    if (cross_track_mode == deviation_bar_mode) {
        element->image_flags &= ~image_hidden;
    } else {
        element->image_flags |= image_hidden;
    }
    return units;
}

double GAUGE_CALL deviation_scale_visibility(ElementHeader*)
{
    return cross_track_mode == deviation_bar_mode ? 0.0 : -1.0;
}

// --- Buttons --------------------------------------------------------------------

std::uint32_t GAUGE_CALL mode_down(ClickRecord*, std::uint32_t)
{
    cross_track_mode = cross_track_mode <= deviation_bar_mode ? deviation_bar_mode : cross_track_mode - 1;
    return 0;
}

std::uint32_t GAUGE_CALL mode_up(ClickRecord*, std::uint32_t)
{
    cross_track_mode = cross_track_mode >= steering_text_mode ? steering_text_mode : cross_track_mode + 1;
    return 0;
}

std::uint32_t GAUGE_CALL toggle_gps_window(ClickRecord*, std::uint32_t)
{
    return toggle_panel_window(gps_panel_window);
}

std::uint32_t GAUGE_CALL send_navigation_event(ClickRecord*, std::uint32_t)
{
    trigger_key_event(gps_navigation_event, 0);
    return 0;
}

std::uint32_t GAUGE_CALL toggle_bar_scale(ClickRecord*, std::uint32_t)
{
    bar_scale = bar_scale == five_miles ? one_mile : five_miles;
    return 0;
}

std::uint32_t GAUGE_CALL ignore_click(ClickRecord*, std::uint32_t)
{
    return 0;
}

// --- Elements, from the top of the drawing order down to the face ---------------

constexpr std::uint32_t red = 0x0000FF;
constexpr std::uint32_t black = 0x000000;

FailureBinding readout_failures[] = {
    {.key = 20, .action = 3},
    {.key = 21, .action = 3},
    {.key = 0},
};

// Every text: red "Glass Gauge" on black, centred on one line, with the
// host's tick counter as its third value source.
constexpr String700 readout_text(Point position, Size box, std::uint32_t characters, ValueCallback callback,
                                 ElementHeader** following)
{
    return {
        .header = {
            .kind = ElementKind::string,
            .bitmap_id = invisible_bitmap,
            .position = position,
            .owner = &gps_readout_gauge.header,
            .following = following,
            .failures = readout_failures,
            .image_flags = 0x8006,
        },
        .sources = {{}, {}, {.token = tick_counter}},
        .box = box,
        .text_colour = red,
        .background_colour = black,
        .highlight_colour = red,
        .font_face = "Glass Gauge",
        .font_weight = 400,
        .character_set = 1,
        .format_flags = 0x25,
        .character_count = characters,
        .callback = callback,
    };
}

// Each text: position, box, characters, value callback, then what is drawn over it.
constinit String700 scale_indicator_string = readout_text({92, 20}, {10, 20}, 1, scale_indicator_text, nullptr);
ElementHeader* after_bearing[] = {&scale_indicator_string.header, nullptr};
constinit String700 bearing_string = readout_text({85, 40}, {155, 23}, 12, bearing_text, after_bearing);
ElementHeader* after_distance[] = {&bearing_string.header, nullptr};
constinit String700 distance_string = readout_text({250, 40}, {155, 23}, 12, distance_text, after_distance);
ElementHeader* after_ground_speed[] = {&distance_string.header, nullptr};
constinit String700 ground_speed_string =
    readout_text({85, 65}, {155, 23}, 12, ground_speed_text, after_ground_speed);
ElementHeader* after_time_en_route[] = {&ground_speed_string.header, nullptr};
constinit String700 time_en_route_string =
    readout_text({250, 65}, {155, 23}, 12, time_en_route_text, after_time_en_route);
ElementHeader* after_next_waypoint[] = {&time_en_route_string.header, nullptr};
constinit String700 next_waypoint_string =
    readout_text({85, 90}, {130, 23}, 10, next_waypoint_text, after_next_waypoint);
ElementHeader* after_desired_track[] = {&next_waypoint_string.header, nullptr};
constinit String700 desired_track_string =
    readout_text({230, 90}, {130, 23}, 10, desired_track_text, after_desired_track);
ElementHeader* after_source[] = {&desired_track_string.header, nullptr};
constinit String700 source_string = readout_text({360, 90}, {50, 23}, 3, source_text, after_source);
ElementHeader* after_bar[] = {&source_string.header, nullptr};

// Moves 28 pixels right per unit: 140 pixels at full scale.
Slider bar_slider = {
    .header = {
        .kind = ElementKind::slider,
        .bitmap_id = bitmap::gps_deviation_bar,
        .position = gps_deviation_bar_position,
        .owner = &gps_readout_gauge.header,
        .following = after_bar,
        .failures = readout_failures,
        .image_flags = 0x7,
    },
    .x = {.scale = gps_deviation_bar_pixels_per_unit},
    .x_callback = deviation_bar,
};
ElementHeader* after_scale[] = {&bar_slider.header, nullptr};

Icon700 scale_icon = {
    .header = {
        .kind = ElementKind::icon,
        .bitmap_id = bitmap::gps_deviation_scale,
        .position = gps_deviation_scale_position,
        .owner = &gps_readout_gauge.header,
        .following = after_scale,
        .failures = readout_failures,
        .image_flags = 0x7,
    },
    .scale = 0,
    .image_count = 1,
    .callback = deviation_scale_visibility,
};
ElementHeader* after_cross_track[] = {&scale_icon.header, nullptr};

// The scale and the bar lie over the cross-track text and hide it in mode 1.
constinit String700 cross_track_string =
    readout_text({250, 15}, {155, 23}, 12, cross_track_text, after_cross_track);
ElementHeader* after_face[] = {&cross_track_string.header, nullptr};

StaticImage readout_face = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::gps_readout_face,
        .position = {0, 0},
        .owner = &gps_readout_gauge.header,
        .following = after_face,
        .image_flags = 0x1,
    },
};
ElementHeader* readout_root[] = {&readout_face.header};

// Boxes are x, y, width, height in gauge pixels.
MouseArea readout_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::child, .box = gps_mode_down_button, .cursor = cursor_down_arrow,
     .click_mask = mouse_left_click, .function = mode_down},
    {.kind = AreaKind::child, .box = gps_mode_up_button, .cursor = cursor_up_arrow,
     .click_mask = mouse_left_click, .function = mode_up},
    {.kind = AreaKind::child, .box = gps_window_button, .cursor = cursor_hand,
     .click_mask = mouse_left_click, .function = toggle_gps_window},
    {.kind = AreaKind::child, .box = gps_command_button, .cursor = cursor_hand,
     .click_mask = mouse_left_click, .function = send_navigation_event},
    {.kind = AreaKind::child, .box = gps_scale_button, .cursor = cursor_hand,
     .click_mask = mouse_left_click, .function = toggle_bar_scale},
    {.kind = AreaKind::child, .box = gps_round_button, .cursor = cursor_hand,
     .click_mask = mouse_left_click, .function = ignore_click},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<700> gps_readout_gauge = {
    .header = {
        .version = 700,
        .name = gauge_name<"gpsro">.text,
        .root = readout_root,
        .lifecycle = readout_lifecycle,
        .default_width_mm = 497,
        .mouse_areas = readout_mouse,
    },
    .host_area = {0, 0, 0, 0, 0, 0, 20, 3},  // words seven and eight are the host's
};
