#pragma once

// The demonstration panel: every gauge of the given modules, placed side by
// side at a built-in flight state in one panel window.

#include "host/drawing/panel_window.h"

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The modules built beside the program: Brimsett, and Tolvane where it exists.
std::vector<std::string> demo_modules();

// A steady cruise: the values every demonstrated gauge reads.
void set_demo_flight_state(VariableStore& variables);

// The parameter text the demonstration gives a gauge: its example in
// host/panel/gauge_parameters.h; empty for gauges that read none.
std::string demo_parameter_text(std::string_view gauge);

// Loads the modules and places each of their gauges, in table order, with
// its demonstration parameter text.
std::vector<const PlacedGauge*> place_demo_gauges(Host& host, const std::vector<std::string>& modules);

// The window of the demonstration panel: the gauges in rows, each at its
// own size with its name below it, on a panel-coloured backdrop. Nothing is
// drawn until its first update.
PanelWindow demo_panel(const std::vector<const PlacedGauge*>& gauges, Renderer& renderer);

}  // namespace host
