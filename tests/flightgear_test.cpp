// The link with FlightGear, without FlightGear: packets captured from a
// real FlightGear run (tests/fixture/flightgear_packets.txt, one a line)
// sent to the live panel over loopback UDP, bad packets among them, the key
// events' changes coming back to a socket that stands for FlightGear's
// property server, and the protocol file that FlightGear reads, which is
// what the table writes.

#include "host/core/module_loader.h"
#include "host/flightgear/flight_recorder.h"
#include "host/flightgear/properties.h"
#include "host/live/live_panel.h"
#include "host/panel/demonstration.h"
#include "host/panel/panel_picture.h"
#include "tests/files.h"
#include "tests/host_test.h"
#include "tests/project_files.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/write.hpp>
#include <signal.h>

#include <sstream>
#include <thread>
#include <variant>

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

using project_files::source;
using project_files::sample_panel;

// The captured packets, each with its line end as FlightGear sent it.
std::vector<std::string> captured_packets()
{
    std::istringstream text(file_text(source / "tests/fixture/flightgear_packets.txt"));
    std::vector<std::string> packets;
    // std::getline drops the '\n' it stops at, so it is put back; a last line with no line end
    // gets one as well, and any '\r' before the '\n' stays in the packet.
    for (std::string line; std::getline(text, line);) packets.push_back(line + "\n");
    return packets;
}

host::Packet packet_of(const std::string& bytes)
{
    // A refusal becomes a non-fatal test failure that shows the reader's own message, and a
    // default Packet is returned so that the caller goes on.
    std::variant<host::Packet, std::string> read = host::read_packet(bytes);
    if (const std::string* refusal = std::get_if<std::string>(&read)) {
        ADD_FAILURE() << *refusal;
        return {};
    }
    return std::get<host::Packet>(read);
}

// A packet's fields, to change one and put them together again.
std::vector<std::string> fields_of(const std::string& packet)
{
    std::vector<std::string> fields;
    // Only the text before the first '\n' is split; with no '\n', find gives npos and substr takes
    // the whole string. "1,2,3\n" gives {"1", "2", "3"}, and an empty string gives no fields at
    // all.
    std::istringstream text(packet.substr(0, packet.find('\n')));
    for (std::string field; std::getline(text, field, ',');) fields.push_back(field);
    return fields;
}

std::string packet_from(const std::vector<std::string>& fields)
{
    std::string packet;
    // Joins with commas and ends with '\n', so {"1", "2"} becomes "1,2\n", which fields_of splits
    // back into the same two fields.
    for (const std::string& field : fields) packet += (packet.empty() ? "" : ",") + field;
    return packet + "\n";
}

// The pixels where any channel of the two pictures differs by more than 2.
int pixels_apart(const host::Picture& a, const host::Picture& b)
{
    // Only a's width and height are walked, so b must be at least as large as a.
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t one = a.pixel(x, y), other = b.pixel(x, y);
            // The four 8-bit channels of each 32-bit pixel are checked one at a time. 0x00FF0000
            // against 0x00FC0000 differs by 3 in one channel and counts; a difference of 2 does
            // not.
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int(one >> shift & 0xFF) - int(other >> shift & 0xFF)) > 2) {
                    // The break counts a pixel once, however many of its channels differ.
                    ++apart;
                    break;
                }
            }
        }
    }
    return apart;
}

std::size_t field_of(std::string_view property)
{
    const std::vector<std::string_view>& all = host::packet_properties();
    // This is the property's index in the packet's field order. A property missing from the list
    // gives the list's size.
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), property) - all.begin());
}

// Stands for FlightGear: sends packets to the link's port and takes the
// lines that the link sends to its property server.
class FakeFlightGear {
public:
    // Port 0 lets the system choose a free loopback port. property_port reports that port, and the
    // link under test connects to it.
    FakeFlightGear() : server(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {}

    int property_port() const { return server.local_endpoint().port(); }

    void send(const std::string& packet, int port)
    {
        // Each call is one datagram, so each packet arrives whole or not at all.
        output.send_to(asio::buffer(packet), udp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)));
    }

    // The lines that came to the property server, without their line ends;
    // none after a short wait.
    std::vector<std::string> received()
    {
        // The accept does not block: if the link has not connected yet, it fails and received
        // returns nothing. The connection and any half line in text carry over to the next call.
        server.non_blocking(true);
        boost::system::error_code error;
        if (!connection.is_open()) connection = server.accept(error);
        if (!connection.is_open()) return {};
        connection.non_blocking(true);
        // The socket is polled 20 times. Each empty read sleeps 10 ms, so a quiet server costs
        // about 200 ms, while reads that bring bytes go round again at once.
        for (int wait = 0; wait < 20; ++wait) {
            std::array<char, 4096> bytes;
            const std::size_t size = connection.read_some(asio::buffer(bytes), error);
            if (size == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            text.append(bytes.data(), size);
        }
        std::vector<std::string> lines;
        // Lines are split on "\r\n"; a trailing piece with no "\r\n" stays in text for a later
        // call.
        for (std::size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2)) {
            lines.push_back(text.substr(0, end));
        }
        return lines;
    }

private:
    // io is declared first because members are built in declaration order and the three sockets
    // below are built on it.
    asio::io_context io;
    udp::socket output{io, udp::v4()};
    tcp::acceptor server;
    tcp::socket connection{io};
    std::string text;
};

// --- The table and the protocol file -------------------------------------------------

TEST(FlightGearProperties, TheProtocolFileIsWhatTheTableWrites)
{
    const std::filesystem::path file = source / "examples/flightgear/gaugehost.xml";
    // The whole text is compared, so a difference in spacing alone also fails.
    EXPECT_TRUE(file_text(file) == host::protocol_xml())
        << "write it again: build/native/bin/flightgear_protocol > examples/flightgear/gaugehost.xml";
}

// And the user's page says so, token by token.
TEST(FlightGearProperties, EveryTokenIsFedOrSaysWhyNot)
{
    const std::string page = file_text(source / "docs/flightgear.md");
    // insert's second is false for a token already seen, which catches an unfed token listed
    // twice.
    std::set<std::uint32_t> unfed;
    for (const host::UnfedToken& token : host::unfed_tokens()) {
        EXPECT_TRUE(unfed.insert(token.token).second) << token.token;
        EXPECT_EQ(host::row_of_token(token.token), nullptr) << token.token << " is fed and unfed";
        // The page must hold a table row of exactly this shape, such as "| number name | why |",
        // with single spaces around each bar.
        const std::string row = "| " + std::to_string(token.token) + " " +
                                std::string(host::gauge_tokens().at(token.token).name) + " | " + std::string(token.why) + " |";
        EXPECT_NE(page.find(row), std::string::npos) << "docs/flightgear.md lacks: " << row;
    }
    // The page must also state the fed count against the full count, in words such as "N of the M
    // tokens".
    const std::string count = std::to_string(host::fed_tokens().size()) + " of the " +
                              std::to_string(host::gauge_tokens().all().size()) + " tokens";
    EXPECT_NE(page.find(count), std::string::npos) << count;
    for (const host::Token& token : host::gauge_tokens().all()) {
        EXPECT_TRUE(host::row_of_token(token.number) || unfed.count(token.number)) << host::describe(token);
    }
    // With no token left unfed and unlisted, and none both fed and unfed, equal sizes mean no
    // token is counted twice.
    EXPECT_EQ(host::fed_tokens().size() + unfed.size(), host::gauge_tokens().all().size());
}

// --- Reading a packet --------------------------------------------------------------------

struct BadPacket {
    // This becomes the test's name suffix.
    const char* name;
    // Takes the fields by value, so each lambda changes its own copy.
    std::function<std::string(std::vector<std::string>)> made;  // from a captured packet's fields
    // The exact one-line message that read_packet must give.
    std::string refusal;
};

// Field numbers in the messages count from 1, so f[9] is "field 10". "nan" and "-inf" parse but
// are not finite, while "1e999" overflows a double and is refused as not a number. "1e305" is
// finite as read but out of range once converted to its token.
const BadPacket bad_packets[] = {
    {"Empty", [](auto) { return std::string(); }, "1 field, not 59"},
    {"Short", [](auto f) { f.pop_back(); return packet_from(f); }, "58 fields, not 59"},
    {"Long", [](auto f) { f.push_back("1"); return packet_from(f); }, "60 fields, not 59"},
    {"OverLong", [](auto) { return std::string(5000, '1'); }, "a packet of more than 4096 bytes"},
    {"Words", [](auto f) { f[9] = "high"; return packet_from(f); },
     "field 10 (/instrumentation/altimeter/indicated-altitude-ft) is \"high\", not a number"},
    {"EmptyNumber", [](auto f) { f[9] = ""; return packet_from(f); },
     "field 10 (/instrumentation/altimeter/indicated-altitude-ft) is \"\", not a number"},
    {"NotANumber", [](auto f) { f[8] = "nan"; return packet_from(f); },
     "field 9 (/instrumentation/airspeed-indicator/indicated-speed-kt) is nan, not a finite number"},
    {"Infinite", [](auto f) { f[8] = "-inf"; return packet_from(f); },
     "field 9 (/instrumentation/airspeed-indicator/indicated-speed-kt) is -inf, not a finite number"},
    {"BeyondADouble", [](auto f) { f[8] = "1e999"; return packet_from(f); },
     "field 9 (/instrumentation/airspeed-indicator/indicated-speed-kt) is \"1e999\", not a number"},
    {"HugeOnceConverted", [](auto f) { f[field_of("/consumables/fuel/tank[0]/level-norm")] = "1e305"; return packet_from(f); },
     "field 38 (/consumables/fuel/tank[0]/level-norm) is out of range for token 291 (front tank quantity)"},
    {"HexNumber", [](auto f) { f[8] = "0x10"; return packet_from(f); },
     "field 9 (/instrumentation/airspeed-indicator/indicated-speed-kt) is \"0x10\", not a number"},
};

class BadPacketFixture : public ::testing::TestWithParam<BadPacket> {};

TEST_P(BadPacketFixture, IsRefusedInOneLine)
{
    // Each bad packet starts from the first captured packet, so the one change in the table is the
    // only fault.
    const std::string bytes = GetParam().made(fields_of(captured_packets().front()));
    const std::variant<host::Packet, std::string> read = host::read_packet(bytes);
    // ASSERT stops the test here, since std::get would throw if a Packet came back.
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Reader, BadPacketFixture, ::testing::ValuesIn(bad_packets), RowName{});

TEST(FlightGearPacket, ConvertsEachPropertyIntoItsTokensUnitAndSign)
{
    std::vector<std::string> fields = fields_of(captured_packets().front());
    // The expectation for token 80 below is 20.5, so the roll's sign flips in conversion.
    fields[field_of("/instrumentation/attitude-indicator/indicated-roll-deg")] = "-20.5";  // left wing down
    fields[field_of("/instrumentation/vertical-speed-indicator/indicated-speed-fpm")] = "600";
    fields[field_of("/engines/engine[0]/oil-temperature-degf")] = "180";
    fields[field_of("/controls/switches/magnetos")] = "2";  // the left magneto alone
    fields[field_of("/controls/flight/flaps")] = "0.333333";
    fields[field_of("/instrumentation/gps/wp/wp[1]/ID")] = "OSI";
    host::VariableStore variables;
    std::string crlf = packet_from(fields);
    // The '\r' goes just before the final '\n', to show that a CRLF line end is read like a bare
    // '\n'.
    crlf.insert(crlf.size() - 1, "\r");
    host::set_tokens(packet_of(crlf), variables);
    EXPECT_DOUBLE_EQ(variables.number(80), 20.5);
    // 600 ft/min is 600 × 0.3048 / 60 = 3.048 m/s, and ×256 gives 780.288.
    EXPECT_NEAR(variables.number(65), 600 * 0.3048 / 60 * 256, 1e-9);
    // 180 °F is 639.67 on the Rankine scale.
    EXPECT_DOUBLE_EQ(variables.number(561), 180 + 459.67);
    // A magneto setting of 2 gives 1 on token 399 and 0 on token 400.
    EXPECT_EQ(variables.number(399), 1);
    EXPECT_EQ(variables.number(400), 0);
    // A flap fraction of 0.333333 becomes about 16383 / 3 ≈ 5461, within 0.01.
    EXPECT_NEAR(variables.number(329), 16383.0 / 3, 0.01);
    EXPECT_EQ(std::get<std::string>(*variables.value(839)), "OSI");
}

// --- The live panel fed over loopback UDP ------------------------------------------------

class FlightGearLinkFixture : public HostTest {
protected:
    // The hour meter keeps its file in a scratch folder.
    host::Panel panel{host::read_panel_configuration(sample_panel),
                      {.native = backend() == Backend::native, .folder = ::testing::TempDir()}};
    // The members are built in this order: panel, then the live panel on it, then the fake server
    // whose port the constructor needs.
    host::LivePanel live{panel};
    FakeFlightGear flightgear;
    int port = 0;

    FlightGearLinkFixture()
    {
        // UDP port 0 lets the link pick its own port, which is read before the link is moved into
        // live and is not used afterwards.
        host::FlightGearLink link(0, flightgear.property_port());
        port = link.port();
        live.follow(std::move(link));
    }

    void send(const std::string& packet) { flightgear.send(packet, port); }

    // One frame after the packets had time to come.
    void frame(double seconds = 1.0 / 30)
    {
        // 20 ms gives the loopback datagrams time to arrive before the frame reads them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        live.frame(seconds);
    }

    // take_log empties the whole log, so entries of other kinds are dropped too. A call with its
    // result ignored just clears the log.
    std::vector<std::string> log_of(const std::string& kind)
    {
        std::vector<std::string> lines;
        for (const host::LogEntry& entry : live.take_log()) {
            if (entry.kind == kind) lines.push_back(entry.text);
        }
        return lines;
    }
};

using FlightGearLink = OnBoth<FlightGearLinkFixture>;
ON_BOTH_BACKENDS(FlightGearLink);

TEST_P(FlightGearLink, TheCapturedStreamSetsTheTokensAndDrawsWhatTheyShow)
{
    const std::vector<std::string> packets = captured_packets();
    ASSERT_GE(packets.size(), 100u);
    EXPECT_EQ(live.link_status().state, host::LinkState::waiting);
    frame();
    // The frame at the panel's own values is kept to compare against later.
    const host::Picture at_defaults = live.picture(0)->scaled_to_width(live.picture(0)->width());  // a copy
    for (const std::string& packet : packets) send(packet);
    frame();

    const host::LinkStatus status = live.link_status();
    EXPECT_EQ(status.state, host::LinkState::live);
    // Every packet is counted, though only the latest one's values show.
    EXPECT_EQ(status.packets, packets.size());
    EXPECT_EQ(status.skipped, 0u);
    // The latest packet's values, every fed token; the others keep the panel's.
    host::VariableStore expected;
    // The demonstration state first, then the latest packet, so unfed tokens hold the same values
    // the panel keeps.
    host::set_demo_flight_state(expected);
    host::set_tokens(packet_of(packets.back()), expected);
    for (const host::Token& token : host::gauge_tokens().all()) {
        ASSERT_TRUE(expected.value(token.number));
        EXPECT_EQ(*panel.host().variables().value(token.number), *expected.value(token.number)) << host::describe(token);
    }

    // The main window, as the page gets it, is the panel's picture at those
    // values (but for edges that pieces redrawn one by one blend anew), and
    // far from the picture at the panel's own values.
    const host::Picture whole = host::draw_window(panel, panel.windows()[0]);
    const int pixels = whole.width() * whole.height();
    // With 800 × 600 = 480000 pixels, fewer than 2400 may differ from a fresh full drawing, and
    // more than 9600 must differ from the picture at defaults.
    EXPECT_LT(pixels_apart(*live.picture(0), whole), pixels / 200);
    EXPECT_GT(pixels_apart(at_defaults, whole), pixels / 50);
    EXPECT_EQ(log_of("flightgear"), std::vector<std::string>{"FlightGear's packets come in on UDP port " + std::to_string(port)});
}

TEST_P(FlightGearLink, BadPacketsAreCountedSkippedAndNotedAtMostOnceASecond)
{
    const std::vector<std::string> packets = captured_packets();
    // One good packet and a frame first, so its note comes before the skips below.
    send(packets[10]);
    frame();
    std::vector<std::string> last_good = fields_of(packets[11]);
    send(packets[11]);
    // These four are all skipped: 3 fields, too many bytes, a time earlier than packets[11], and
    // an rpm of inf.
    send("1,2,3\n");
    send(std::string(9000, 'x'));
    send(packets[5]);  // earlier than the one before: out of order
    std::vector<std::string> not_finite = fields_of(packets[12]);
    not_finite[field_of("/engines/engine[0]/rpm")] = "inf";
    send(packet_from(not_finite));
    frame(0.2);
    EXPECT_EQ(live.link_status().packets, 2u);
    EXPECT_EQ(live.link_status().skipped, 4u);
    // Token 390 keeps packets[11]'s rpm, because the packet with inf changed nothing.
    EXPECT_DOUBLE_EQ(panel.host().variables().number(390), std::stod(last_good[field_of("/engines/engine[0]/rpm")]));
    const std::vector<std::string> notes = log_of("flightgear");
    ASSERT_EQ(notes.size(), 2u);  // the first packet's, and one note for four skipped
    // The note is made at the first skip, with 1 in all; the other three in the same second wait.
    EXPECT_EQ(notes[1], "skipped 3 fields, not 59; 1 skipped in all");

    send("garbage\n");
    // The frame moves a full second on, so the held three show in this note, making 5 in all.
    frame(1.0);  // a second on: noted again, with the ones between
    EXPECT_EQ(log_of("flightgear"), std::vector<std::string>{
        "skipped 1 field, not 59 (and 3 more since the last note); 5 skipped in all"});
}

TEST_P(FlightGearLink, SaysWhenFlightGearFallsSilentAndTakesItBackAfterARestart)
{
    const std::vector<std::string> packets = captured_packets();
    send(packets[50]);
    frame();
    // The expected note reads 2.1 s, so silent_after here is 2.
    frame(host::FlightGearLink::silent_after + 0.1);
    EXPECT_EQ(live.link_status().state, host::LinkState::silent);
    EXPECT_EQ(log_of("flightgear").back(), "FlightGear is silent: no packet for 2.1 s");

    // packets[0] is earlier than packets[50]. After a silence it is taken as a new run, not
    // skipped as out of order, unlike packets[5] in the test above.
    send(packets[0]);  // its clock starts again
    frame();
    EXPECT_EQ(live.link_status().state, host::LinkState::live);
    EXPECT_EQ(live.link_status().skipped, 0u);
    EXPECT_EQ(log_of("flightgear").back(), "FlightGear's packets come again");
}

// The avionics switch: a click toggles it here, goes to FlightGear's
// property server, and holds against the packets sent before FlightGear
// took it.
TEST_P(FlightGearLink, AClickGoesBackAsAPropertyChangeAndHoldsUntilAPacketShowsIt)
{
    std::vector<std::string> fields = fields_of(captured_packets()[20]);
    const std::size_t avionics = field_of("/controls/switches/master-avionics");
    fields[avionics] = "1";
    send(packet_from(fields));
    frame();
    ASSERT_EQ(panel.host().variables().number(740), 1);
    // Clears the "come in" note so that only the click's note is checked below.
    log_of("flightgear");

    panel.host().services().trigger_key_event(66293, 0);  // as the switch's mouse area sends it
    frame();
    // Before the set line, the link sends "data" on the new connection.
    EXPECT_EQ(flightgear.received(), (std::vector<std::string>{"data", "set /controls/switches/master-avionics 0"}));
    EXPECT_EQ(log_of("flightgear"), std::vector<std::string>{
        "key event 66293 (avionics master switch) sent to FlightGear: /controls/switches/master-avionics = 0"});

    send(packet_from(fields));  // sent before FlightGear took the change
    frame();
    // The stale packet still shows 1, but the clicked 0 holds.
    EXPECT_EQ(panel.host().variables().number(740), 0);
    fields[avionics] = "0";
    // A packet showing 0 ends the hold, so the later 1 is taken as FlightGear's own.
    send(packet_from(fields));
    frame();
    fields[avionics] = "1";  // FlightGear's own switch, later
    send(packet_from(fields));
    frame();
    EXPECT_EQ(panel.host().variables().number(740), 1);
}

// Each kind of control once: the line it sends, from the packet's state.
struct ControlCase {
    const char* name;
    std::uint32_t event;
    std::uint32_t value;
    std::string line;
};

// Each expected line follows from the packet state set in the test: magnetos 3 go to 2, flaps 0
// move to one third, heading bug 100 goes to 101, 1013 hPa goes to 1014, and slaved-to-gps goes
// from 0 to 1. ThrottleLever is the only case with a value, 8192, which gives 0.5.
const ControlCase controls[] = {
    {"MagnetosAsOneSwitch", 65634, 0, "set /controls/switches/magnetos 2"},  // from both toward off
    {"FlapsANotch", 65758, 0, "set /controls/flight/flaps 0.333333333"},
    {"ThrottleLever", 65697, 8192, "set /controls/engines/engine[0]/throttle 0.5"},
    {"WheelsDown", 66080, 0, "set /controls/gear/gear-down 1"},
    {"HeadingBugKnob", 65879, 0, "set /instrumentation/heading-indicator/heading-bug-deg 101"},
    {"PressureSettingKnob", 65883, 0, "set /instrumentation/altimeter/setting-hpa 1014"},
    {"NavigationSource", 66375, 0, "set /instrumentation/nav[0]/slaved-to-gps 1"},
};

// This joins the link fixture with its own parameter type, so both ControlCase and the backend
// apply.
class ControlFixture : public FlightGearLinkFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlFixture, GoesBackAsItsProperty)
{
    // Starts from the first captured packet, with the fields the cases read set to known values.
    std::vector<std::string> fields = fields_of(captured_packets()[0]);
    fields[field_of("/controls/switches/magnetos")] = "3";
    fields[field_of("/controls/flight/flaps")] = "0";
    fields[field_of("/instrumentation/heading-indicator/heading-bug-deg")] = "100";
    fields[field_of("/instrumentation/altimeter/setting-hpa")] = "1013";
    fields[field_of("/instrumentation/nav[0]/slaved-to-gps")] = "0";
    send(packet_from(fields));
    frame();
    panel.host().services().trigger_key_event(GetParam().event, GetParam().value);
    frame();
    EXPECT_EQ(flightgear.received(), (std::vector<std::string>{"data", GetParam().line}));
}

INSTANTIATE_ON_BOTH_BACKENDS(ControlFixture, ::testing::ValuesIn(controls));

TEST_P(FlightGearLink, EventsWithoutAPropertyOrBeforeAnyPacketStayHere)
{
    // No packet has come yet, so this event is noted and not sent.
    panel.host().services().trigger_key_event(66293, 0);
    frame();
    // The packet is sent but not read until the frame below.
    send(captured_packets()[0]);
    panel.host().services().trigger_key_event(66318, 0);  // the miniature aircraft up
    frame();
    EXPECT_TRUE(flightgear.received().empty());
    const std::vector<std::string> notes = log_of("flightgear");
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "key event 66293 (avionics master switch) not sent: nothing heard from FlightGear yet");
    EXPECT_EQ(notes[1], "key event 66318 (miniature aircraft up) stays here: FlightGear has no property for it");
    // Token 612 changes on the panel even though nothing goes to FlightGear.
    EXPECT_EQ(panel.host().variables().number(612), 5);  // changed here all the same
}

TEST_P(FlightGearLink, APropertyServerThatIsNotThereIsNotedAndTheClickStays)
{
    // Port 1 as the property server, so connecting to it is expected to fail; the UDP port is read
    // before the move.
    host::FlightGearLink link(0, 1);  // nothing listens on port 1
    const int nowhere = link.port();
    live.follow(std::move(link));
    flightgear.send(captured_packets()[0], nowhere);
    frame();
    panel.host().services().trigger_key_event(66293, 0);
    frame();
    const std::vector<std::string> notes = log_of("flightgear");
    ASSERT_FALSE(notes.empty());
    // rfind(prefix, 0) == 0 is a starts-with test, since the rest of the note is the system's
    // error text.
    EXPECT_EQ(notes.back().rfind("could not reach FlightGear's property server on 127.0.0.1 port 1: ", 0), 0u)
        << notes.back();
}

// --- Recording ----------------------------------------------------------------------------

TEST(FlightGearRecorder, WritesARecordingThatPlaysTheCapturedValues)
{
    const std::vector<std::string> packets = captured_packets();
    host::VariableStore variables;
    host::set_demo_flight_state(variables);
    std::ostringstream text;
    host::FlightRecorder recorder(text, variables);
    for (const std::string& bytes : packets) {
        host::set_tokens(packet_of(bytes), variables);
        // Tokens are set before each write, so the recorder sees the values the packet produced.
        recorder.write(packet_of(bytes), variables);
    }
    const host::Flight flight = host::Flight::parse(text.str(), "recorded.csv");
    EXPECT_EQ(flight.rows(), packets.size());
    EXPECT_EQ(flight.tokens().size(), host::gauge_tokens().all().size());
    // The duration is the last packet's time minus the first's.
    EXPECT_NEAR(flight.duration(), packet_of(packets.back()).time - packet_of(packets.front()).time, 1e-3);

    host::VariableStore played;
    flight.set_values(played, flight.duration());
    for (const host::Token* token : flight.tokens()) {
        const host::HostValue& recorded = *variables.value(token->number);
        const host::HostValue* value = played.value(token->number);
        // Played at its end, the flight must give each token the last values recorded.
        if (!value) {  // an empty text is an empty cell, which holds no sample: it reads empty all the same
            EXPECT_EQ(recorded, host::HostValue(std::string())) << host::describe(*token);
        } else if (const double* number = std::get_if<double>(value)) {
            // The tolerance is relative above 1: 1e-6 times the value, or 1e-6 when the value is
            // smaller.
            EXPECT_NEAR(*number, variables.number(token->number), 1e-6 * std::max(1.0, std::abs(*number)))
                << host::describe(*token);
        } else {
            EXPECT_EQ(*value, recorded) << host::describe(*token);
        }
    }
}

}  // namespace

namespace {

// --- The example flight --------------------------------------------------------------------

class ExampleFlightFixture : public HostTest {
protected:
    host::Panel panel{host::read_panel_configuration(sample_panel),
                      {.native = backend() == Backend::native, .folder = ::testing::TempDir()}};
};
using ExampleFlight = OnBoth<ExampleFlightFixture>;
ON_BOTH_BACKENDS(ExampleFlight);

// The c172p flight recorded from FlightGear reads, plays to its end, and
// holds the avionics switch that a click turned off during it.
TEST_P(ExampleFlight, ReadsAndPlaysToItsEnd)
{
    const host::Flight flight = host::Flight::read_file(source / "examples/flights/c172p.csv");
    EXPECT_GT(flight.duration(), 180);
    EXPECT_EQ(flight.tokens().size(), host::gauge_tokens().all().size());
    host::LivePanel played(panel);
    played.play(flight);
    // Token 740 starts at 1 and is 0 at the end, because of the click during the flight.
    EXPECT_EQ(panel.host().variables().number(740), 1);
    while (played.playing()) played.frame(10);
    EXPECT_DOUBLE_EQ(played.flight_time(), flight.duration());
    EXPECT_EQ(panel.host().variables().number(740), 0);
    host::VariableStore last;
    flight.set_values(last, flight.duration());
    // Token 61 after playing must match the flight's last row.
    EXPECT_EQ(panel.host().variables().number(61), last.number(61));
}

// --- The command line ----------------------------------------------------------------------

// gaugehost run in the background with its output read line by line.
class Running {
public:
    explicit Running(const std::string& arguments)
    {
        // gaugehost is looked for in the parent folder of the path module_beside_program gives.
        const std::filesystem::path program =
            std::filesystem::path(host::module_beside_program("gaugehost")).parent_path() / "gaugehost";
        // The shell prints its own pid, and exec then replaces the shell with gaugehost under that
        // pid, so kill reaches gaugehost. 2>&1 lets stderr lines be read as well.
        pipe = popen(("echo $$; exec " + program.string() + " " + arguments + " 2>&1").c_str(), "r");
        pid = std::stoi(line());
    }
    ~Running()
    {
        if (pipe) pclose(pipe);
    }

    // The next line; empty at the end.
    std::string line()
    {
        char text[4096];
        // fgets keeps the '\n' and stops at 4095 characters, so a longer line comes back in
        // pieces; a null pipe or end of output gives "".
        return pipe && std::fgets(text, sizeof text, pipe) ? text : "";
    }

    int pid;

private:
    FILE* pipe;
};

// A UDP port that nothing listens on, as far as one can know.
int free_port()
{
    asio::io_context io;
    udp::socket socket(io, udp::endpoint(asio::ip::address_v4::loopback(), 0));
    // The socket closes on return, freeing the port for gaugehost to bind.
    return socket.local_endpoint().port();
}

TEST(FlightGearCommandLine, RecordWritesEveryPacketUntilItIsStopped)
{
    const std::filesystem::path output = std::filesystem::path(::testing::TempDir()) / "recorded.csv";
    const int port = free_port();
    Running record("record --flightgear " + std::to_string(port) + " --output " + output.string());
    // The first line must come before any packet is sent, which also shows the program is ready.
    EXPECT_EQ(record.line(), "gaugehost: recording FlightGear's packets from UDP port " + std::to_string(port) + " into " +
                                 output.string() + " until Ctrl-C\n");
    FakeFlightGear flightgear;
    const std::vector<std::string> packets = captured_packets();
    for (const std::string& packet : packets) flightgear.send(packet, port);
    // One bad packet of 2 fields after the 150 captured ones.
    flightgear.send("1,2\n", port);
    // 500 ms lets the datagrams arrive before SIGTERM.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(record.pid, SIGTERM);
    std::string said;
    // Reads to end of output, which comes once gaugehost exits after SIGTERM.
    for (std::string line; !(line = record.line()).empty();) said += line;
    EXPECT_NE(said.find("gaugehost: skipped 2 fields, not 59; 1 skipped in all\n"), std::string::npos) << said;
    // The summary counts the 150 rows and the 1 skipped packet.
    EXPECT_NE(said.find(output.string() + ": 150 rows, 40.6 s of flight; 1 packets skipped\n"), std::string::npos) << said;
    EXPECT_EQ(host::Flight::read_file(output).rows(), packets.size());
}

TEST(FlightGearCommandLine, PanelDrawsFlightGearsStateOnceAPacketComes)
{
    const std::filesystem::path output = std::filesystem::path(::testing::TempDir()) / "flightgear-panel";
    std::filesystem::remove_all(output);  // the picture of an earlier run would stop the packets at once
    const int port = free_port();
    Running panel("panel " + sample_panel.string() + " --flightgear " + std::to_string(port) + " --output " + output.string() +
                  " --folder " + ::testing::TempDir());
    FakeFlightGear flightgear;
    std::thread sender([&] {
        // Resends the latest packet every 100 ms, up to 300 times, until the picture appears.
        for (int time = 0; time < 300 && !std::filesystem::exists(output / "Main panel.png"); ++time) {
            flightgear.send(captured_packets().back(), port);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::string said;
    // Reads until gaugehost ends its output, then joins the sender, which stops once the picture
    // exists.
    for (std::string line; !(line = panel.line()).empty();) said += line;
    sender.join();
    EXPECT_NE(said.find((output / "Main panel.png").string()), std::string::npos) << said;
}

}  // namespace
