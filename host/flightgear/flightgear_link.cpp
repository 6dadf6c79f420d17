/*
 * Connects the host to a running FlightGear over loopback. A non-blocking UDP socket takes packets
 * that receive() drains, checks and orders; feed() copies them into the variables. send_changes()
 * turns key-event changes into "set" lines for FlightGear's TCP property server, and it holds the
 * changed tokens until the packets show the new value or the hold runs out. Counters and times
 * shared by receive, skip and status decide the waiting, live and silent states. Notes pile up
 * from every method until take_notes() hands them over.
 */
#include "host/flightgear/flightgear_link.h"

#include "host/flightgear/properties.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace host {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

const asio::ip::address loopback = asio::ip::address_v4::loopback();

// A value that a packet shows as the one sent back, after FlightGear's own
// rounding (it keeps floats and writes six decimals).
bool shows(double packet, double sent)
{
    // The tolerance is one thousandth of the sent value, and never less than 0.001. A sent 1013.25
    // accepts 1012.24 to 1014.26; a sent 0.5 accepts 0.499 to 0.501.
    return std::abs(packet - sent) <= 1e-3 * std::max(1.0, std::abs(sent));
}

std::string seconds_text(double seconds)
{
    char text[32];
    // One decimal is enough for the seconds quoted in notes, such as "2.3".
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

}  // namespace

std::string_view state_name(LinkState state)
{
    switch (state) {
    case LinkState::waiting: return "waiting";
    case LinkState::live: return "live";
    case LinkState::silent: return "silent";
    }
    // Reached only for a value outside the enum's three names.
    return "waiting";
}

// Defined only here, so the header names no Asio type; the io_context serves only wait()'s timed
// readiness wait.
struct FlightGearLink::Sockets {
    asio::io_context io;
    udp::socket packets{io};
    tcp::socket properties{io};
    tcp::endpoint property_server;
};

FlightGearLink::FlightGearLink(int port, int property_port) : sockets_(std::make_unique<Sockets>())
{
    boost::system::error_code error;
    sockets_->packets.open(udp::v4(), error);
    // Binding is tried only if opening worked; a failure at either step ends in the single thrown
    // message.
    if (!error) sockets_->packets.bind(udp::endpoint(loopback, static_cast<unsigned short>(port)), error);
    if (error) {
        throw std::runtime_error("cannot take FlightGear's packets on 127.0.0.1 UDP port " + std::to_string(port) +
                                 ": " + error.message());
    }
    // Non-blocking, so receive() can read until would_block tells it the queue is empty.
    sockets_->packets.non_blocking(true);
    // Only the address is kept here; the connection is made on the first send.
    sockets_->property_server = tcp::endpoint(loopback, static_cast<unsigned short>(property_port));
}

FlightGearLink::~FlightGearLink() = default;
FlightGearLink::FlightGearLink(FlightGearLink&&) noexcept = default;
FlightGearLink& FlightGearLink::operator=(FlightGearLink&&) noexcept = default;

int FlightGearLink::port() const
{
    // Read back from the socket, so that a port of 0 reports the port the system chose.
    return sockets_->packets.local_endpoint().port();
}

bool FlightGearLink::wait(double seconds)
{
    Sockets& sockets = *sockets_;
    bool ready = false;
    // The handler captures the local ready by reference. If nothing arrived within run_for's
    // limit, the wait is cancelled and run() lets the handler finish with its aborted error before
    // ready goes out of scope. restart() is needed each time because run_for or run leaves the
    // context stopped.
    sockets.packets.async_wait(udp::socket::wait_read, [&](const boost::system::error_code& error) { ready = !error; });
    sockets.io.restart();
    sockets.io.run_for(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
    if (!ready) {
        sockets.packets.cancel();
        sockets.io.restart();
        sockets.io.run();  // the cancelled wait's handler
    }
    return ready;
}

std::vector<Packet> FlightGearLink::receive(double now)
{
    std::vector<Packet> taken;
    // One byte more than the largest packet, so that a longer one shows.
    std::array<char, largest_packet + 1> bytes;
    for (;;) {
        udp::endpoint sender;
        boost::system::error_code error;
        // Each call takes one datagram. Anything longer than largest_packet reaches read_packet
        // with size over the limit and is refused there.
        const std::size_t size = sockets_->packets.receive_from(asio::buffer(bytes), sender, 0, error);
        // The loop ends only once the socket has nothing left to read.
        if (error == asio::error::would_block || error == asio::error::try_again) break;
        if (error) {
            skip("a packet that could not be read: " + error.message(), now);
            continue;
        }
        std::variant<Packet, std::string> read = read_packet(std::string_view(bytes.data(), size));
        if (std::string* refusal = std::get_if<std::string>(&read)) {
            skip(*refusal, now);
            continue;
        }
        Packet& packet = std::get<Packet>(read);
        // A packet is taken afresh when it is the first one or comes after silent_after seconds of
        // silence; then its time may go back, as after a restart. Example: the last packet was
        // taken at 10 with time 500, and one arrives at 12.5 with time 3; it is taken.
        const bool afresh = packets_ == 0 || now - last_taken_at_ >= silent_after;
        if (!afresh && packet.time < last_packet_time_) {
            skip("a packet out of order: its time " + seconds_text(packet.time) + " s comes before " +
                     seconds_text(last_packet_time_) + " s",
                 now);
            continue;
        }
        if (packets_ == 0) notes_.push_back("FlightGear's packets come in on UDP port " + std::to_string(port()));
        else if (afresh) notes_.push_back("FlightGear's packets come again");
        ++packets_;
        // Cleared so that the next silence gets its own note.
        silent_noted_ = false;
        last_packet_time_ = packet.time;
        last_taken_at_ = now;
        taken.push_back(std::move(packet));
    }
    // At most one silence note for each stretch of silence, and none before the first packet.
    if (packets_ > 0 && !silent_noted_ && now - last_taken_at_ >= silent_after) {
        silent_noted_ = true;
        notes_.push_back("FlightGear is silent: no packet for " + seconds_text(now - last_taken_at_) + " s");
    }
    return taken;
}

void FlightGearLink::skip(const std::string& reason, double now)
{
    // Every skip is counted, but a note is written at most once per note_interval. last_note_at_
    // starts at -note_interval, so a skip at time 0 is noted. unnoted counts the skips since the
    // last note, not this one: with skipped_noted_ 5 and skipped_ now 9, the note says "3 more".
    ++skipped_;
    if (now - last_note_at_ < note_interval) return;
    const std::uint64_t unnoted = skipped_ - skipped_noted_ - 1;
    notes_.push_back("skipped " + reason +
                     (unnoted ? " (and " + std::to_string(unnoted) + " more since the last note)" : "") + "; " +
                     std::to_string(skipped_) + " skipped in all");
    skipped_noted_ = skipped_;
    last_note_at_ = now;
}

void FlightGearLink::feed(const Packet& packet, VariableStore& variables, double now)
{
    // packet.values has one entry per row of property_rows(), at the same index, so the row at an
    // index gives that value's token.
    const std::span<const PropertyRow> rows = property_rows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const HostValue& value = packet.values[index];
        // While a hold lasts, the value sent back stays in the variables. The packet replaces it
        // only once it shows that value (within shows()' tolerance) or once the hold's time has
        // passed; then the hold is dropped. A value that is not a number never shows, so it waits
        // for the time to pass.
        if (const auto hold = holds_.find(rows[index].token); hold != holds_.end()) {
            const double* number = std::get_if<double>(&value);
            const bool shown = number && shows(*number, hold->second.value);
            if (!shown && now < hold->second.until) continue;
            holds_.erase(hold);
        }
        variables.set_value(rows[index].token, value);
    }
}

void FlightGearLink::send_changes(std::span<const KeyEvent> events, const VariableStore& variables, double now)
{
    std::vector<const PropertyRow*> changed;
    for (const KeyEvent& event : events) {
        const std::span<const KeyEventEffect> effects = effects_of(event.id);
        // An event with no effects is named as unknown, and it also sends nothing.
        const std::string name = effects.empty() ? "an event this host does not know" : std::string(effects.front().name);
        std::string sent;
        for (const KeyEventEffect& effect : effects) {
            // Only tokens whose row is sent back count. The "property = value" text is described
            // once per event even when several effects change it, while every changed row is
            // collected for the lines below.
            for (const std::uint32_t token : tokens_changed(effect)) {
                const PropertyRow* row = row_of_token(token);
                if (!row || !row->sent_back) continue;
                const std::string change = std::string(row->property) + " = " + property_text(row->property, variables);
                if (sent.find(change) == std::string::npos) sent += (sent.empty() ? "" : ", ") + change;
                changed.push_back(row);
            }
        }
        const std::string event_text = "key event " + std::to_string(event.id) + " (" + name + ")";
        // One note per event. Events that changed no fed control are noted as staying local, and
        // before the first packet nothing goes out.
        if (sent.empty()) {
            notes_.push_back(event_text + " stays here: FlightGear has no property for it");
        } else if (packets_ == 0) {
            notes_.push_back(event_text + " not sent: nothing heard from FlightGear yet");
        } else {
            notes_.push_back(event_text + " sent to FlightGear: " + sent);
        }
    }
    // No packet yet means nothing is sent, even for events that changed controls.
    if (changed.empty() || packets_ == 0) return;

    // Each property once, with every row of it held (the magnetos are two).
    std::string lines;
    // Every row of a changed property is held, not just the changed one: a change to token 399
    // also holds 400, since both are the magnetos. Both rows produce the same "set" line, which
    // goes out only once. The held value is the token's value, the same kind of value that feed()
    // compares against.
    for (const PropertyRow& row : property_rows()) {
        const bool of_a_change = std::any_of(changed.begin(), changed.end(),
                                             [&](const PropertyRow* sent) { return sent->property == row.property; });
        if (!of_a_change) continue;
        const std::string line = "set " + std::string(row.property) + " " + property_text(row.property, variables) + "\r\n";
        if (lines.find(line) == std::string::npos) lines += line;
        holds_[row.token] = {variables.number(row.token), now + hold_for};
    }
    // A failure to send is noted inside send_to_property_server; the holds set above stay in place
    // and run out after hold_for.
    send_to_property_server(lines);
}

// Connects when not connected (FlightGear may have started after the link,
// or again); what FlightGear answers is read and dropped.
bool FlightGearLink::send_to_property_server(const std::string& lines)
{
    tcp::socket& server = sockets_->properties;
    boost::system::error_code error;
    // Unread answers are drained without blocking. read_some ends with would_block once nothing is
    // left; any other error, such as the server closing, closes the socket so that a fresh
    // connection is made below.
    if (server.is_open()) {
        std::array<char, 4096> answer;
        server.non_blocking(true);
        while (server.read_some(asio::buffer(answer), error) > 0) {}
        if (error != asio::error::would_block && error != asio::error::try_again) server.close();
    }
    if (!server.is_open()) {
        server.connect(sockets_->property_server, error);
        // "data" is sent once per connection, before any "set" line. A connect or write failure
        // closes the socket, so the next call tries again.
        if (!error) asio::write(server, asio::buffer(std::string_view("data\r\n")), error);
        if (error) {
            server.close();
            notes_.push_back("could not reach FlightGear's property server on 127.0.0.1 port " +
                             std::to_string(sockets_->property_server.port()) + ": " + error.message());
            return false;
        }
    }
    // Blocking again, so that asio::write sends every line before returning.
    server.non_blocking(false);
    asio::write(server, asio::buffer(lines), error);
    if (error) {
        server.close();
        notes_.push_back("could not send to FlightGear's property server: " + error.message());
        return false;
    }
    return true;
}

LinkStatus FlightGearLink::status(double now) const
{
    // The state is worked out on each call from the packet count and the time since the last
    // packet taken; it is never stored.
    const LinkState state = packets_ == 0                             ? LinkState::waiting
                            : now - last_taken_at_ >= silent_after ? LinkState::silent
                                                                     : LinkState::live;
    return {.state = state,
            .port = port(),
            .packets = packets_,
            .skipped = skipped_,
            .seconds_since_last = packets_ == 0 ? 0 : now - last_taken_at_};
}

std::vector<std::string> FlightGearLink::take_notes()
{
    // The list comes back to its empty state, so each note is handed out once.
    return std::exchange(notes_, {});
}

}  // namespace host
