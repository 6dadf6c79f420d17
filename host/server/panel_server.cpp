#include "host/server/panel_server.h"

#include "frame/resources.h"
#include "host/live/live_panel.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>

namespace host {

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A request body is a small JSON object; anything larger is refused unread.
constexpr std::size_t largest_body = 64 << 10;
// Messages waiting for a viewer that stopped reading; past this it is dropped.
constexpr std::size_t largest_backlog = 2000;
// The HTTP threads: every open page holds one for its push channel.
constexpr std::size_t http_threads = 32;
// The click clip's resource id.
constexpr std::uint32_t click_clip_id = 10;

struct Reply {
    int status = 200;
    std::string body;
    std::string type = "application/json";
};

Reply refusal(int status, const std::string& message)
{
    return {status, json{{"error", message}}.dump()};
}

std::string base64(std::string_view bytes)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[at])) << 16;
        if (at + 1 < bytes.size()) group |= std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8;
        if (at + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[at + 2]);
        text += digits[group >> 18 & 63];
        text += digits[group >> 12 & 63];
        text += at + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
        text += at + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

std::string event_text(const std::string& kind, const json& data)
{
    return "event: " + kind + "\ndata: " + data.dump() + "\n\n";
}

// `frame`: the host's frame that drew it.
std::string picture_event(const PictureChange& change, std::uint32_t frame)
{
    return event_text("picture", {{"window", change.window},
                                  {"frame", frame},
                                  {"x", change.box.x},
                                  {"y", change.box.y},
                                  {"width", change.box.width},
                                  {"height", change.box.height},
                                  {"png", base64(change.png)}});
}

// One viewer's push channel: the messages not yet sent to it.
struct Viewer {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> messages;
    bool dropped = false;

    void send(const std::string& message)
    {
        const std::lock_guard lock(mutex);
        if (messages.size() >= largest_backlog) {
            dropped = true;
            messages.clear();
        }
        if (!dropped) messages.push_back(message);
        ready.notify_one();
    }
};

std::optional<std::string> read_file(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::uint32_t mouse_action(const std::string& name)
{
    if (name == "click" || name == "wheel") return frame::mouse_left_click;
    if (name == "drag") return frame::mouse_left_drag;
    if (name == "repeat") return frame::mouse_left_repeat;
    throw std::invalid_argument("no mouse action \"" + name + "\" (click, drag, repeat or wheel)");
}

}  // namespace

struct PanelServer::State {
    State(Panel& panel, ServerOptions options) : live(panel), options(std::move(options)) {}

    LivePanel live;
    ServerOptions options;
    httplib::Server http;
    int port = 0;
    std::atomic<bool> stopping = false;
    std::thread panel_thread;

    std::mutex tasks_mutex;
    std::deque<std::packaged_task<Reply()>> tasks;
    bool panel_stopped = false;  // with tasks_mutex: no task runs any more
    // Touched by the panel thread only.
    std::list<std::shared_ptr<Viewer>> viewers;
    std::string click_clip;

    // Runs `task` on the panel thread and waits for its reply.
    Reply on_panel(std::function<Reply()> task)
    {
        std::packaged_task<Reply()> packaged(std::move(task));
        std::future<Reply> reply = packaged.get_future();
        {
            const std::lock_guard lock(tasks_mutex);
            if (panel_stopped) return refusal(503, "the panel has stopped");
            tasks.push_back(std::move(packaged));
        }
        return reply.get();
    }

    void run_panel();
    void broadcast(const std::string& message);
    json windows() const;
    json tokens() const;
    json flight() const;
    json link() const;
    void routes();
    void handle(const std::string& pattern, bool post, std::function<Reply(const json&, const httplib::Request&)> answer);
};

void PanelServer::State::broadcast(const std::string& message)
{
    for (auto viewer = viewers.begin(); viewer != viewers.end();) {
        (*viewer)->send(message);
        const std::lock_guard lock((*viewer)->mutex);
        viewer = (*viewer)->dropped ? viewers.erase(viewer) : std::next(viewer);
    }
}

json PanelServer::State::windows() const
{
    json windows = json::array();
    const std::vector<ConfiguredWindow>& configured = const_cast<LivePanel&>(live).panel().windows();
    for (std::size_t index = 0; index < configured.size(); ++index) {
        const ConfiguredWindow& window = configured[index];
        const frame::Size size = window.section->size.value_or(frame::Size{});
        windows.push_back({{"index", index},
                           {"name", window.name()},
                           {"shown", window.shown},
                           {"drawable", window.drawable()},
                           {"width", size.width},
                           {"height", size.height}});
    }
    return windows;
}

// The tokens that the panel's gauges read, grouped by gauge.
json PanelServer::State::tokens() const
{
    std::set<std::string> placed;
    for (const ConfiguredWindow& window : const_cast<LivePanel&>(live).panel().windows()) {
        for (const PanelGauge& gauge : window.gauges) placed.insert(gauge.gauge->name());
    }
    json groups = json::object();
    for (const Token& token : gauge_tokens().all()) {
        const json row = {{"token", token.number},
                          {"name", token.name},
                          {"unit", token.unit},
                          {"kind", token.kind == TokenKind::text ? "text" : "number"},
                          {"value", live.token_text(token.number)}};
        for (std::string_view gauge : token.read_by) {
            if (!gauge.empty() && placed.count(std::string(gauge))) groups[std::string(gauge)].push_back(row);
        }
    }
    return groups;
}

json PanelServer::State::flight() const
{
    if (!live.has_flight()) return nullptr;
    return {{"time", live.flight_time()}, {"duration", live.flight().duration()}, {"playing", live.playing()}};
}

json PanelServer::State::link() const
{
    if (!live.following()) return nullptr;
    const LinkStatus status = live.link_status();
    return {{"state", state_name(status.state)},
            {"port", status.port},
            {"packets", status.packets},
            {"skipped", status.skipped},
            {"seconds_since_last", status.seconds_since_last}};
}

// The panel thread: the waiting requests, then a frame and what it changed,
// at the set frame rate.
void PanelServer::State::run_panel()
{
    const auto period = std::chrono::duration<double>(1.0 / options.frames_per_second);
    Clock::time_point last = Clock::now();
    Clock::time_point link_sent = last;
    while (!stopping) {
        std::deque<std::packaged_task<Reply()>> waiting;
        {
            const std::lock_guard lock(tasks_mutex);
            waiting.swap(tasks);
        }
        for (std::packaged_task<Reply()>& task : waiting) task();

        const Clock::time_point now = Clock::now();
        const bool was_playing = live.playing();
        for (const PictureChange& change : live.frame(std::chrono::duration<double>(now - last).count())) {
            broadcast(picture_event(change, live.panel().host().frames()));
        }
        last = now;
        for (const LogEntry& entry : live.take_log()) {
            broadcast(event_text("log", {{"kind", entry.kind}, {"text", entry.text}}));
        }
        if (live.take_windows_changed()) broadcast(event_text("windows", windows()));
        if (live.playing() || was_playing) broadcast(event_text("flight", flight()));
        if (live.following() && now - link_sent >= std::chrono::seconds(1)) {
            broadcast(event_text("link", link()));
            link_sent = now;
        }
        std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(period));
    }
    // The requests that came meanwhile still get their answer.
    std::deque<std::packaged_task<Reply()>> waiting;
    {
        const std::lock_guard lock(tasks_mutex);
        panel_stopped = true;
        waiting.swap(tasks);
    }
    for (std::packaged_task<Reply()>& task : waiting) task();
}

// A route whose answer the panel thread gives. A POST body must be a JSON
// object; a malformed one, a bad value or an unknown window is a 400 with
// one line.
void PanelServer::State::handle(const std::string& pattern, bool post,
                                std::function<Reply(const json&, const httplib::Request&)> answer)
{
    const auto route = [this, post, answer](const httplib::Request& request, httplib::Response& response) {
        Reply reply;
        json body = json::object();
        if (post) body = json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            reply = refusal(400, "the body is no JSON object");
        } else {
            reply = on_panel([&] {
                try {
                    return answer(body, request);
                } catch (const PanelRequestError& error) {
                    return refusal(404, error.what());
                } catch (const TokenError& error) {
                    return refusal(400, error.what());
                } catch (const json::exception& error) {
                    return refusal(400, std::string("a field is missing or of the wrong kind: ") + error.what());
                } catch (const std::invalid_argument& error) {
                    return refusal(400, error.what());
                }
            });
        }
        response.status = reply.status;
        response.set_content(reply.body, reply.type.c_str());
    };
    if (post) {
        http.Post(pattern, route);
    } else {
        http.Get(pattern, route);
    }
}

void PanelServer::State::routes()
{
    for (const char* file : {"index.html", "panel.js", "panel.css"}) {
        const std::string name = file;
        const std::string type = name.ends_with(".js")    ? "text/javascript"
                                 : name.ends_with(".css") ? "text/css"
                                                          : "text/html";
        http.Get(name == "index.html" ? "/" : "/" + name, [this, name, type](const httplib::Request&, httplib::Response& response) {
            const std::optional<std::string> text = read_file(options.page_folder / name);
            if (!text) {
                response.status = 500;
                response.set_content("the page's file " + name + " is missing", "text/plain");
                return;
            }
            response.set_content(*text, type.c_str());
        });
    }
    http.Get("/click.wav", [this](const httplib::Request&, httplib::Response& response) {
        if (click_clip.empty()) {
            response.status = 404;
            return;
        }
        response.set_content(click_clip, "audio/wav");
    });

    handle("/state", false, [this](const json&, const httplib::Request&) {
        return Reply{200, json{{"windows", windows()}, {"tokens", tokens()}, {"flight", flight()}, {"link", link()}}.dump()};
    });
    handle("/hover", false, [this](const json&, const httplib::Request& request) {
        const Hover hover = live.hover(std::stoul(request.get_param_value("window")),
                                       std::stod(request.get_param_value("x")), std::stod(request.get_param_value("y")));
        return Reply{200, json{{"gauge", hover.gauge},
                               {"cursor", hover.cursor},
                               {"css", css_cursor(hover.cursor)},
                               {"tooltip", hover.tooltip},
                               {"tooltip_name", hover.tooltip_name}}
                              .dump()};
    });
    handle("/mouse", true, [this](const json& body, const httplib::Request&) {
        const std::uint32_t action = mouse_action(body.at("action").get<std::string>());
        const int times = body.at("action") == "wheel" ? std::clamp(body.value("notches", 1), 1, 20) : 1;
        for (int time = 0; time < times; ++time) {
            live.mouse(body.at("window").get<std::size_t>(), body.at("x").get<double>(), body.at("y").get<double>(), action);
        }
        return Reply{200, "{}"};
    });
    handle("/show", true, [this](const json& body, const httplib::Request&) {
        live.show(body.at("window").get<std::size_t>(), body.at("shown").get<bool>());
        return Reply{200, "{}"};
    });
    handle("/token", true, [this](const json& body, const httplib::Request&) {
        live.set_token(body.at("token").get<std::uint32_t>(), body.at("value").get<std::string>());
        return Reply{200, "{}"};
    });
    handle("/flight", true, [this](const json& body, const httplib::Request&) {
        if (!live.has_flight()) return refusal(404, "no flight to play: start the server with --flight FILE");
        const std::string action = body.at("action").get<std::string>();
        if (action == "play") live.set_playing(true);
        else if (action == "pause") live.set_playing(false);
        else if (action == "seek") live.seek(body.at("time").get<double>());
        else return refusal(400, "no flight action \"" + action + "\" (play, pause or seek)");
        return Reply{200, flight().dump()};
    });

    // The push channel: first every shown window whole, then what changes.
    http.Get("/events", [this](const httplib::Request&, httplib::Response& response) {
        auto viewer = std::make_shared<Viewer>();
        on_panel([&] {
            viewer->send(event_text("windows", windows()));
            for (const PictureChange& change : live.whole_windows()) viewer->send(picture_event(change, live.panel().host().frames()));
            if (live.has_flight()) viewer->send(event_text("flight", flight()));
            viewers.push_back(viewer);
            return Reply{};
        });
        response.set_header("Cache-Control", "no-store");
        response.set_chunked_content_provider("text/event-stream", [this, viewer](std::size_t, httplib::DataSink& sink) {
            std::unique_lock lock(viewer->mutex);
            viewer->ready.wait_for(lock, std::chrono::seconds(1),
                                   [&] { return !viewer->messages.empty() || viewer->dropped || stopping; });
            if (viewer->dropped || stopping) return false;
            std::string pending = ": still here\n\n";
            if (!viewer->messages.empty()) pending.clear();
            while (!viewer->messages.empty()) {
                pending += viewer->messages.front();
                viewer->messages.pop_front();
            }
            lock.unlock();
            return sink.write(pending.data(), pending.size());
        }, [this, viewer](bool) {
            const std::lock_guard lock(viewer->mutex);
            viewer->dropped = true;  // the panel thread forgets it at its next message
        });
    });
}

PanelServer::PanelServer(Panel& panel, ServerOptions options)
    : state_(std::make_unique<State>(panel, std::move(options)))
{
    State& state = *state_;
    for (const auto& [name, module] : panel.modules()) {
        if (!module || !state.click_clip.empty()) continue;
        const std::vector<unsigned char> clip = module->resource(frame::resource_type_wave, click_clip_id);
        state.click_clip.assign(clip.begin(), clip.end());
    }
    if (state.options.flight) state.live.play(std::move(*state.options.flight));
    state.live.set_playing(false);
    if (state.options.flightgear) state.live.follow(std::move(*state.options.flightgear));
    state.http.new_task_queue = [] { return new httplib::ThreadPool(http_threads); };
    state.http.set_payload_max_length(largest_body);
    state.http.set_read_timeout(5, 0);
    state.http.set_write_timeout(5, 0);
    state.routes();
    state.port = state.options.port == 0 ? state.http.bind_to_any_port(state.options.address)
                                         : (state.http.bind_to_port(state.options.address, state.options.port)
                                                ? state.options.port
                                                : -1);
    if (state.port < 0) {
        throw std::runtime_error("cannot listen on " + state.options.address + " port " +
                                 std::to_string(state.options.port));
    }
}

PanelServer::~PanelServer()
{
    stop();
    if (state_->panel_thread.joinable()) state_->panel_thread.join();
}

int PanelServer::port() const
{
    return state_->port;
}

void PanelServer::run()
{
    state_->panel_thread = std::thread([this] { state_->run_panel(); });
    state_->http.listen_after_bind();
    stop();
    state_->panel_thread.join();
}

void PanelServer::stop()
{
    state_->stopping = true;
    state_->http.stop();
}

}  // namespace host
