#pragma once

// Engine and systems instruments of Brimsett. Each family keeps the tables
// that its gauges and its art share in a header of its own.

#include "engine/bitmaps.h"
#include "engine/engine_instruments.h"
#include "engine/hour_meter.h"
#include "engine/system_indicators.h"
#include "frame/records.h"

#include <iterator>
