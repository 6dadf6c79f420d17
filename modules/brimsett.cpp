// Brimsett: the gauges of a single-engine piston aircraft's panel.

#include "frame/module.h"
#include "instruments/instruments.h"

using namespace frame;

GAUGE_EXPORT ModuleLinkage<13> Linkage;

ModuleLinkage<13> Linkage = {
    .module_id = frame::module_id,
    .init = module_init,
    .deinit = module_init,  // one empty routine serves for both
    .module_version = 0x800,
    .gauges = {
        &turn_coordinator_gauge.header,
        &vertical_speed_gauge.header,
        &airspeed_mph_gauge.header,
        &airspeed_kts_gauge.header,
        &magnetic_compass_gauge.header,
        &altimeter_gauge.header,
        &attitude_gauge.header,
        &gyro_compass_gauge.header,
        &directional_gyro_gauge.header,
        &distance_readout_gauge.header,
        &course_indicator_gauge.header,
        &rmi_gauge.header,
        &adf_indicator_gauge.header,
        nullptr,
    },
};
