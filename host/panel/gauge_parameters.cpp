#include "host/panel/gauge_parameters.h"

#include "engine/hour_meter.h"

#include <algorithm>

namespace host {
namespace {

using panel::plate_parameters;
using panel::view_button_parameters;

// Every face shows, and two buttons swap theirs: the zoom button toggles the
// IFR panel under the instruments face, the instruments button the GPS under
// the zoom face.
constexpr GaugeParameters parameter_readers[] = {
    {"Registration", &plate_parameters, "tD-EKRM r255 g214 b102 fCourier New"},
    {"Hourmeter", &hour_meter_parameters, "D-EKRM"},
    {"Instrument_Zoom", &view_button_parameters, "b1360 tIFR_MAIN_PANEL"},
    {"Fuel_Zoom", &view_button_parameters, "b1310 hTOGGLE_FUEL_WINDOW t300"},
    {"Close_Subpanel", &view_button_parameters, "b1320 cGPS_PANEL cRADIO_STACK_PANEL aGPS_PANEL"},
    {"View_Radios", &view_button_parameters, "b1330 hTOGGLE_RADIO_WINDOW tRADIO_STACK_PANEL"},
    {"Show_Yoke", &view_button_parameters, "b1340 p1"},
    {"Landing_View_Toggle", &view_button_parameters, "b1350 p-1"},
    {"Nav_Instruments_Toggle", &view_button_parameters, "b1300 hTOGGLE_GPS_WINDOW tGPS_PANEL"},
};

}  // namespace

std::span<const GaugeParameters> gauge_parameters()
{
    return parameter_readers;
}

const GaugeParameters* parameters_of(std::string_view gauge)
{
    const auto found = std::find_if(std::begin(parameter_readers), std::end(parameter_readers),
                                    [&](const GaugeParameters& reader) { return reader.gauge == gauge; });
    return found == std::end(parameter_readers) ? nullptr : found;
}

}  // namespace host
