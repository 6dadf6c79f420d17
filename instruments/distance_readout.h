#pragma once

// Where the distance readout's texts and selector lie on its face, for the
// gauge and for its art.

#include "frame/records.h"

extern frame::Gauge<800> distance_readout_gauge;

// The six texts (three numbers over three labels) lie within this part of
// the face: x, y, width, height in face pixels.
inline constexpr frame::Box distance_display = {14, 9, 88, 24};

inline constexpr frame::Point distance_selector_position = {51, 37};
