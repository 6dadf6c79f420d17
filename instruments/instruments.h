#pragma once

// Flight instruments of Brimsett.

#include "frame/records.h"
#include "resources/brimsett_bitmaps.h"

#include <iterator>

extern frame::Gauge<800> airspeed_kts_gauge;
extern frame::Gauge<800> airspeed_mph_gauge;
