#pragma once

// Panel navigation and identity of Brimsett: ten view buttons, seven of them
// configured by their parameter text, and the registration plate.

#include "frame/records.h"
#include "panel/bitmaps.h"

extern frame::Gauge<800> registration_gauge;

extern frame::Gauge<800> instrument_zoom_gauge;
extern frame::Gauge<800> fuel_zoom_gauge;
extern frame::Gauge<800> close_subpanel_gauge;
extern frame::Gauge<800> view_radios_gauge;
extern frame::Gauge<800> show_yoke_gauge;
extern frame::Gauge<800> landing_view_toggle_gauge;
extern frame::Gauge<800> nav_instruments_toggle_gauge;
extern frame::Gauge<800> kneeboard_toggle_gauge;
extern frame::Gauge<800> atc_toggle_gauge;
extern frame::Gauge<800> map_toggle_gauge;

// --- View buttons --------------------------------------------------------------

// Pixels of a button's face; a click answers inside the key at 3, 3.
inline constexpr int view_button_side = 19;
inline constexpr int map_button_side = 12;
inline constexpr frame::Box view_button_key = {3, 3, 13, 13};

// The faces a configurable button can show: 1300, 1310, ..., 1360.
constexpr bool is_view_button_face(std::int32_t id)
{
    return id % 10 == 0 && id >= std::int32_t(bitmap::instrument_zoom_face) &&
           id <= std::int32_t(bitmap::nav_instruments_face);
}

// One click steps the view at most this many times each way. A panel steps
// a view or two; 32 leaves room for any real use, while a mistyped count
// (p2000000000) would send two thousand million key events from one click
// and hold the host's panel thread for minutes.
inline constexpr std::int32_t most_view_steps = 32;

// --- Registration plate -----------------------------------------------------------

// Pixels of the plate; the registration is centred on the whole of it.
inline constexpr frame::Size registration_plate_size = {150, 25};
