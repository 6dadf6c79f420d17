// Tolvane: the GPS readout and the autopilot buttons.

#include "frame/module.h"
#include "readout/readout.h"

using namespace frame;

constinit ModuleLinkage<2> Linkage = {
    .module_id = frame::module_id,
    .init = module_init,
    .deinit = module_deinit,
    .module_version = 0,
    .gauges = {
        &gps_readout_gauge.header,
        &autopilot_buttons_gauge.header,
        nullptr,
    },
};
