#pragma once

// What a page is shown of a live panel, as JSON: its windows, the host
// values its gauges read, the flight's place, and the push channel's
// messages. A message is lines, one event a line ({"event": "picture" |
// "log" | "windows" | "flight", ...}), so that the messages waiting for a
// viewer join into one by concatenation, leaving out each picture that a
// later one covers. Built on the thread that owns the panel.

#include "host/live/live_panel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace host {

// Each window: its index, name, whether it is shown and can be drawn, its size.
nlohmann::json windows_view(LivePanel& live);
// The tokens that the panel's gauges read, grouped by gauge, with their values.
nlohmann::json tokens_view(LivePanel& live);
// The flight's time, length and whether it plays; null without a flight.
nlohmann::json flight_view(const LivePanel& live);
// The link with FlightGear: its state, port, packets taken and skipped, and
// the seconds since the last; null when the panel follows none.
nlohmann::json link_view(const LivePanel& live);

struct PushLine {
    std::string text;  // one event and its line end
    // A picture's window and rectangle.
    std::optional<std::size_t> window;
    frame::Box box{};

    // Whether this picture hides all of an earlier line, a picture.
    bool covers(const PushLine& earlier) const;
};

using PushMessage = std::vector<PushLine>;

// One frame of the panel (the flight moved on by `seconds`) and what it
// changed: pictures, log lines, the windows when one opened or closed, the
// flight while it plays, the link with FlightGear when `with_link`. Empty
// when nothing changed.
PushMessage frame_message(LivePanel& live, double seconds, bool with_link);
// The windows, every shown window's whole picture, the flight and the link: where a
// viewer starts, or catches up after falling behind.
PushMessage whole_message(LivePanel& live);

}  // namespace host
