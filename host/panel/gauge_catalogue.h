#pragma once

// `gaugehost gauges`: every gauge of the given modules with its default
// width, its size in pixels, the host values it reads and, for a gauge that
// reads a parameter text, what its keys mean, with an example; then the
// panel window and tooltip names that parameter texts may use. Written in
// Markdown from the modules and their own tables: docs/parameters.md is
// this text for Brimsett and Tolvane.

#include <string>
#include <vector>

namespace host {

// Throws ModuleError for a module that does not load.
std::string describe_gauges(const std::vector<std::string>& module_paths);

}  // namespace host
