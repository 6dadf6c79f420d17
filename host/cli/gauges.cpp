// gaugehost gauges: the catalogue of every gauge a panel author can place.

#include "host/cli/command.h"
#include "host/panel/demonstration.h"
#include "host/panel/gauge_catalogue.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace cli {

Command add_gauges(CLI::App& app)
{
    // Held by shared pointer so the vector that CLI11 fills outlives this function and stays
    // reachable from the run lambda.
    auto modules = std::make_shared<std::vector<std::string>>();
    CLI::App* gauges_command = app.add_subcommand(
        "gauges", "list every gauge with its size, the host values it reads and its parameter text's keys");
    gauges_command->add_option("--module", *modules, "modules to list (default: those beside the program)");
    // With no --module given, the modules beside the program are described instead; the status is
    // always 0.
    return {gauges_command, [modules] {
                std::fputs(host::describe_gauges(modules->empty() ? host::demo_modules() : *modules).c_str(), stdout);
                return 0;
            }};
}

}  // namespace cli
