#pragma once

// Serves a running panel to web pages: the page's own files, a push channel
// (a WebSocket at /events) that sends each viewer the shown windows'
// pictures, then only the rectangles that changed, the log and the flight's
// place, and requests that click, hover, open windows, set host values and
// play a flight (panel_requests.h), from those that access.h lets in.
//
// One panel thread owns the panel: it runs the frames and the requests'
// panel parts in turn, so every tab sees the same panel. One network thread
// (Boost.Asio) carries every connection, so an open page costs a socket and
// its waiting messages, not a thread. A viewer that falls behind is caught
// up with whole pictures, and one that stops reading is dropped; neither
// slows the panel or the others.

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
    // The access key that every request must bring (access.h). Empty: none
    // on 127.0.0.1 and ::1, a random one on any other address.
    std::string key;
};

class PanelServer {
public:
    // Binds the address and reads the page's files; throws
    // std::runtime_error when it cannot.
    PanelServer(Panel& panel, ServerOptions options);
    ~PanelServer();
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // The port it listens on.
    int port() const;
    // The page's address, with the access key when it wants one:
    // http://127.0.0.2:8080/?key=...
    std::string page_address() const;
    bool wants_key() const;
    // Answers requests until stop(), SIGINT or SIGTERM; the panel runs
    // meanwhile. Rethrows the fault of a module that stopped the panel.
    void run();
    // From any thread; run() returns at once, whatever is open.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace host
