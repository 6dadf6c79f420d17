// Brimsett: the gauges of a single-engine piston aircraft's panel.

#include "frame/module.h"
#include "instruments/instruments.h"

using namespace frame;

GAUGE_EXPORT ModuleLinkage<2> Linkage;

ModuleLinkage<2> Linkage = {
    .module_id = frame::module_id,
    .init = module_init,
    .deinit = module_init,  // one empty routine serves for both
    .module_version = 0x800,
    .gauges = {
        &airspeed_mph_gauge.header,
        &airspeed_kts_gauge.header,
        nullptr,
    },
};
