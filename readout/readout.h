#pragma once

// The gauges of Tolvane: the GPS readout and the autopilot buttons.

#include "frame/lifecycle.h"
#include "frame/records.h"
#include "readout/autopilot_buttons.h"
#include "readout/bitmaps.h"
#include "readout/gps_readout.h"

// Tolvane's gauge table; its first gauge is the GPS readout.
GAUGE_EXPORT frame::ModuleLinkage<2> Linkage;

// Both headers name these routines; they forward the GPS readout's root element.
inline constexpr frame::Lifecycle readout_lifecycle = frame::ForwardingLifecycle<Linkage>::routines;

extern frame::Gauge<700> gps_readout_gauge;
extern frame::Gauge<700> autopilot_buttons_gauge;

