#include "host/server/panel_server.h"

#include "host/live/live_panel.h"
#include "host/server/panel_requests.h"
#include "host/server/panel_views.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
// A push channel message, shared by every viewer it goes to.
using Message = std::shared_ptr<const PushMessage>;

// A connection that takes longer to send a request or take its answer is closed.
constexpr auto request_time = std::chrono::seconds(30);
// A viewer with this many bytes of messages waiting has fallen behind: they
// are dropped and it is caught up with whole pictures instead.
constexpr std::size_t largest_backlog = 8 << 20;
// A viewer that has not taken a write in this long has stopped reading, and
// is dropped.
constexpr auto stalled = std::chrono::seconds(5);
// What the system holds for a viewer that reads slowly: the rest waits as
// messages, where falling behind shows.
constexpr int viewer_send_buffer = 256 << 10;
// How much the viewers' thread gives way to the panel's and the requests'.
constexpr int push_niceness = 10;
// A viewer that sends nothing, not even the answer to a ping, for this long is gone.
constexpr auto viewer_silence = std::chrono::seconds(30);

class Viewer;

std::size_t size_of(const PushMessage& message)
{
    std::size_t bytes = 0;
    for (const PushLine& line : message) bytes += line.text.size();
    return bytes;
}

// The lines of the messages in turn, but for each picture that a later one
// covers: what a viewer needs of the messages that waited for it.
std::vector<asio::const_buffer> needed_lines(const std::vector<Message>& messages)
{
    std::vector<const PushLine*> later;  // the pictures kept, the last first
    std::vector<asio::const_buffer> lines;
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        for (auto line = (*message)->rbegin(); line != (*message)->rend(); ++line) {
            if (line->window) {
                const auto covers = [&](const PushLine* picture) { return picture->covers(*line); };
                if (std::any_of(later.begin(), later.end(), covers)) continue;
                later.push_back(&*line);
            }
            lines.push_back(asio::buffer(line->text));
        }
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// What the connections share: the panel's thread and its tasks, the
// requests, and the viewers. The requests have a network thread of their
// own (io), the viewers another (push), so that a click never waits behind
// the pictures on their way to hundreds of pages.
struct Server {
    Server(Panel& panel, ServerOptions options);

    // From any thread: runs the task on the panel's thread.
    void on_panel(std::function<void()> task);
    void run_panel();
    void stop();

    // On the requests' thread.
    void accept();
    // On the viewers' thread.
    void join(const std::shared_ptr<Viewer>& viewer);
    // The viewer gets the next whole message: one is made for all that wait.
    void want_whole(const std::shared_ptr<Viewer>& viewer);
    void broadcast(const Message& message);

    // First, so that they go last: their handlers hold the connections.
    asio::io_context io{1};
    asio::io_context push{1};
    LivePanel live;
    ServerOptions options;
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_retry{io};
    asio::signal_set signals{io, SIGINT, SIGTERM};
    std::optional<PanelRequests> requests;

    std::thread panel_thread;
    std::thread push_thread;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;  // with mutex
    bool stopping = false;                    // with mutex
    std::exception_ptr fault;                 // what stopped the panel's thread

    std::vector<std::weak_ptr<Viewer>> viewers;
    std::vector<std::weak_ptr<Viewer>> awaiting_whole;
    bool whole_asked = false;
};

// One page's push channel: the messages that wait for it, written as one
// WebSocket message whenever the last write is done. The slower it reads,
// the more messages each write joins and the more pictures that later ones
// cover it leaves out.
class Viewer : public std::enable_shared_from_this<Viewer> {
public:
    // Takes the socket over to the viewers' thread.
    Viewer(Server& server, tcp::socket socket) : server_(server), socket_(server.push)
    {
        beast::error_code error;
        const tcp::endpoint local = socket.local_endpoint(error);
        if (!error) beast::get_lowest_layer(socket_).socket().assign(local.protocol(), socket.release(), error);
        // A connection that is already gone leaves the viewer closed: its accept fails.
    }

    // On the viewers' thread.
    void open(HttpRequest request)
    {
        beast::error_code ignored;
        beast::get_lowest_layer(socket_).socket().set_option(asio::socket_base::send_buffer_size(viewer_send_buffer), ignored);
        beast::get_lowest_layer(socket_).expires_never();
        socket_.set_option(websocket::stream_base::timeout{
            .handshake_timeout = request_time, .idle_timeout = viewer_silence, .keep_alive_pings = true});
        socket_.read_message_max(4096);  // the page sends nothing
        socket_.text(true);
        socket_.auto_fragment(false);  // a message in one frame: one write, not one a 4 KiB piece
        upgrade_ = std::move(request);
        socket_.async_accept(upgrade_, [self = shared_from_this()](beast::error_code error) {
            if (error) return;
            self->server_.join(self);
            self->read();
        });
    }

    void push(const Message& message)
    {
        if (awaiting_whole_ || dropped_) return;
        if (writing_ && Clock::now() - write_began_ > stalled) return drop();
        backlog_.push_back(message);
        backlog_bytes_ += size_of(*message);
        if (backlog_bytes_ > largest_backlog) {
            backlog_.clear();
            backlog_bytes_ = 0;
            awaiting_whole_ = true;
            server_.want_whole(shared_from_this());
            return;
        }
        write();
    }

    void catch_up(const Message& whole)
    {
        awaiting_whole_ = false;
        push(whole);
    }

    // Until its first whole message, a viewer has nothing to build on.
    void await_whole() { awaiting_whole_ = true; }

private:
    void read()
    {
        socket_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return self->drop();
            self->incoming_.clear();
            self->read();
        });
    }

    void write()
    {
        if (writing_ || backlog_.empty() || dropped_) return;
        sending_ = std::exchange(backlog_, {});
        backlog_bytes_ = 0;
        buffers_ = needed_lines(sending_);
        writing_ = true;
        write_began_ = Clock::now();
        socket_.async_write(buffers_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->writing_ = false;
            self->sending_.clear();
            if (error) return self->drop();
            self->write();
        });
    }

    void drop()
    {
        dropped_ = true;
        backlog_.clear();
        beast::get_lowest_layer(socket_).close();
    }

    Server& server_;
    websocket::stream<beast::tcp_stream> socket_;
    HttpRequest upgrade_;
    beast::flat_buffer incoming_;
    std::vector<Message> backlog_;
    std::size_t backlog_bytes_ = 0;
    std::vector<Message> sending_;
    std::vector<asio::const_buffer> buffers_;
    bool writing_ = false;
    bool awaiting_whole_ = false;
    bool dropped_ = false;
    Clock::time_point write_began_;
};

// One HTTP connection: a request at a time, answered before the next is
// read. A WebSocket request for the push channel makes it a viewer.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Server& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

    void read()
    {
        parser_.emplace();
        parser_->body_limit(largest_body);
        parser_->header_limit(largest_header);
        stream_.expires_after(request_time);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->on_read(error); });
    }

private:
    void on_read(beast::error_code error)
    {
        if (error == http::error::body_limit) return refuse_and_close(413, "the body is larger than 64 KiB");
        if (error == http::error::header_limit) return refuse_and_close(431, "the request's header is larger than 8 KiB");
        if (error == http::error::end_of_stream || error == http::error::partial_message) return close();
        if (error && error.category() == http::make_error_code(http::error::bad_method).category()) {
            return refuse_and_close(400, "that is no HTTP request: " + error.message());
        }
        if (error) return close();

        request_ = parser_->release();
        if (websocket::is_upgrade(request_)) {
            if (std::optional<HttpResponse> refused = server_.requests->refuse_viewer(request_)) {
                return answer(std::move(*refused));
            }
            auto viewer = std::make_shared<Viewer>(server_, stream_.release_socket());
            asio::post(server_.push, [viewer, request = std::move(request_)]() mutable { viewer->open(std::move(request)); });
            return;
        }
        std::variant<HttpResponse, PanelRequests::PanelPart> prepared = server_.requests->prepare(request_);
        if (HttpResponse* response = std::get_if<HttpResponse>(&prepared)) return answer(std::move(*response));
        server_.on_panel([self = shared_from_this(), part = std::get<PanelRequests::PanelPart>(std::move(prepared))] {
            asio::post(self->server_.io, [self, panel_answer = part()] {
                self->answer(self->server_.requests->finish(self->request_, panel_answer));
            });
        });
    }

    void answer(HttpResponse response)
    {
        response_ = std::move(response);
        stream_.expires_after(request_time);
        http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error || self->response_->need_eof()) return self->close();
            self->read();
        });
    }

    void refuse_and_close(unsigned status, const std::string& line)
    {
        HttpRequest request;
        request.keep_alive(false);
        answer(refusal(request, status, line));
    }

    // Says no more, then reads whatever the other end still sends, so that
    // closing with unread bytes does not reset the connection before the
    // answer arrives.
    void close()
    {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
        drain();
    }

    void drain()
    {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error) self->drain();
        });
    }

    Server& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    std::optional<HttpResponse> response_;
};

Server::Server(Panel& panel, ServerOptions options_given) : live(panel), options(std::move(options_given))
{
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(options.address, error);
    if (error) throw std::runtime_error("cannot listen on " + options.address + ": it is no IP address");
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        throw std::runtime_error("cannot listen on " + options.address + " port " + std::to_string(options.port) + ": " +
                                 error.message());
    }
    if (!options.key.empty()) check_key(options.key);
    if (options.key.empty() && !is_local_address(options.address)) options.key = random_key();
    requests.emplace(live, Access{.address = address.to_string(), .port = acceptor.local_endpoint().port(), .key = options.key},
                     options.page_folder);
    if (options.flight) live.play(std::move(*options.flight));
    live.set_playing(false);
    if (options.flightgear) live.follow(std::move(*options.flightgear));
    signals.async_wait([this](beast::error_code error, int) {
        if (!error) stop();
    });
    accept();
}

void Server::on_panel(std::function<void()> task)
{
    {
        const std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
}

// The panel's thread: the tasks as they come, and a frame at the set rate.
void Server::run_panel()
{
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.frames_per_second));
    Clock::time_point last = Clock::now();
    Clock::time_point next = last + period;
    Clock::time_point link_sent = last;
    std::unique_lock lock(mutex);
    while (!stopping) {
        wake.wait_until(lock, next, [&] { return stopping || !tasks.empty(); });
        if (stopping) break;
        std::deque<std::function<void()>> waiting = std::exchange(tasks, {});
        lock.unlock();
        try {
            for (std::function<void()>& task : waiting) task();
            const Clock::time_point now = Clock::now();
            if (now >= next) {
                // The link's state once a second: its packets count up at FlightGear's rate.
                const bool with_link = now - link_sent >= std::chrono::seconds(1);
                if (with_link) link_sent = now;
                PushMessage message = frame_message(live, std::chrono::duration<double>(now - last).count(), with_link);
                last = now;
                next += period;
                if (next < now) next = now + period;  // behind: no frames in a burst
                if (!message.empty()) {
                    asio::post(push, [this, shared = std::make_shared<const PushMessage>(std::move(message))] { broadcast(shared); });
                }
            }
        } catch (const std::exception&) {  // a module's fault: the panel cannot go on
            fault = std::current_exception();
            stop();
        }
        lock.lock();
    }
}

void Server::stop()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    io.stop();
    push.stop();
}

void Server::accept()
{
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (error) {  // most likely out of file descriptors: try again shortly
            accept_retry.expires_after(std::chrono::milliseconds(100));
            accept_retry.async_wait([this](beast::error_code waited) {
                if (!waited) accept();
            });
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Connection>(*this, std::move(socket))->read();
        accept();
    });
}

void Server::join(const std::shared_ptr<Viewer>& viewer)
{
    viewers.push_back(viewer);
    viewer->await_whole();
    want_whole(viewer);
}

void Server::want_whole(const std::shared_ptr<Viewer>& viewer)
{
    awaiting_whole.push_back(viewer);
    if (whole_asked) return;
    whole_asked = true;
    on_panel([this] {
        auto whole = std::make_shared<const PushMessage>(whole_message(live));
        asio::post(push, [this, whole] {
            whole_asked = false;
            for (const std::weak_ptr<Viewer>& waiting : std::exchange(awaiting_whole, {})) {
                if (const std::shared_ptr<Viewer> viewer = waiting.lock()) viewer->catch_up(whole);
            }
        });
    });
}

void Server::broadcast(const Message& message)
{
    std::erase_if(viewers, [&](const std::weak_ptr<Viewer>& viewer) {
        const std::shared_ptr<Viewer> open = viewer.lock();
        if (open) open->push(message);
        return !open;
    });
}

}  // namespace

struct PanelServer::State : Server {
    using Server::Server;
};

PanelServer::PanelServer(Panel& panel, ServerOptions options)
    : state_(std::make_unique<State>(panel, std::move(options)))
{
}

PanelServer::~PanelServer()
{
    stop();
    if (state_->panel_thread.joinable()) state_->panel_thread.join();
    if (state_->push_thread.joinable()) state_->push_thread.join();
}

int PanelServer::port() const
{
    return state_->requests->access().port;
}

std::string PanelServer::page_address() const
{
    const Access& access = state_->requests->access();
    const bool v6 = access.address.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + access.address + "]" : access.address) + ":" + std::to_string(access.port) + "/" +
           (access.key.empty() ? "" : "?key=" + access.key);
}

bool PanelServer::wants_key() const
{
    return !state_->requests->access().key.empty();
}

void PanelServer::run()
{
    const auto work = asio::make_work_guard(state_->push);
    state_->panel_thread = std::thread([this] { state_->run_panel(); });
    state_->push_thread = std::thread([this] {
        // Behind the panel and the requests when they want the processor.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), push_niceness);
        state_->push.run();
    });
    state_->io.run();
    stop();
    state_->panel_thread.join();
    state_->push_thread.join();
    if (state_->fault) std::rethrow_exception(state_->fault);
}

void PanelServer::stop()
{
    state_->stop();
}

}  // namespace host
