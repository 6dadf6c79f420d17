#pragma once

// Serves a running panel to web pages: the page's own files, a push channel
// (server-sent events) that sends each viewer the shown windows' pictures,
// then only the rectangles that changed, the log and the flight's place,
// and requests that click, hover, open windows, set host values and play a
// flight. One panel thread owns the panel and runs its frames; the HTTP
// threads hand it their requests and wait for its answer, so every tab sees
// the same panel.

#include "host/flight/flight.h"
#include "host/flightgear/flightgear_link.h"
#include "host/panel/panel.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace host {

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 8080;  // 0: any free port
    // Frames the panel runs each second, and so the most pictures it pushes.
    double frames_per_second = 30;
    // Where index.html, panel.js and panel.css are.
    std::filesystem::path page_folder;
    // The flight the page plays; none: the page has nothing to play.
    std::optional<Flight> flight;
    // The FlightGear that the panel follows; none: it follows none.
    std::optional<FlightGearLink> flightgear;
};

class PanelServer {
public:
    // Binds the address; throws std::runtime_error when it cannot.
    PanelServer(Panel& panel, ServerOptions options);
    ~PanelServer();
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // The port it listens on.
    int port() const;
    // Answers requests until stop(); the panel runs meanwhile.
    void run();
    // From any thread.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
