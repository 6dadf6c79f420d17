#pragma once

// Where the autopilot buttons lie, as their click areas cover them: the art
// paints each where the gauge answers its click. x, y, width, height in
// gauge pixels.

#include "frame/records.h"

inline constexpr frame::Box autopilot_up_button = {5, 5, 30, 20};
inline constexpr frame::Box autopilot_down_button = {5, 43, 30, 20};
