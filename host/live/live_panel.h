#pragma once

// A panel that someone watches and handles while it runs: its shown windows
// kept as pictures that change only where a gauge changed, mouse actions at
// window points, host values set by hand, a flight played into it or a
// FlightGear followed, and a log of what the modules did (key events, panel
// windows opening and closing, sound and file calls) and of the link with
// FlightGear. One thread uses it; the server hands it each request in turn.

#include "host/drawing/panel_window.h"
#include "host/flight/flight.h"
#include "host/flightgear/flightgear_link.h"
#include "host/panel/panel.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A request that names no window, or a point outside it: one line.
class PanelRequestError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A rectangle of a shown window, in its pixels, as PNG file bytes.
struct PictureChange {
    std::size_t window;  // index into the panel's windows
    frame::Box box;
    std::string png;
};

// A rectangle of a shown window that a frame redrew, in its pixels.
struct WindowBox {
    std::size_t window;  // index into the panel's windows
    frame::Box box;
};

struct LogEntry {
    std::string kind;  // "key", "window", "sound", "file", "flightgear"
    std::string text;
};

// What the mouse is over: the gauge, the cursor its area asks for (0 none)
// and its tooltip, by the tooltip directory's name where there is one.
struct Hover {
    std::string gauge;
    std::int32_t cursor = 0;
    std::uint32_t tooltip = 0;
    std::string tooltip_name;
};

class LivePanel {
public:
    explicit LivePanel(Panel& panel);

    Panel& panel() { return panel_; }

    // One frame (the flight, when one plays, first moves on by `seconds`;
    // FlightGear's latest packet, when it is followed, sets its tokens):
    // the rectangles of shown windows that changed, and whole windows that
    // opened.
    std::vector<PictureChange> frame(double seconds);
    // The same frame in two halves, for a viewer that takes pixels rather
    // than PNG pictures: the gauges run, then the shown windows' pictures
    // are brought up to them (the rectangles redrawn).
    void run(double seconds);
    std::vector<WindowBox> draw();
    // Every shown window whole, for a viewer that just came.
    std::vector<PictureChange> whole_windows();
    // A window's picture as the last frame left it; null for one that
    // cannot be drawn.
    const Picture* picture(std::size_t window) const;
    // What happened since the last call.
    std::vector<LogEntry> take_log();
    // Whether a window opened or closed since the last call.
    bool take_windows_changed();

    // A mouse action at a point of a window, in design units. Throws
    // PanelRequestError for an unknown window or a point outside it.
    void mouse(std::size_t window, double x, double y, std::uint32_t action);
    Hover hover(std::size_t window, double x, double y);
    void show(std::size_t window, bool shown);
    // TOKEN's value from its text (parse_value); throws TokenError.
    void set_token(std::uint32_t token, std::string_view text);
    // The value's text, as parse_value reads it; empty while it has none.
    std::string token_text(std::uint32_t token) const;

    // Plays a flight from its start, on a cold aircraft: every token that
    // no column sets reads 0 until an event changes it.
    void play(Flight flight);
    bool has_flight() const { return flight_.has_value(); }
    const Flight& flight() const { return *flight_; }
    double flight_time() const { return flight_time_; }
    bool playing() const { return playing_; }
    void set_playing(bool playing) { playing_ = playing && flight_; }
    void seek(double time);

    // Follows a FlightGear from the next frame on: its latest packet sets
    // the tokens it feeds (the others keep their values), and the key
    // events' changes of its controls go back to it.
    void follow(FlightGearLink link);
    bool following() const { return link_.has_value(); }
    LinkStatus link_status() const { return link_->status(link_time_); }

private:
    ConfiguredWindow& window_at(std::size_t window);
    void run_flight(double seconds);
    void note_calls();
    void exchange_with_flightgear();

    Panel& panel_;
    std::vector<std::optional<PanelWindow>> pictures_;  // one per window; none: not drawable
    std::vector<bool> shown_;
    std::vector<bool> opened_;  // opened since the last drawing
    bool windows_changed_ = false;
    std::size_t key_events_seen_ = 0;
    std::vector<LogEntry> log_;
    std::optional<Flight> flight_;
    double flight_time_ = 0;
    bool playing_ = false;
    std::optional<FlightGearLink> link_;
    double link_time_ = 0;  // the frames' seconds, the link's clock
    std::size_t key_events_sent_ = 0;
};

// The cursor shape a page shows for an area's cursor.
std::string_view css_cursor(std::int32_t cursor);

}  // namespace host
