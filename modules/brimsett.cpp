// Brimsett: the gauges of a single-engine piston aircraft's panel.

#include "controls/controls.h"
#include "engine/engine.h"
#include "frame/module.h"
#include "instruments/instruments.h"
#include "panel/panel.h"

using namespace frame;

GAUGE_EXPORT ModuleLinkage<51> Linkage;

constinit ModuleLinkage<51> Linkage = {
    .module_id = frame::module_id,
    .init = module_init,
    .deinit = module_init,  // one empty routine serves for both
    .module_version = 0x800,
    .gauges = {
        &turn_coordinator_gauge.header,
        &thrust_controls_gauge.header,
        &battery_switch_gauge.header,
        &carb_temperature_gauge.header,
        &registration_gauge.header,
        &vertical_speed_gauge.header,
        &airspeed_mph_gauge.header,
        &airspeed_kts_gauge.header,
        &magnetic_compass_gauge.header,
        &fuel_quantity_gauge.header,
        &tachometer_gauge.header,
        &altimeter_gauge.header,
        &flaps_gauge.header,
        &manifold_pressure_gauge.header,
        &attitude_gauge.header,
        &suction_indicator_gauge.header,
        &hourmeter_gauge.header,
        &oil_temp_press_gauge.header,
        &cht_indicator_gauge.header,
        &voltmeter_gauge.header,
        &ammeter_gauge.header,
        &gyro_compass_gauge.header,
        &directional_gyro_gauge.header,
        &landing_gear_gauge.header,
        &fuel_selector_gauge.header,
        &distance_readout_gauge.header,
        &course_indicator_gauge.header,
        &rmi_gauge.header,
        &adf_indicator_gauge.header,
        &tank_selector_gauge.header,
        &low_fuel_lamp_gauge.header,
        &magnetos_switch_gauge.header,
        &panel_lights_switch_gauge.header,
        &strobe_lights_switch_gauge.header,
        &nav_lights_switch_gauge.header,
        &landing_lights_switch_gauge.header,
        &beacon_lights_switch_gauge.header,
        &stall_warning_light_gauge.header,
        &starter_switch_gauge.header,
        &pitot_heat_gauge.header,
        &avionics_switch_gauge.header,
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
