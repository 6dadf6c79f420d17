// The panel server. With no socket, a table of requests as pages, programs
// and strangers send them, each answered as it should be: refused in one
// line with a 4xx, never a 5xx. Over sockets: hundreds of viewers held with
// clicks still answered, a viewer that stops reading, strangers refused,
// the access key beyond 127.0.0.1, and gaugehost serve ending at SIGTERM
// whatever is open.

#include "host/live/live_panel.h"
#include "host/panel/panel.h"
#include "host/server/panel_requests.h"
#include "host/server/panel_server.h"
#include "host/server/panel_views.h"
#include "tests/host_test.h"
#include "tests/project_files.h"

#include <nlohmann/json.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

using project_files::sample_panel;
// Folder the page files are served from; both the table's PanelRequests and the socket fixture's
// server options get it, so the "Page" and "ClickClip" rows find their files.
const std::filesystem::path page_folder = project_files::source / "host" / "server" / "web";
// The avionics switch of the sample panel's main window, and its key event.
const std::string avionics_click = R"({"window": 0, "x": 280, "y": 485, "action": "click"})";
// Text that the viewers in HoldsHundredsOfViewersAndStillAnswersEveryRequest look for, wrapped as
// "text":"…", in each push message after the avionics click.
const std::string avionics_event = "66293";

// The hour meter keeps its file in the simulator's folder: a scratch one.
std::filesystem::path scratch_folder()
{
    // The folder under googletest's temporary directory is shared by every fixture and child
    // process in the run; create_directories does nothing when it already exists.
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "panel-server";
    std::filesystem::create_directories(folder);
    return folder;
}

// Polls the condition every 20 ms and returns true as soon as it holds, false once a check fails
// after the limit has passed. The condition is always checked at least once, so a limit of 60 s
// allows roughly 3000 checks.
bool eventually(std::chrono::seconds limit, const std::function<bool()>& condition)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The headers that tell who asks; null: none.
struct Headers {
    const char* host = "127.0.0.1:8080";
    const char* origin = nullptr;
    const char* type = "application/json";  // but on a GET
    const char* cookie = nullptr;
};

// One case of the table: the request to build and the status it must get. The name is shown
// through SCOPED_TRACE when the row fails.
struct Row {
    const char* name;
    http::verb method;
    std::string target;
    std::string body;
    unsigned status;
    Headers headers = {};
};

// Builds an HTTP/1.1 request (the 11). Any method but GET gets the Content-Type, DELETE included.
// prepare_payload sets Content-Length from the body, so an empty body still goes out with a length
// of 0.
host::HttpRequest request_of(const Row& row)
{
    host::HttpRequest request(row.method, row.target, 11);
    if (row.headers.host) request.set(http::field::host, row.headers.host);
    if (row.headers.origin) request.set(http::field::origin, row.headers.origin);
    if (row.headers.cookie) request.set(http::field::cookie, row.headers.cookie);
    if (row.method != http::verb::get && row.headers.type) request.set(http::field::content_type, row.headers.type);
    request.body() = row.body;
    request.prepare_payload();
    return request;
}

// Rows run in order against one panel, so a row that changes the panel, such as Click, leaves that
// change for the rows after it. The statuses follow one scheme: 403 for a foreign Host, a foreign
// Origin or a POST that is not JSON; 400 for a target or body that cannot be read; 404 for a
// window, point or flight that is not there; 405 for a known path asked with the wrong method.
const Row requests[] = {
    // Who may ask.
    {"ForeignHost", http::verb::get, "/state", "", 403, {.host = "elsewhere.example"}},
    {"ForeignHostOnOurPort", http::verb::get, "/state", "", 403, {.host = "elsewhere.example:8080"}},
    {"OurAddressOnAnotherPort", http::verb::get, "/state", "", 403, {.host = "127.0.0.1:9090"}},
    {"NoHost", http::verb::get, "/state", "", 403, {.host = nullptr}},
    {"LocalhostByName", http::verb::get, "/state", "", 200, {.host = "LocalHost:8080"}},
    {"LoopbackSix", http::verb::get, "/", "", 200, {.host = "[::1]:8080"}},
    {"CrossOriginTextClick", http::verb::post, "/mouse", avionics_click, 403, {.origin = "http://elsewhere.example",
     .type = "text/plain"}},
    {"CrossOriginJsonClick", http::verb::post, "/mouse", avionics_click, 403, {.origin = "http://elsewhere.example"}},
    {"CrossOriginRead", http::verb::get, "/state", "", 403, {.origin = "http://elsewhere.example"}},
    {"OriginOfAnotherPort", http::verb::post, "/mouse", avionics_click, 403, {.origin = "http://127.0.0.1:9090"}},
    {"SandboxedOrigin", http::verb::post, "/mouse", avionics_click, 403, {.origin = "null"}},
    {"TextClick", http::verb::post, "/mouse", avionics_click, 403, {.type = "text/plain"}},
    {"FormClick", http::verb::post, "/mouse", avionics_click, 403, {.type = "application/x-www-form-urlencoded"}},
    {"ClickWithoutType", http::verb::post, "/mouse", avionics_click, 403, {.type = nullptr}},
    {"OwnPageClick", http::verb::post, "/mouse", avionics_click, 200, {.origin = "http://127.0.0.1:8080",
     .type = "application/json; charset=utf-8"}},
    // The URL.
    {"HoverAtAGauge", http::verb::get, "/hover?window=0&x=280&y=485", "", 200},
    {"HoverWindowBeyond64Bits", http::verb::get, "/hover?window=99999999999999999999&x=1&y=1", "", 400},
    {"HoverWindowBeyond32Bits", http::verb::get, "/hover?window=4294967296&x=1&y=1", "", 400},
    {"HoverUnknownWindow", http::verb::get, "/hover?window=9&x=1&y=1", "", 404},
    {"HoverNegativeWindow", http::verb::get, "/hover?window=-1&x=1&y=1", "", 400},
    {"HoverFractionalWindow", http::verb::get, "/hover?window=0.5&x=1&y=1", "", 400},
    {"HoverOverflowingX", http::verb::get, "/hover?window=0&x=1e400&y=1", "", 400},
    {"HoverNanX", http::verb::get, "/hover?window=0&x=nan&y=1", "", 400},
    {"HoverInfiniteY", http::verb::get, "/hover?window=0&x=1&y=-inf", "", 400},
    {"HoverEmptyX", http::verb::get, "/hover?window=0&x=&y=1", "", 400},
    {"HoverWithoutY", http::verb::get, "/hover?window=0&x=1", "", 400},
    {"HoverNul", http::verb::get, "/hover?window=0&x=1%00&y=1", "", 400},
    {"HoverBadEscape", http::verb::get, "/hover?window=0&x=%G1&y=1", "", 400},
    {"HoverWindowTwice", http::verb::get, "/hover?window=0&window=1&x=1&y=1", "", 400},
    {"HoverVeryLongX", http::verb::get, "/hover?window=0&y=1&x=" + std::string(5000, '7'), "", 400},
    {"HoverNegativePoint", http::verb::get, "/hover?window=0&x=-5&y=-5", "", 200},
    // The body.
    {"Click", http::verb::post, "/mouse", avionics_click, 200},
    {"UnknownWindow", http::verb::post, "/mouse", R"({"window": 9, "x": 10, "y": 10, "action": "click"})", 404},
    {"PointOutsideTheWindow", http::verb::post, "/mouse", R"({"window": 0, "x": 1540, "y": 10, "action": "click"})", 404},
    {"NegativePoint", http::verb::post, "/mouse", R"({"window": 0, "x": -1, "y": 10, "action": "click"})", 404},
    {"HugePoint", http::verb::post, "/mouse", R"({"window": 0, "x": 1e300, "y": 10, "action": "click"})", 404},
    {"OverflowingPoint", http::verb::post, "/mouse", R"({"window": 0, "x": 1e400, "y": 10, "action": "click"})", 400},
    {"PointThatIsNoNumber", http::verb::post, "/mouse", R"({"window": 0, "x": "left", "y": 10, "action": "click"})", 400},
    {"PointMissing", http::verb::post, "/mouse", R"({"window": 0, "x": 10, "action": "click"})", 400},
    {"NegativeWindow", http::verb::post, "/mouse", R"({"window": -1, "x": 10, "y": 10, "action": "click"})", 400},
    {"FractionalWindow", http::verb::post, "/mouse", R"({"window": 0.5, "x": 10, "y": 10, "action": "click"})", 400},
    {"WindowBeyond64Bits", http::verb::post, "/mouse",
     R"({"window": 99999999999999999999, "x": 10, "y": 10, "action": "click"})", 400},
    {"UnknownMouseAction", http::verb::post, "/mouse", R"({"window": 0, "x": 10, "y": 10, "action": "kick"})", 400},
    {"ActionWithNul", http::verb::post, "/mouse", R"({"window": 0, "x": 10, "y": 10, "action": "cli\u0000ck"})", 400},
    {"NoNotches", http::verb::post, "/mouse", R"({"window": 0, "x": 10, "y": 10, "action": "wheel", "notches": 0})", 400},
    {"TooManyNotches", http::verb::post, "/mouse", R"({"window": 0, "x": 10, "y": 10, "action": "wheel", "notches": 21})",
     400},
    {"UnknownWindowToOpen", http::verb::post, "/show", R"({"window": 99, "shown": true})", 404},
    {"ShownThatIsNoFlag", http::verb::post, "/show", R"({"window": 1, "shown": "yes"})", 400},
    {"EmptyBody", http::verb::post, "/token", "", 400},
    {"MalformedBody", http::verb::post, "/token", R"({"token": 61, "value": )", 400},
    {"BodyThatIsNoObject", http::verb::post, "/token", "[61, \"120\"]", 400},
    {"DeeplyNestedBody", http::verb::post, "/token", std::string(60000, '['), 400},
    {"NaNInTheBody", http::verb::post, "/token", R"({"token": NaN, "value": "1"})", 400},
    {"TokenValue", http::verb::post, "/token", R"({"token": 61, "value": "120"})", 200},
    {"TokenValueThatIsNoNumber", http::verb::post, "/token", R"({"token": 61, "value": "fast"})", 400},
    {"TokenValueThatIsNoText", http::verb::post, "/token", R"({"token": 61, "value": 120})", 400},
    {"EmptyTokenValue", http::verb::post, "/token", R"({"token": 61, "value": ""})", 400},
    {"TokenNoGaugeReads", http::verb::post, "/token", R"({"token": 4000, "value": "5"})", 400},
    {"TokenZero", http::verb::post, "/token", R"({"token": 0, "value": "5"})", 400},
    {"TokenBeyond32Bits", http::verb::post, "/token", R"({"token": 4294967296, "value": "5"})", 400},
    {"FlightWithoutOne", http::verb::post, "/flight", R"({"action": "play"})", 404},
    {"UnknownFlightAction", http::verb::post, "/flight", R"({"action": "fly"})", 400},
    {"SeekToNoTime", http::verb::post, "/flight", R"({"action": "seek", "time": "soon"})", 400},
    // The page and the methods.
    {"Page", http::verb::get, "/", "", 200},
    {"ClickClip", http::verb::get, "/click.wav", "", 200},
    {"NoSuchPage", http::verb::get, "/admin", "", 404},
    {"PushChannelWithoutWebSocket", http::verb::get, "/events", "", 400},
    {"ReadingAClick", http::verb::get, "/mouse", "", 405},
    {"PostingToThePage", http::verb::post, "/", "{}", 405},
    {"DeletingTheState", http::verb::delete_, "/state", "", 405},
};

// The same panel answers every row of a table in turn, as its own thread
// would.
class PanelRequestsFixture : public HostTest, public ::testing::WithParamInterface<NoRow> {
protected:
    // Besides the status, every refusal must be a JSON object whose "error" is one line of at most
    // 200 characters. Parsing with exceptions off turns text that is not JSON into a discarded
    // value, so the ASSERT fails instead of throwing. Being an ASSERT in a void helper, it only
    // leaves this row, and the loop goes on with the next.
    void expect_answers(const Row& row, const host::PanelRequests& requests)
    {
        SCOPED_TRACE(row.name);
        const host::HttpResponse response = requests.answer(request_of(row));
        EXPECT_EQ(response.result_int(), row.status) << response.body();
        if (row.status != 200) {
            const nlohmann::json refusal = nlohmann::json::parse(response.body(), nullptr, false);
            ASSERT_TRUE(refusal.is_object() && refusal.contains("error")) << response.body();
            // Converting to std::string throws, and so fails the test, when "error" is not a
            // string.
            const std::string line = refusal["error"];
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            EXPECT_LE(line.size(), 200u) << line;
        }
    }

    // The panel is declared before the live panel that is built on it, so it is constructed first
    // and destroyed last.
    host::Panel panel{host::read_panel_configuration(sample_panel),
                      {.native = backend() == Backend::native, .folder = scratch_folder()}};
    host::LivePanel live{panel};
};

using PanelRequestTable = PanelRequestsFixture;
ON_BOTH_BACKENDS(PanelRequestTable);

TEST_P(PanelRequestTable, AnswersEachRequestAsItShould)
{
    const host::PanelRequests requests(live, {.address = "127.0.0.1", .port = 8080}, page_folder);
    for (const Row& row : ::requests) expect_answers(row, requests);
}

TEST_P(PanelRequestTable, WantsTheAccessKeyWhenItHasOne)
{
    const host::PanelRequests requests(live, {.address = "127.0.0.2", .port = 8080, .key = "k3y"}, page_folder);
    const Row keyed[] = {
        {"NoKey", http::verb::get, "/", "", 401, {.host = "127.0.0.2:8080"}},
        {"WrongKey", http::verb::get, "/?key=k3x", "", 401, {.host = "127.0.0.2:8080"}},
        {"LongerKey", http::verb::get, "/?key=k3yy", "", 401, {.host = "127.0.0.2:8080"}},
        {"KeyInTheUrl", http::verb::get, "/?key=k3y", "", 200, {.host = "127.0.0.2:8080"}},
        {"KeyInTheCookie", http::verb::get, "/state", "", 200, {.host = "127.0.0.2:8080",
         .cookie = "theme=dark; gaugehost-key-8080=k3y"}},
        {"CookieOfAnotherPort", http::verb::get, "/state", "", 401, {.host = "127.0.0.2:8080",
         .cookie = "gaugehost-key-9090=k3y"}},
        {"KeyFromAForeignHost", http::verb::get, "/?key=k3y", "", 403, {.host = "elsewhere.example:8080"}},
        {"KeyedClick", http::verb::post, "/mouse?key=k3y", avionics_click, 200, {.host = "127.0.0.2:8080"}},
    };
    for (const Row& row : keyed) expect_answers(row, requests);

    // keyed[3] is KeyInTheUrl: answering it again must hand out the cookie, restricted to this
    // site and hidden from scripts, that later requests can use instead of the URL.
    const host::HttpResponse page = requests.answer(request_of(keyed[3]));
    EXPECT_EQ(page[http::field::set_cookie], "gaugehost-key-8080=k3y; Path=/; HttpOnly; SameSite=Strict");
}

// A viewer that came while a window was hidden has nothing of it to build on:
// when the window opens, its first pictures are the whole window.
using PushChannel = PanelRequestsFixture;
ON_BOTH_BACKENDS(PushChannel);

TEST_P(PushChannel, SendsAWindowThatOpensWhole)
{
    // The first whole message is taken while window 1 is still hidden, as for a viewer that has
    // just connected. Showing the window afterwards must make the next frame message carry a line
    // whose box covers all of window 1, from 0,0 to 600,200.
    host::whole_message(live);
    live.show(1, true);
    const host::PushMessage opened = host::frame_message(live, 0, false);
    const auto whole = [](const host::PushLine& line) { return line.window == 1u && line.box == frame::Box{0, 0, 600, 200}; };
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), whole));
}

// Over sockets.

// One request on a connection of its own; none when no answer came within 10 s.
std::optional<host::HttpResponse> exchange(const std::string& address, int port, host::HttpRequest request)
{
    // Everything runs on a local io_context until io.run() returns, so the handlers' by-reference
    // captures never outlive the locals. Connect, write and read are chained, and a failure at any
    // stage just returns, leaving the optional empty. The 10 s expiry on the tcp_stream applies to
    // each of these operations.
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(10));
    beast::flat_buffer buffer;
    host::HttpResponse response;
    std::optional<host::HttpResponse> answer;
    stream.async_connect(tcp::endpoint(asio::ip::make_address(address), static_cast<unsigned short>(port)),
                         [&](beast::error_code error) {
                             if (error) return;
                             http::async_write(stream, request, [&](beast::error_code error, std::size_t) {
                                 if (error) return;
                                 http::async_read(stream, buffer, response, [&](beast::error_code error, std::size_t) {
                                     if (!error) answer = std::move(response);
                                 });
                             });
                         });
    io.run();
    return answer;
}

// The answer's status; 0 when there was none.
unsigned status_of(const std::optional<host::HttpResponse>& response)
{
    // Zero cannot be an HTTP status, so "no answer" shows up plainly in EXPECT_EQ messages.
    return response ? response->result_int() : 0;
}

// Viewers of the push channel, read on a thread of their own: each notes
// its first whole pictures, the pictures it got and whether a text came.
class Viewers {
public:
    // Every Viewer is created before any connection starts, and each is held through a unique_ptr,
    // so the references that the handlers capture stay valid. The work guard keeps io_.run() from
    // returning while all connections are down, and the reading thread starts last, once every
    // connect is queued.
    Viewers(const std::string& address, int port, int count, std::string watched, std::string cookie = {})
        : watched_(std::move(watched)), work_(asio::make_work_guard(io_))
    {
        for (int index = 0; index < count; ++index) viewers_.push_back(std::make_unique<Viewer>(io_));
        const tcp::endpoint server(asio::ip::make_address(address), static_cast<unsigned short>(port));
        for (const std::unique_ptr<Viewer>& viewer : viewers_) open(*viewer, server, cookie);
        reading_ = std::thread([this] { io_.run(); });
    }
    // stop() makes run() return despite the work guard and the pending reads. The join comes
    // before the members, the sockets among them, are destroyed.
    ~Viewers()
    {
        io_.stop();
        reading_.join();
    }

    // These counts read atomics on the test's thread while the reading thread sets them, so they
    // may be polled through eventually().
    int started() const { return count([](const Viewer& viewer) { return viewer.started.load(); }); }
    int saw_watched() const { return count([](const Viewer& viewer) { return viewer.saw_watched.load(); }); }
    int pictures(int viewer) const { return viewers_[viewer]->pictures; }

private:
    // The flags and the count are atomic because the reading thread writes them and the test's
    // thread reads them.
    struct Viewer {
        explicit Viewer(asio::io_context& io) : socket(io) {}
        websocket::stream<beast::tcp_stream> socket;
        beast::flat_buffer incoming;
        std::atomic<bool> started = false;
        std::atomic<bool> saw_watched = false;
        std::atomic<int> pictures = 0;
    };

    void open(Viewer& viewer, const tcp::endpoint& server, const std::string& cookie)
    {
        const std::string host = server.address().to_string() + ":" + std::to_string(server.port());
        viewer.socket.set_option(websocket::stream_base::decorator([cookie](websocket::request_type& request) {
            if (!cookie.empty()) request.set(http::field::cookie, cookie);
        }));
        beast::get_lowest_layer(viewer.socket).async_connect(server, [this, &viewer, host](beast::error_code error) {
            if (error) return;
            viewer.socket.async_handshake(host, "/events", [this, &viewer](beast::error_code error) {
                if (!error) read(viewer);
            });
        });
    }

    // Each read yields one whole message. It is matched by substring and the buffer is cleared
    // before the next read. Pictures are counted by searching again from one past each match, so a
    // message holding three picture events adds three. An empty watched_ is found in any message,
    // so it sets saw_watched on the first one. Any read error, including the one from stop(), ends
    // this viewer's loop.
    void read(Viewer& viewer)
    {
        viewer.socket.async_read(viewer.incoming, [this, &viewer](beast::error_code error, std::size_t) {
            if (error) return;
            const std::string message = beast::buffers_to_string(viewer.incoming.data());
            viewer.incoming.clear();
            if (message.find(R"("event":"windows")") != std::string::npos) viewer.started = true;
            if (message.find(watched_) != std::string::npos) viewer.saw_watched = true;
            for (std::size_t at = message.find(R"("event":"picture")"); at != std::string::npos;
                 at = message.find(R"("event":"picture")", at + 1)) {
                ++viewer.pictures;
            }
            read(viewer);
        });
    }

    // A plain function pointer is enough, since the lambdas passed in capture nothing.
    int count(bool (*is)(const Viewer&)) const
    {
        return static_cast<int>(std::count_if(viewers_.begin(), viewers_.end(), [&](const auto& viewer) { return is(*viewer); }));
    }

    asio::io_context io_;
    std::string watched_;
    std::vector<std::unique_ptr<Viewer>> viewers_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::thread reading_;
};

class PanelServerFixture : public HostTest {
protected:
    // The port is forced to 0, so the system picks a free one that server.port() reports. The
    // server is declared before the thread, so it exists when run() starts on the thread. The
    // destructor stops it before joining, or the join would wait for ever.
    explicit PanelServerFixture(host::ServerOptions options = {})
        : server(panel, [&] {
              options.port = 0;
              options.page_folder = page_folder;
              return std::move(options);
          }()),
          running([this] { server.run(); })
    {
    }
    ~PanelServerFixture() override
    {
        server.stop();
        running.join();
    }

    // The Host carries the port actually bound, so fixture requests pass the Host check. Only
    // POSTs are marked as JSON, matching what the server accepts for a click.
    host::HttpRequest request(http::verb method, const std::string& target, const std::string& body = {})
    {
        host::HttpRequest request(method, target, 11);
        request.set(http::field::host, "127.0.0.1:" + std::to_string(server.port()));
        if (method == http::verb::post) request.set(http::field::content_type, "application/json");
        request.body() = body;
        request.prepare_payload();
        return request;
    }

    // Returns 0 when no answer came within exchange's 10 s.
    unsigned post(const std::string& target, const std::string& body)
    {
        return status_of(exchange("127.0.0.1", server.port(), request(http::verb::post, target, body)));
    }

    host::Panel panel{host::read_panel_configuration(sample_panel),
                      {.native = backend() == Backend::native, .folder = scratch_folder()}};
    host::PanelServer server;
    std::thread running;
};

using PanelServer = OnBoth<PanelServerFixture>;
ON_BOTH_BACKENDS(PanelServer);

TEST_P(PanelServer, HoldsHundredsOfViewersAndStillAnswersEveryRequest)
{
    constexpr int viewers_count = 300;  // far more than a thread each could have
    // Passing ASSERT means every one of the 300 viewers received its first windows message while
    // all stay connected.
    const Viewers viewers("127.0.0.1", server.port(), viewers_count, R"("text":")" + avionics_event);
    ASSERT_TRUE(eventually(std::chrono::seconds(60), [&] { return viewers.started() == viewers_count; }))
        << viewers.started() << " of " << viewers_count << " viewers had their first pictures";

    // A hundred connections at once, each answered.
    std::vector<std::future<unsigned>> answers;
    // A hundred requests go out at once on their own threads. Odd ones send only a window, even
    // ones a click at a negative point. Each must be refused with a 4xx, checked by dividing the
    // status by 100 (404 / 100 == 4).
    for (int at = 0; at < 100; ++at) {
        answers.push_back(std::async(std::launch::async, [this, at] {
            return post("/mouse", at % 2 ? R"({"window": 7})" : R"({"window": 0, "x": -5, "y": 0, "action": "click"})");
        }));
    }
    for (std::future<unsigned>& answer : answers) EXPECT_EQ(answer.get() / 100, 4u);

    // After that burst, a real click must still be answered within 2 s. Its key event must then
    // reach all 300 viewers, and a plain GET must still be served.
    const Clock::time_point clicked = Clock::now();
    EXPECT_EQ(post("/mouse", avionics_click), 200u);
    EXPECT_LT(Clock::now() - clicked, std::chrono::seconds(2));
    EXPECT_TRUE(eventually(std::chrono::seconds(30), [&] { return viewers.saw_watched() == viewers_count; }))
        << viewers.saw_watched() << " of " << viewers_count << " viewers saw the click's key event";
    EXPECT_EQ(status_of(exchange("127.0.0.1", server.port(), request(http::verb::get, "/state"))), 200u);
}

TEST_P(PanelServer, RefusesStrangersAndWhatItCannotRead)
{
    // Builds a WebSocket upgrade by hand so the Host and Origin can be chosen. Success is 101. A
    // foreign Origin, or a foreign Host without any Origin, must get 403 before any upgrade.
    const auto upgrade_status = [&](const std::string& host, const std::string& origin) {
        host::HttpRequest upgrade = request(http::verb::get, "/events");
        upgrade.set(http::field::host, host);
        if (!origin.empty()) upgrade.set(http::field::origin, origin);
        upgrade.set(http::field::connection, "Upgrade");
        upgrade.set(http::field::upgrade, "websocket");
        upgrade.set(http::field::sec_websocket_version, "13");
        upgrade.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        return status_of(exchange("127.0.0.1", server.port(), upgrade));
    };
    const std::string us = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(upgrade_status(us, "http://" + us), 101u);
    EXPECT_EQ(upgrade_status(us, "http://elsewhere.example"), 403u);
    EXPECT_EQ(upgrade_status("elsewhere.example:" + std::to_string(server.port()), ""), 403u);

    // 10 << 20 is a 10 MiB body, which must be refused with 413. 20 << 10 is a 20 KiB header,
    // which must get 431. The last GET shows that the server still answers afterwards.
    host::HttpRequest large = request(http::verb::post, "/token", std::string(10 << 20, ' '));
    EXPECT_EQ(status_of(exchange("127.0.0.1", server.port(), large)), 413u);
    host::HttpRequest long_header = request(http::verb::get, "/state");
    long_header.set("X-Padding", std::string(20 << 10, 'x'));
    EXPECT_EQ(status_of(exchange("127.0.0.1", server.port(), long_header)), 431u);
    EXPECT_EQ(status_of(exchange("127.0.0.1", server.port(), request(http::verb::get, "/state"))), 200u);
}

// The sample flight plays, so that the pictures keep coming.
class PlayingServerFixture : public PanelServerFixture {
protected:
    // With a flight given in the options, "play" must succeed, unlike the FlightWithoutOne row of
    // the table, so that new pictures keep being pushed.
    PlayingServerFixture() : PanelServerFixture({.flight = host::Flight::read_file(GAUGE_SAMPLE_FLIGHT)})
    {
        EXPECT_EQ(post("/flight", R"({"action": "play"})"), 200u);
    }
};

using PlayingServer = OnBoth<PlayingServerFixture>;
ON_BOTH_BACKENDS(PlayingServer);

TEST_P(PlayingServer, DropsAViewerThatStopsReadingAndGoesOnForTheOthers)
{
    // Opens the push channel, then reads nothing, through a small window.
    asio::io_context io;
    // The receive buffer is shrunk to 4096 before connecting, so the system holds little for this
    // socket and the server's writes to it stall soon. After the blocking handshake it is never
    // read.
    websocket::stream<beast::tcp_stream> stuck(io);
    tcp::socket& stuck_socket = beast::get_lowest_layer(stuck).socket();
    stuck_socket.open(tcp::v4());
    stuck_socket.set_option(asio::socket_base::receive_buffer_size(4096));
    stuck_socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
    stuck.handshake("127.0.0.1:" + std::to_string(server.port()), "/events");

    const Viewers reader("127.0.0.1", server.port(), 1, "");
    std::this_thread::sleep_for(std::chrono::seconds(7));  // past what a stalled write may take
    // The click must be answered within 1 s, and the reader must get more than 10 new pictures
    // within 5 s, while the stuck viewer is still connected or being dropped.
    const int pictures = reader.pictures(0);
    const Clock::time_point clicked = Clock::now();
    EXPECT_EQ(post("/mouse", avionics_click), 200u);
    EXPECT_LT(Clock::now() - clicked, std::chrono::seconds(1));
    EXPECT_TRUE(eventually(std::chrono::seconds(5), [&] { return reader.pictures(0) > pictures + 10; }))
        << "the reader got " << reader.pictures(0) - pictures << " more pictures";

    // What the system held for it, then the end: the server closed it.
    std::size_t drained = 0;
    // Starting at 1 enters the loop. A recv of 0 is the orderly close that the expectation wants.
    // If poll times out after 10 s, or fails, got keeps its last positive value and the
    // expectation fails.
    ssize_t got = 1;
    while (got > 0) {
        pollfd readable = {.fd = stuck_socket.native_handle(), .events = POLLIN, .revents = 0};
        if (poll(&readable, 1, 10000) <= 0) break;
        char chunk[65536];
        got = recv(stuck_socket.native_handle(), chunk, sizeof chunk, 0);
        if (got > 0) drained += static_cast<std::size_t>(got);
    }
    EXPECT_EQ(got, 0) << "no end after " << drained << " bytes";
}

// gaugehost serve as a user starts it; killed at the end if it is still running.
class Served {
public:
    explicit Served(std::vector<std::string> arguments)
    {
        // The program path is the directory of what module_beside_program returns, with
        // "gaugehost" appended. The fixed arguments go first, then those of the caller.
        const std::filesystem::path program =
            std::filesystem::path(host::module_beside_program("gaugehost")).parent_path() / "gaugehost";
        arguments.insert(arguments.begin(), {program.string(), "serve", sample_panel.string(), "--port", "0", "--folder", scratch_folder()});
        std::vector<char*> argv;
        // argv points into the strings of arguments, which outlive posix_spawn.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Standard output and standard error both go to the pipe's write end. The child drops the
        // read end, and the parent closes its own write end, so read() sees end of file once the
        // child exits. If pipe() fails, pid_ stays 0 and output_ -1.
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = out[0];
    }
    ~Served()
    {
        // Only a child still running is killed, since end() sets pid_ to 0 once it is reaped.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    // What it printed until it printed `text` (and the rest of its line), or
    // stopped printing for 30 s.
    std::string output_until(const std::string& text)
    {
        while (output.find('\n', std::min(output.size(), output.find(text))) == std::string::npos) {
            pollfd readable = {.fd = output_, .events = POLLIN, .revents = 0};
            char chunk[4096];
            if (poll(&readable, 1, 30000) <= 0) break;
            const ssize_t got = read(output_, chunk, sizeof chunk);
            if (got <= 0) break;
            output.append(chunk, static_cast<std::size_t>(got));
        }
        return output;
    }

    int port()
    {
        const std::string said = output_until("http://");
        const std::size_t address = said.find("http://");
        const std::size_t colon = address == std::string::npos ? address : said.find(':', address + 7);
        return colon == std::string::npos ? 0 : std::atoi(said.c_str() + colon + 1);
    }

    // The exit status after SIGTERM (or none), and how long it took; -1 if
    // still running after 5 s.
    std::pair<int, Clock::duration> end(bool terminate = true)
    {
        // Polls every 5 ms without blocking. After 5 s it gives up with -1 and leaves pid_ set, so
        // the destructor still kills the child. A child ended by a signal reports 128 plus its
        // number: SIGTERM, 15, gives 143, which fails the expectation of 0.
        const Clock::time_point sent = Clock::now();
        if (terminate) kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() - sent > std::chrono::seconds(5)) return {-1, Clock::now() - sent};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = 0;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), Clock::now() - sent};
    }

    std::string output;

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

using ServeCommand = OnBoth<HostTest>;
ON_BOTH_BACKENDS(ServeCommand);

std::vector<std::string> backend_arguments(Backend backend)
{
    return backend == Backend::native ? std::vector<std::string>{"--native"} : std::vector<std::string>{};
}

TEST_P(ServeCommand, EndsWithinASecondOfSigtermWhateverIsOpen)
{
    // The child gets --port 0, so the port comes from its printed address; 0 there means nothing
    // was printed.
    Served served(backend_arguments(backend()));
    const int port = served.port();
    ASSERT_GT(port, 0) << served.output;
    const Viewers viewers("127.0.0.1", port, 50, "");
    ASSERT_TRUE(eventually(std::chrono::seconds(30), [&] { return viewers.started() == 50; }));
    // A request half sent, and a connection that says nothing.
    asio::io_context io;
    tcp::socket half(io), silent(io);
    // The half request promises 100 body bytes and sends 1, so the server is left waiting
    // mid-body. The silent connection sends nothing at all. With 50 viewers also open, SIGTERM
    // must still end the child with status 0 within a second.
    half.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    asio::write(half, asio::buffer(std::string("POST /mouse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{")));
    silent.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));

    const auto [status, took] = served.end();
    EXPECT_EQ(status, 0);
    EXPECT_LT(took, std::chrono::seconds(1)) << std::chrono::duration<double>(took).count() << " s";
}

TEST_P(ServeCommand, BeyondLoopbackWarnsAndWantsItsKey)
{
    std::vector<std::string> arguments = backend_arguments(backend());
    arguments.insert(arguments.end(), {"--listen", "127.0.0.2"});
    Served served(arguments);
    const int port = served.port();
    ASSERT_GT(port, 0) << served.output;
    // The warning comes after the printed address, so reading on until it also captures the line
    // holding "/?key=". The key is taken as the 32 characters after it.
    const std::string said = served.output_until("warning");
    const std::size_t key_at = said.find("/?key=");
    ASSERT_NE(key_at, std::string::npos) << said;
    const std::string key = said.substr(key_at + 6, 32);
    EXPECT_NE(said.find("warning: 127.0.0.2 is not 127.0.0.1 or ::1"), std::string::npos) << said;

    const auto get = [&](const std::string& target, const std::string& cookie) {
        host::HttpRequest request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.2:" + std::to_string(port));
        if (!cookie.empty()) request.set(http::field::cookie, cookie);
        return exchange("127.0.0.2", port, request);
    };
    // Without the key, /state gets 401. The page with ?key= gets 200, and the cookie is the
    // Set-Cookie value up to its first ';', that is name=value, which then opens /state.
    EXPECT_EQ(status_of(get("/state", "")), 401u);
    const std::optional<host::HttpResponse> page = get("/?key=" + key, "");
    ASSERT_EQ(status_of(page), 200u);
    const std::string cookie((*page)[http::field::set_cookie].substr(0, (*page)[http::field::set_cookie].find(';')));
    EXPECT_EQ(status_of(get("/state", cookie)), 200u);
    // Both viewers connect to the same server. Only the one sending the cookie may start. The
    // keyless one is checked once the keyed one has started, so it has had about as long to be let
    // in.
    const Viewers keyed("127.0.0.2", port, 1, "", cookie), keyless("127.0.0.2", port, 1, "");
    EXPECT_TRUE(eventually(std::chrono::seconds(30), [&] { return keyed.started() == 1; }));
    EXPECT_EQ(keyless.started(), 0);
}

TEST_P(ServeCommand, RefusesABadKeyOrAddressInOneLine)
{
    // A key with a space and a --listen that is a host name rather than an address. Each must make
    // the child print exactly one line, beginning "gaugehost: ", and exit with status 1.
    // end(false) sends no signal and only waits for that exit.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--key", "two words"},
                                                  std::vector<std::string>{"--listen", "panel.example"}}) {
        std::vector<std::string> arguments = backend_arguments(backend());
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        Served served(arguments);
        const std::string said = served.output_until("\n");
        EXPECT_TRUE(said.starts_with("gaugehost: ") && said.find('\n') == said.size() - 1) << said;
        EXPECT_EQ(served.end(false).first, 1) << said;
    }
}

}  // namespace
