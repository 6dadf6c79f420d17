// Load on the live panel server, on loopback: starts `gaugehost serve` on
// the sample panel (the .gau files) with the sample flight, opens many
// viewers' push channels at once, plays the flight (from the start again
// whenever it ends) and clicks the avionics switch twice a second
// meanwhile. Prints the viewers held, the pictures each received, the
// clicks' answer times, the server's memory before the viewers, with them
// and at the end, and how long SIGTERM takes to end it.
//
//   build/native/bin/panel_load [--viewers N] [--seconds S]
//
// Run from the top folder (it serves examples/panel.cfg); gaugehost is the
// one beside this program. At most 2000 viewers and an hour.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct Settings {
    int viewers = 500;
    int seconds = 600;
};

Settings read_settings(int argc, char** argv)
{
    Settings settings;
    for (int at = 1; at + 1 < argc; at += 2) {
        const std::string name = argv[at];
        const int value = std::atoi(argv[at + 1]);
        if (name == "--viewers") settings.viewers = std::clamp(value, 1, 2000);
        else if (name == "--seconds") settings.seconds = std::clamp(value, 10, 3600);
        else throw std::invalid_argument("usage: panel_load [--viewers N] [--seconds S]");
    }
    return settings;
}

// The server process.
struct Server {
    pid_t pid = 0;
    int port = 0;
};

Server start_server(const std::filesystem::path& folder)
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gaugehost";
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string folder_text = folder.string();
    const char* arguments[] = {program.c_str(), "serve", "examples/panel.cfg", "--flight", "examples/flights/sample.csv",
                               "--port", "0", "--folder", folder_text.c_str(), nullptr};
    Server server;
    if (posix_spawn(&server.pid, program.c_str(), &actions, nullptr, const_cast<char**>(arguments), environ) != 0) {
        throw std::runtime_error("cannot start " + program.string());
    }
    close(out[1]);
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::size_t colon = line.find(':', line.find("127.0.0.1"));
    if (colon == std::string::npos) throw std::runtime_error("gaugehost serve said: " + line);
    server.port = std::atoi(line.c_str() + colon + 1);
    return server;
}

double resident_megabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
    }
    return 0;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// One viewer: its push channel, read as fast as it comes on the reading
// thread; the frames whose pictures it received and the whole messages
// after its first.
class Viewer : public std::enable_shared_from_this<Viewer> {
public:
    Viewer(asio::io_context& io, tcp::endpoint server) : socket_(io), server_(server) {}

    void open()
    {
        beast::get_lowest_layer(socket_).async_connect(server_, [self = shared_from_this()](beast::error_code error) {
            if (error) return;
            self->socket_.async_handshake("127.0.0.1:" + std::to_string(self->server_.port()), "/events",
                                          [self](beast::error_code handshaken) {
                                              if (!handshaken) self->read();
                                          });
        });
    }

    bool started() const { return wholes_ > 0; }
    int frames() const { return frames_; }
    double bytes() const { return bytes_; }
    int catch_ups() const { return std::max(0, wholes_ - 1); }
    void reset_frames()
    {
        frames_ = 0;
        bytes_ = 0;
    }

private:
    void read()
    {
        socket_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            self->bytes_ += static_cast<double>(self->incoming_.size());
            self->take(beast::buffers_to_string(self->incoming_.data()));
            self->incoming_.clear();
            self->read();
        });
    }

    void take(const std::string& message)
    {
        for (std::size_t at = 0; at < message.size();) {
            const std::size_t end = std::min(message.find('\n', at), message.size());
            const std::string_view line(message.data() + at, end - at);
            if (line.find("\"event\":\"windows\"") != std::string_view::npos) ++wholes_;
            if (const std::size_t frame = line.find("\"frame\":"); frame != std::string_view::npos) {
                long number = 0;
                std::from_chars(line.data() + frame + 8, line.data() + line.size(), number);
                if (number != last_frame_) ++frames_;
                last_frame_ = number;
            }
            at = end + 1;
        }
    }

    websocket::stream<beast::tcp_stream> socket_;
    tcp::endpoint server_;
    beast::flat_buffer incoming_;
    std::atomic<int> wholes_ = 0;
    std::atomic<int> frames_ = 0;
    std::atomic<double> bytes_ = 0;
    long last_frame_ = -1;
};

// One POST on a connection of its own, run on the caller's thread: its
// status and body, and the time to the answer.
struct Posted {
    unsigned status = 0;
    std::string body;
    double milliseconds = 0;
};

Posted post(tcp::endpoint server, const std::string& path, const std::string& body)
{
    asio::io_context io;
    beast::tcp_stream stream(io);
    const Clock::time_point began = Clock::now();
    beast::error_code error;
    stream.socket().connect(server, error);
    http::request<http::string_body> request(http::verb::post, path, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(server.port()));
    request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.prepare_payload();
    if (!error) http::write(stream, request, error);
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    if (!error) http::read(stream, buffer, response, error);
    return {error ? 0 : response.result_int(), response.body(),
            std::chrono::duration<double, std::milli>(Clock::now() - began).count()};
}

// Waits up to `limit` for the condition.
template <typename Condition> bool wait_until(std::chrono::seconds limit, Condition condition)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!condition() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Settings settings = read_settings(argc, argv);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("panel-load-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const Server server = start_server(folder);
        const tcp::endpoint address(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port));
        sleep(2);
        const double memory_before = resident_megabytes(server.pid);

        asio::io_context io;
        const auto work = asio::make_work_guard(io);
        std::thread reading([&] { io.run(); });
        std::vector<std::shared_ptr<Viewer>> viewers;
        const Clock::time_point opening = Clock::now();
        for (int count = 0; count < settings.viewers; ++count) {
            viewers.push_back(std::make_shared<Viewer>(io, address));
            asio::post(io, [viewer = viewers.back()] { viewer->open(); });
        }
        const auto started = [&] {
            return static_cast<int>(std::count_if(viewers.begin(), viewers.end(), [](const auto& v) { return v->started(); }));
        };
        wait_until(std::chrono::seconds(120), [&] { return started() == settings.viewers; });
        const double opened = std::chrono::duration<double>(Clock::now() - opening).count();
        std::printf("viewers held: %d of %d, each with its first pictures within %.1f s\n", started(), settings.viewers, opened);
        std::fflush(stdout);
        sleep(2);
        const double memory_open = resident_megabytes(server.pid);

        // The flight plays; a click twice a second; the memory every 10 s.
        if (post(address, "/flight", R"({"action": "play"})").status != 200) throw std::runtime_error("the flight does not play");
        for (const auto& viewer : viewers) viewer->reset_frames();
        std::vector<double> clicks;
        double memory_highest = memory_open;
        std::string memory_each_minute;
        const Clock::time_point flying = Clock::now();
        Clock::time_point next_look = flying;
        int failed_clicks = 0;
        while (Clock::now() - flying < std::chrono::seconds(settings.seconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const Posted click = post(address, "/mouse", R"({"window": 0, "x": 280, "y": 485, "action": "click"})");
            if (click.status == 200) clicks.push_back(click.milliseconds);
            else ++failed_clicks;
            if (Clock::now() >= next_look) {
                const double memory = resident_megabytes(server.pid);
                memory_highest = std::max(memory_highest, memory);
                if ((next_look - flying) % std::chrono::minutes(1) == Clock::duration::zero()) {
                    memory_each_minute += " " + std::to_string(static_cast<int>(memory + 0.5));
                }
                next_look += std::chrono::seconds(10);
                const Posted playing = post(address, "/flight", R"({"action": "play"})");
                if (playing.body.find("\"playing\":false") != std::string::npos) {
                    post(address, "/flight", R"({"action": "seek", "time": 0})");
                    post(address, "/flight", R"({"action": "play"})");
                }
            }
        }
        const double flown = std::chrono::duration<double>(Clock::now() - flying).count();
        const double memory_end = resident_megabytes(server.pid);

        std::vector<double> rates;
        std::vector<double> bytes;
        int catch_ups = 0;
        for (const auto& viewer : viewers) {
            rates.push_back(viewer->frames() / flown);
            bytes.push_back(viewer->bytes() / flown / 1024);
            catch_ups += viewer->catch_ups();
        }
        std::printf("pictures while the flight played %.0f s: median %.1f frames a second a viewer (lowest %.1f, "
                    "highest %.1f), %.0f KiB a second; %d catch-ups with whole pictures\n",
                    flown, percentile(rates, 0.5), percentile(rates, 0), percentile(rates, 1), percentile(bytes, 0.5),
                    catch_ups);
        std::printf("click answered: median %.1f ms, 99th percentile %.1f ms, slowest %.1f ms (%zu clicks, %d failed)\n",
                    percentile(clicks, 0.5), percentile(clicks, 0.99), percentile(clicks, 1), clicks.size(), failed_clicks);
        std::printf("server memory: %.1f MB before the viewers, %.1f MB with them open (+%.1f MB), %.1f MB at the end, "
                    "%.1f MB at most\n",
                    memory_before, memory_open, memory_open - memory_before, memory_end, memory_highest);
        std::printf("server memory at each minute of the flight, MB:%s\n", memory_each_minute.c_str());

        const Clock::time_point stopping = Clock::now();
        kill(server.pid, SIGTERM);
        int status = 0;
        waitpid(server.pid, &status, 0);
        std::printf("SIGTERM to exit with %d viewers open: %.0f ms, exit status %d\n", started(),
                    std::chrono::duration<double, std::milli>(Clock::now() - stopping).count(),
                    WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        io.stop();
        reading.join();
        std::filesystem::remove_all(folder);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "panel_load: %s\n", error.what());
        return 1;
    }
}
