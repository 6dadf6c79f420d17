#pragma once

// The demonstration panel: every gauge of the given modules, placed side by
// side at a built-in flight state and drawn as one picture.

#include "host/render.h"

#include <string>
#include <vector>

namespace host {

// The modules built beside the program: Brimsett, and Tolvane where it exists.
std::vector<std::string> demo_modules();

// A steady cruise: the values every demonstrated gauge reads.
void set_demo_flight_state(VariableStore& variables);

// Draws every gauge that the host has placed, in rows, each with its name
// below it, on a panel-coloured background.
Picture render_panel(const std::vector<const PlacedGauge*>& gauges, Renderer& renderer);

}  // namespace host
