#pragma once

// `gaugehost check`: everything a panel author should hear about a panel.
// What reading the configuration and placing its gauges found, then each
// placement against its window and its neighbours, and each parameter text
// as the gauge reads it: the same readers that the gauges run (panel/,
// engine/) and the descriptors that the gauges' own set-up left.

#include "host/panel/panel.h"

#include <vector>

namespace host {

// Every finding, in line order.
std::vector<Finding> check_panel(const Panel& panel);

}  // namespace host
