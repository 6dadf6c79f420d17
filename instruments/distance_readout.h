#pragma once

// Where the distance readout's texts and selector lie on its face, for the
// gauge and for its art.

#include "frame/records.h"

extern frame::Gauge<800> distance_readout_gauge;

// The six texts (three numbers over three labels) lie within this part of
// the face: x, y, width, height in face pixels.
inline constexpr frame::Box distance_display = {14, 9, 88, 24};

// The radio selector's knob: where its 15 x 15 bitmap lies on the face,
// which is also where it answers a click.
inline constexpr frame::Box distance_selector = {51, 37, 15, 15};
