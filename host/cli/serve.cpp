// gaugehost serve: a panel live in web pages.

#include "host/cli/command.h"
#include "host/server/panel_server.h"

#include <cstdio>
#include <memory>
#include <string>

namespace cli {
namespace {

struct ServeRequest {
    PanelRequest panel = {.configuration = "examples/panel.cfg"};
    std::string flight;
    int flightgear = 0;
    std::string address = "127.0.0.1";
    int port = 8080;
};

// Runs the panel and serves it to web pages until the process is stopped.
int serve_panel(const ServeRequest& request)
{
    host::Panel panel(host::read_panel_configuration(request.panel.configuration), panel_options(request.panel));
    print_findings(panel, panel.findings(), stderr);
    host::ServerOptions options = {.address = request.address, .port = request.port, .page_folder = GAUGEHOST_PAGE_FOLDER};
    if (!request.flight.empty()) options.flight = host::Flight::read_file(request.flight);
    if (request.flightgear) options.flightgear = flightgear_link(request.flightgear);
    host::PanelServer server(panel, std::move(options));
    std::printf("gaugehost: serving %s at http://%s:%d/ (%s)\n", request.panel.configuration.c_str(),
                request.address.c_str(), server.port(),
                request.address == "127.0.0.1" ? "loopback only; --listen ADDRESS serves others"
                                               : "reachable from other machines");
    std::fflush(stdout);
    server.run();
    return 0;
}

}  // namespace

Command add_serve(CLI::App& app)
{
    auto request = std::make_shared<ServeRequest>();
    CLI::App* serve_command = app.add_subcommand("serve", "run a panel and serve it to web pages");
    serve_command->add_option("PANEL", request->panel.configuration, "the panel configuration")->capture_default_str();
    serve_command->add_option("--port", request->port, "the port (0: any free one)")->capture_default_str()
        ->check(CLI::Range(0, 65535));
    serve_command->add_option("--listen", request->address, "the address to listen on")->capture_default_str();
    CLI::Option* flight = serve_command->add_option("--flight", request->flight, "a flight recording (CSV) for the page to play");
    add_flightgear_option(serve_command, request->flightgear, "follow a running FlightGear")->excludes(flight);
    add_settings_option(serve_command, request->panel.settings);
    add_panel_options(serve_command, request->panel);
    return {serve_command, [request] { return serve_panel(*request); }};
}

}  // namespace cli
