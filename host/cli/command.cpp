/*
 * The helpers declared in command.h that every subcommand shares. Options added here bind to
 * fields the caller keeps alive until its run lambda is called, and the functions below turn those
 * parsed fields into host values. simulator_folder checks the --folder text inside panel_options,
 * so a missing folder fails before any panel is built.
 */
#include "host/cli/command.h"

#include "host/drawing/render.h"

#include <algorithm>
#include <stdexcept>

namespace cli {

FontCacheRelease::~FontCacheRelease()
{
    host::release_font_caches();
}

void add_settings_option(CLI::App* command, std::vector<std::string>& settings)
{
    command->add_option("--set", settings, "TOKEN=VALUE over the built-in state, in the token's own kind");
}

// The range ends at 65534 because flightgear_link also takes PORT + 1, which must still be a UDP
// port: 65534 gives 65535.
CLI::Option* add_flightgear_option(CLI::App* command, int& port, const char* what)
{
    return command->add_option("--flightgear", port, std::string(what) + ": FlightGear's packets on this UDP port")
        ->check(CLI::Range(1, 65534));
}

host::FlightGearLink flightgear_link(int port)
{
    return host::FlightGearLink(port, port + 1);
}

void add_folder_option(CLI::App* command, std::string& folder, const char* default_is)
{
    command->add_option("--folder", folder,
                        std::string("the folder that stands for the simulator's folder") + default_is);
}

std::filesystem::path simulator_folder(const std::string& folder)
{
    // An empty text skips the check and comes back as an empty path.
    if (!folder.empty() && !std::filesystem::is_directory(folder)) {
        throw std::runtime_error("--folder " + folder + ": no such folder");
    }
    return folder;
}

void add_panel_options(CLI::App* command, PanelRequest& request)
{
    add_folder_option(command, request.folder, " (default: the configuration's)");
    command->add_flag("--native", request.native, "the modules built for this machine, not the .gau files");
}

host::PanelOptions panel_options(const PanelRequest& request)
{
    return {.native = request.native, .settings = request.settings, .folder = simulator_folder(request.folder)};
}

bool any_error(const std::vector<host::Finding>& findings)
{
    // An empty list holds no error, so callers exit with 0.
    return std::any_of(findings.begin(), findings.end(),
                       [](const host::Finding& finding) { return finding.severity == host::Severity::error; });
}

void print_findings(const host::Panel& panel, const std::vector<host::Finding>& findings, FILE* out)
{
    for (const host::Finding& finding : findings) {
        // One line per finding, each placed against the configuration file's path.
        std::fprintf(out, "%s\n", host::format_finding(panel.configuration().file, finding).c_str());
    }
}

}  // namespace cli
