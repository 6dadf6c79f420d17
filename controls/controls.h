#pragma once

// Switches, selectors and levers of Brimsett, and the geometry that both the
// gauges and the art generator read: a painted slot or mark lies where the
// gauge moves its handle.

#include "controls/bitmaps.h"
#include "frame/records.h"

// Toggle switches.
extern frame::Gauge<800> battery_switch_gauge;
extern frame::Gauge<800> starter_switch_gauge;
extern frame::Gauge<800> avionics_switch_gauge;
extern frame::Gauge<800> beacon_lights_switch_gauge;
extern frame::Gauge<800> landing_lights_switch_gauge;
extern frame::Gauge<800> nav_lights_switch_gauge;
extern frame::Gauge<800> panel_lights_switch_gauge;
extern frame::Gauge<800> pitot_heat_gauge;
extern frame::Gauge<800> strobe_lights_switch_gauge;

// Selectors.
extern frame::Gauge<800> magnetos_switch_gauge;
extern frame::Gauge<800> fuel_selector_gauge;
extern frame::Gauge<800> tank_selector_gauge;

// Levers.
extern frame::Gauge<800> flaps_gauge;
extern frame::Gauge<800> landing_gear_gauge;
extern frame::Gauge<800> thrust_controls_gauge;

// --- Selectors ------------------------------------------------------------------

// The magneto key's images turn about the centre of the icon, placed here on the face.
inline constexpr frame::Point magneto_key_position = {9, 23};

// Handle images of both fuel selector faces.
enum SelectorImage : std::uint32_t {
    selector_front = 0,
    selector_rear = 1,
    selector_centre = 2,
    selector_off = 3,
};

// --- Levers ---------------------------------------------------------------------

// Flap handle positions run 0 (up) .. 16383 (full flap); the handle moves
// left by 96 pixels over that range. The quadrant marks four settings,
// evenly spread: climb/cruise, take-off, landing, full flap.
inline constexpr frame::Point flap_handle_position = {120, 25};
inline constexpr double flap_handle_travel = -96;  // pixels, at full flap
inline constexpr double flap_handle_scale = flap_handle_travel / 16384;  // pixels per unit
inline constexpr int flap_settings = 4;

inline constexpr frame::Point gear_handle_position = {5, 10};

// One lever of the thrust quadrant: its slider moves up and to the left by
// the token's fraction of full travel times the scales, and its click area
// covers the knob's whole path.
struct ThrustLever {
    frame::Point position;  // the slider bitmap's top-left corner at no travel
    double x_scale;         // pixels at full travel
    double y_scale;
    frame::Box area;
};

inline constexpr ThrustLever throttle = {
    .position = {39, 159}, .x_scale = -25, .y_scale = -110, .area = {43, 50, 80, 230}};
inline constexpr ThrustLever propeller = {
    .position = {158, 144}, .x_scale = -26, .y_scale = -97, .area = {167, 47, 80, 225}};
inline constexpr ThrustLever mixture = {
    .position = {277, 151}, .x_scale = -30, .y_scale = -118, .area = {259, 32, 76, 221}};
