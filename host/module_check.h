#pragma once

// Checks a gauge's descriptors before the host uses them, so that a broken
// module is refused with a one-line reason instead of misbehaving later.

#include "frame/records.h"

#include <string>

namespace host {

// Empty when the gauge is sound; otherwise "gauge NAME: what is wrong".
std::string check_gauge(const frame::GaugeHeader& gauge);

}  // namespace host
