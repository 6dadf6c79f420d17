// gaugehost serve: a panel live in web pages.

#include "host/cli/command.h"
#include "host/server/access.h"
#include "host/server/panel_server.h"

#include <sys/resource.h>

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
    std::string key;
};

// Each open page is a socket: as many as the system lets this process open.
void allow_many_connections()
{
    rlimit files{};
    // The soft limit is raised to the hard limit only when it is lower. If getrlimit or setrlimit
    // fails, the limit stays as it was and serving goes ahead anyway.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Runs the panel and serves it to web pages until the process is stopped.
int serve_panel(const ServeRequest& request)
{
    // The guard's destructor runs on every way out of serve_panel, including an exception thrown
    // by the server.
    const FontCacheRelease release_font_caches_at_return;
    host::Panel panel(host::read_panel_configuration(request.panel.configuration), panel_options(request.panel));
    // The configuration's findings go to stderr before anything is served.
    print_findings(panel, panel.findings(), stderr);
    host::ServerOptions options = {
        .address = request.address, .port = request.port, .page_folder = GAUGEHOST_PAGE_FOLDER, .key = request.key};
    // --flight and --flightgear exclude each other, so at most one of these two sources is set.
    if (!request.flight.empty()) options.flight = host::Flight::read_file(request.flight);
    if (request.flightgear) options.flightgear = flightgear_link(request.flightgear);
    // Raised before the server is built and run, so the sockets it opens count against the new
    // limit.
    allow_many_connections();
    host::PanelServer server(panel, std::move(options));
    // Only the choice of message depends on this. A non-loopback address also gets a warning on
    // stderr.
    const bool local = host::is_local_address(request.address);
    std::printf("gaugehost: serving %s at %s (%s)\n", request.panel.configuration.c_str(), server.page_address().c_str(),
                local ? "loopback only; --listen ADDRESS serves others" : "every request needs the access key");
    std::fflush(stdout);
    if (!local) {
        std::fprintf(stderr, "gaugehost: warning: %s is not 127.0.0.1 or ::1, so others may reach the panel; every request "
                             "needs the access key in the address above\n", request.address.c_str());
    }
    // Blocks while serving. The return below is reached only if run returns.
    server.run();
    return 0;
}

}  // namespace

Command add_serve(CLI::App& app)
{
    auto request = std::make_shared<ServeRequest>();
    CLI::App* serve_command = app.add_subcommand("serve", "run a panel and serve it to web pages");
    // A positional argument. capture_default_str makes the help show examples/panel.cfg.
    serve_command->add_option("PANEL", request->panel.configuration, "the panel configuration")->capture_default_str();
    // 0 is allowed and, as the help says, asks for any free port.
    serve_command->add_option("--port", request->port, "the port (0: any free one)")->capture_default_str()
        ->check(CLI::Range(0, 65535));
    serve_command->add_option("--listen", request->address, "the address to listen on (any other than 127.0.0.1 and ::1 "
                                                            "wants an access key)")->capture_default_str();
    serve_command->add_option("--key", request->key, "the access key that every request must bring (default: none on "
                                                     "loopback, a random one elsewhere)");
    CLI::Option* flight = serve_command->add_option("--flight", request->flight, "a flight recording (CSV) for the page to play");
    // CLI11 rejects a command line that gives both this option and --flight.
    add_flightgear_option(serve_command, request->flightgear, "follow a running FlightGear")->excludes(flight);
    // Settings go into the panel request, to be applied through panel_options along with the other
    // panel options.
    add_settings_option(serve_command, request->panel.settings);
    add_panel_options(serve_command, request->panel);
    return {serve_command, [request] { return serve_panel(*request); }};
}

}  // namespace cli
