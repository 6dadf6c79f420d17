#pragma once

// The gauges that read a parameter text: what each key means (the gauges'
// own tables, in panel/ and engine/) and an example text each, which the
// demonstration panel gives them.

#include "panel/parameter_keys.h"

#include <span>
#include <string_view>

namespace host {

struct GaugeParameters {
    std::string_view gauge;
    const panel::ParameterText* text;
    std::string_view example;
};

std::span<const GaugeParameters> gauge_parameters();

// Null for a gauge that reads no parameter text.
const GaugeParameters* parameters_of(std::string_view gauge);

}  // namespace host
