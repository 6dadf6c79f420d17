// gaugehost: the host stand-in's command line. Each subcommand is a file of
// this folder; this one only chooses among them.

#include "host/cli/command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <vector>

int main(int argc, char** argv)
{
    CLI::App app{"Host stand-in for the Brimsett and Tolvane gauge modules"};
    app.set_version_flag("--version", "gaugehost " GAUGE_VERSION);
    app.require_subcommand(0, 1);
    // Without a subcommand, the first runs.
    const std::vector<cli::Command> commands = {
        cli::add_sweep(app),  cli::add_gps(app),  cli::add_render(app),
        cli::add_panel(app),  cli::add_check(app), cli::add_serve(app),
        cli::add_play(app),   cli::add_record(app), cli::add_gauges(app), cli::add_inspect(app),
    };
    CLI11_PARSE(app, argc, argv);
    try {
        for (const cli::Command& command : commands) {
            if (*command.app) return command.run();
        }
        return commands.front().run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "gaugehost: %s\n", error.what());
        return 1;
    }
}
