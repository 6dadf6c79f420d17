// Brimsett: the gauges of a single-engine piston aircraft's panel.

#include "frame/module.h"
#include "instruments/instruments.h"
#include "panel/panel.h"

using namespace frame;

GAUGE_EXPORT ModuleLinkage<13> Linkage;

ModuleLinkage<13> Linkage = {
    .module_id = frame::module_id,
    .init = module_init,
    .deinit = module_init,  // one empty routine serves for both
    .module_version = 0x800,
    .gauges = {
        &registration_gauge.header,
        &airspeed_mph_gauge.header,
        &airspeed_kts_gauge.header,
        &instrument_zoom_gauge.header,
        &fuel_zoom_gauge.header,
        &close_subpanel_gauge.header,
        &view_radios_gauge.header,
        &show_yoke_gauge.header,
        &landing_view_toggle_gauge.header,
        &nav_instruments_toggle_gauge.header,
        &kneeboard_toggle_gauge.header,
        &atc_toggle_gauge.header,
        &map_toggle_gauge.header,
        nullptr,
    },
};
