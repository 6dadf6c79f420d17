#pragma once

// The link with a running FlightGear: its packets taken from a loopback UDP
// port, the fed tokens set from them, and the changes that key events make
// to its controls sent back to its property server (a TCP port, one "set"
// line a property): a click changes only what it changes, where a generic
// input packet would set every property it lists.
//
// Time is the caller's clock in seconds (a frame's time), so that silence
// and the once-a-second notes follow the frames that ask.

#include "host/flightgear/packet.h"
#include "host/model/key_events.h"
#include "host/model/variable_store.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class LinkState {
    waiting,  // no packet yet
    live,
    silent,  // no packet for silent_after seconds
};

struct LinkStatus {
    LinkState state;
    int port;                   // the port that takes FlightGear's packets
    std::uint64_t packets;      // taken
    std::uint64_t skipped;      // refused or out of order
    double seconds_since_last;  // since the last packet taken; 0 while waiting
};

std::string_view state_name(LinkState state);

class FlightGearLink {
public:
    // After this long without a packet the link is silent; a packet then
    // starts afresh, whatever its time (FlightGear started again).
    static constexpr double silent_after = 2;
    // Notes about skipped packets come at most this often.
    static constexpr double note_interval = 1;
    // How long a change sent back holds its tokens against packets that do
    // not show it yet.
    static constexpr double hold_for = 1;

    // Listens on 127.0.0.1 port `port` (0: any free one) and sends changes
    // to the property server at 127.0.0.1 port `property_port`, connecting
    // when there is something to send. Throws std::runtime_error, in one
    // line, when the port cannot be had.
    FlightGearLink(int port, int property_port);
    ~FlightGearLink();
    FlightGearLink(FlightGearLink&&) noexcept;
    FlightGearLink& operator=(FlightGearLink&&) noexcept;

    int port() const;

    // Waits up to `seconds` for a packet to come; true when one is waiting.
    bool wait(double seconds);
    // The packets waiting, in the order they came, without those refused or
    // out of order (counted, and noted at most once a second).
    std::vector<Packet> receive(double now);

    // Sets the fed tokens from a packet, except those that a change sent
    // back holds until a packet shows it (or hold_for passes).
    void feed(const Packet& packet, VariableStore& variables, double now);

    // Sends back what these key events changed, as `variables` hold their
    // tokens now: each property of FlightGear's that they changed, once.
    // Notes, one line an event, what went and what did not.
    void send_changes(std::span<const KeyEvent> events, const VariableStore& variables, double now);

    LinkStatus status(double now) const;
    // What happened since the last call, one line each.
    std::vector<std::string> take_notes();

private:
    struct Sockets;
    void skip(const std::string& reason, double now);
    bool send_to_property_server(const std::string& lines);

    std::unique_ptr<Sockets> sockets_;
    std::uint64_t packets_ = 0;
    std::uint64_t skipped_ = 0;
    std::uint64_t skipped_noted_ = 0;
    double last_packet_time_ = 0;  // FlightGear's time in the last packet taken
    double last_taken_at_ = 0;     // the caller's time it was taken
    double last_note_at_ = -note_interval;
    bool silent_noted_ = false;
    // Tokens whose change went back: the value sent, and until when it holds.
    struct Hold {
        double value;
        double until;
    };
    std::map<std::uint32_t, Hold> holds_;
    std::vector<std::string> notes_;
};

}  // namespace host
