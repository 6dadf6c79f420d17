#pragma once

// The attitude indicator's card and bank pointer as the gauge and its art
// both need them: the pitch ladder sits where the card's travel puts each
// degree, the bank scale where the pointer's table sends its mark.

#include "frame/records.h"

extern frame::Gauge<800> attitude_gauge;

// The horizon card turns about this face pixel and moves down 1.3 pixels per
// degree of pitch, held within 40 degrees either way. Its height is drawn
// at 0.8 of the painted height.
inline constexpr frame::Point attitude_card_centre = {125, 122};
inline constexpr double attitude_pixels_per_pitch_degree = 1.3;
inline constexpr double attitude_pitch_limit = 40.0;
inline constexpr float attitude_card_height_scale = 0.8f;

// The bank pointer turns about this face pixel. Its mark lies at the end
// away from the pivot, so it points opposite to the table's direction:
// straight up at bank 0.
inline constexpr frame::Point attitude_bank_position = {125, 125};
inline constexpr frame::Point attitude_bank_pointer_pivot = {95, 5};  // in its bitmap, at the right end
// x, y in face pixels; value in degrees of bank.
inline frame::NonlinearityEntry attitude_bank_table[] = {
    {.point = {175, 125}, .value = -90},
    {.point = {75, 125}, .value = 90},
};

// The two knobs on the bezel, as their click areas cover them: the caging
// knob in the corner and the miniature aircraft's knob below, whose left
// half lowers the aircraft and right half raises it. x, y, width, height on
// the gauge.
inline constexpr frame::Box attitude_caging_knob = {216, 216, 40, 40};
inline constexpr frame::Box attitude_symbol_knob = {110, 244, 30, 30};
