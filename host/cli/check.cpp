// gaugehost check: every problem of a panel configuration.

#include "host/cli/command.h"
#include "host/panel/panel_check.h"
#include "win32/environment.h"

#include <cstdio>
#include <memory>

namespace cli {
namespace {

// Prints every finding; a check changes no file, so the gauges' removal
// writes any hour file into a scratch folder.
int check_panel(const PanelRequest& request)
{
    host::Panel panel(host::read_panel_configuration(request.configuration), panel_options(request));
    const std::vector<host::Finding> findings = host::check_panel(panel);
    print_findings(panel, findings, stdout);
    win32::environment().sandbox.clear();
    return any_error(findings) ? 1 : 0;
}

}  // namespace

Command add_check(CLI::App& app)
{
    auto request = std::make_shared<PanelRequest>();
    CLI::App* check_command = app.add_subcommand(
        "check", "list every problem of a panel configuration as FILE:LINE:COLUMN: error|warning: message");
    check_command->add_option("PANEL", request->configuration, "the panel configuration")->required();
    add_panel_options(check_command, *request);
    return {check_command, [request] { return check_panel(*request); }};
}

}  // namespace cli
