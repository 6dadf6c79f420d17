/*
 * Turns each HTTP request to the panel into either a finished response or a deferred part for the
 * panel's thread. The constructor loads the page files and a click clip into files_, keyed by URL
 * path. prepare() checks access, serves those files at once, or finds the route in panel_routes
 * whose function checks every field first and returns a closure holding only the checked values
 * and the LivePanel reference. guarded() turns what that closure throws into a 4xx answer.
 * finish() wraps the PanelAnswer as a response, adding the key's cookie when the URL carried the
 * key.
 */
#include "host/server/panel_requests.h"

#include "frame/resources.h"
#include "host/server/panel_views.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace host {

namespace http = boost::beast::http;
using json = nlohmann::json;
using PanelPart = PanelRequests::PanelPart;

namespace {

// The click clip's resource id.
constexpr std::uint32_t click_clip_id = 10;
// Window numbers, as a request may give them.
constexpr std::uint64_t largest_window = 4294967295;

// Ties a URL path to a file that is read once, at construction, and to the content type it is
// served with.
struct PageFile {
    const char* path;  // in the URL
    const char* file;  // in the page's folder
    const char* type;
};

// Every entry is read by the constructor, so a missing file stops construction rather than failing
// later at request time.
constexpr PageFile page_files[] = {
    {.path = "/", .file = "index.html", .type = "text/html; charset=utf-8"},
    {.path = "/panel.js", .file = "panel.js", .type = "text/javascript; charset=utf-8"},
    {.path = "/panel.css", .file = "panel.css", .type = "text/css; charset=utf-8"},
};

// Reads the whole file in binary mode, so its bytes are served unchanged. It throws
// std::runtime_error, not RequestError, so the failure leaves the constructor instead of becoming
// a 4xx answer.
std::string file_text(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("the page's file " + path.string() + " is missing");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The body is built with json, so quotes and control characters in the line are escaped. The
// replace handler swaps invalid UTF-8 for a replacement character instead of throwing from dump(),
// since the line may quote request text.
PanelAnswer failure(unsigned status, std::string_view line)
{
    return {status, json{{"error", line}}.dump(-1, ' ', false, json::error_handler_t::replace)};
}

// The fields of a URL or a body, read strictly: a missing, empty or
// ill-formed field, NaN, an infinity or a number out of its range is a 400
// with one line.

std::uint64_t whole_text(std::string_view name, std::string_view text, std::uint64_t largest)
{
    std::uint64_t value = 0;
    // from_chars for an unsigned type takes no sign and no whitespace. "-1" and " 3" both fail,
    // and a value beyond 64 bits gives result_out_of_range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12px" parses 12 but stops before "px", so it is a 400.
    // For a window, "4294967296" passes from_chars but exceeds largest.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > largest) {
        throw RequestError(400, std::string(name) + " takes a whole number from 0 to " + std::to_string(largest) +
                                    ", not " + shown(text));
    }
    return value;
}

double number_text(std::string_view name, std::string_view text)
{
    double value = 0;
    // from_chars accepts "inf" and "nan", so isfinite is what refuses them. "1e400" fails earlier,
    // with result_out_of_range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw RequestError(400, std::string(name) + " takes a finite number, not " + shown(text));
    }
    return value;
}

// The view points into the map's string, so it is valid only while fields lives. The callers use
// it within the same statement.
std::string_view query_field(const std::map<std::string, std::string, std::less<>>& fields, std::string_view name)
{
    const auto field = fields.find(name);
    if (field == fields.end()) throw RequestError(400, "the URL wants " + std::string(name));
    return field->second;
}

json body_object(const HttpRequest& request)
{
    // With exceptions off, bad JSON yields a discarded value instead of throwing. An array or a
    // bare number also fails the object check.
    json body = json::parse(request.body(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) throw RequestError(400, "the body is no JSON object");
    return body;
}

const json& body_field(const json& body, std::string_view name)
{
    const auto field = body.find(name);
    if (field == body.end()) throw RequestError(400, "the body wants " + std::string(name));
    return *field;
}

std::string value_text(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::uint64_t whole_field(const json& body, std::string_view name, std::uint64_t smallest, std::uint64_t largest)
{
    const json& value = body_field(body, name);
    // Only non-negative integer literals count as unsigned, so -1 and 1.0 are both refused, even
    // where 1 would be in range.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() < smallest || value.get<std::uint64_t>() > largest) {
        throw RequestError(400, std::string(name) + " takes a whole number from " + std::to_string(smallest) + " to " +
                                    std::to_string(largest) + ", not " + shown(value_text(value)));
    }
    return value.get<std::uint64_t>();
}

double number_field(const json& body, std::string_view name)
{
    const json& value = body_field(body, name);
    // Integers and floats are both accepted and read as double.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        throw RequestError(400, std::string(name) + " takes a finite number, not " + shown(value_text(value)));
    }
    return value.get<double>();
}

std::string text_field(const json& body, std::string_view name)
{
    const json& value = body_field(body, name);
    if (!value.is_string()) throw RequestError(400, std::string(name) + " takes a text, not " + shown(value_text(value)));
    std::string text = value.get<std::string>();
    // JSON can spell a NUL as an escape, so a well-formed string may still hold one.
    if (text.find('\0') != std::string::npos) throw RequestError(400, std::string(name) + " holds a NUL");
    return text;
}

bool flag_field(const json& body, std::string_view name)
{
    const json& value = body_field(body, name);
    if (!value.is_boolean()) throw RequestError(400, std::string(name) + " takes true or false, not " + shown(value_text(value)));
    return value.get<bool>();
}

// Each route reads its request's fields and leaves what it does to the panel.

PanelPart state(LivePanel& live, const HttpRequest&)
{
    // Reads nothing from the request. The views are built only when the closure runs, and the
    // closure holds live by reference, so the LivePanel must outlive it.
    return [&live] {
        return PanelAnswer{200, json{{"windows", windows_view(live)}, {"tokens", tokens_view(live)}, {"flight", flight_view(live)}, {"link", link_view(live)}}
                                    .dump(-1, ' ', false, json::error_handler_t::replace)};
    };
}

PanelPart hover(LivePanel& live, const HttpRequest& request)
{
    // Every field is parsed before the closure is made, so a bad URL is refused without touching
    // the panel.
    const auto fields = query_fields(request.target());
    const std::size_t window = whole_text("window", query_field(fields, "window"), largest_window);
    const double x = number_text("x", query_field(fields, "x"));
    const double y = number_text("y", query_field(fields, "y"));
    // Captures copies of the checked values, not the request, so the part does not depend on the
    // request staying alive.
    return [&live, window, x, y] {
        const Hover hover = live.hover(window, x, y);
        return PanelAnswer{200, json{{"gauge", hover.gauge},
                                     {"cursor", hover.cursor},
                                     {"css", css_cursor(hover.cursor)},
                                     {"tooltip", hover.tooltip},
                                     {"tooltip_name", hover.tooltip_name}}
                                    .dump(-1, ' ', false, json::error_handler_t::replace)};
    };
}

struct MouseAction {
    const char* name;
    std::uint32_t action;
};

// Looked up by name in order. "wheel" sends left clicks, one per notch.
constexpr MouseAction mouse_actions[] = {
    {.name = "click", .action = frame::mouse_left_click},
    {.name = "drag", .action = frame::mouse_left_drag},
    {.name = "repeat", .action = frame::mouse_left_repeat},
    {.name = "wheel", .action = frame::mouse_left_click},  // each notch a click
};

PanelPart mouse(LivePanel& live, const HttpRequest& request)
{
    const json body = body_object(request);
    const std::string name = text_field(body, "action");
    const auto action = std::find_if(std::begin(mouse_actions), std::end(mouse_actions),
                                     [&](const MouseAction& known) { return name == known.name; });
    if (action == std::end(mouse_actions)) {
        throw RequestError(400, "no mouse action " + shown(name) + " (click, drag, repeat or wheel)");
    }
    const std::size_t window = whole_field(body, "window", 0, largest_window);
    const double x = number_field(body, "x");
    const double y = number_field(body, "y");
    // notches is read only for wheel, and only when present. An absent notches field means one
    // click, while 0 or 21 is a 400. Other actions ignore the field.
    const std::uint64_t times = name == "wheel" && body.contains("notches") ? whole_field(body, "notches", 1, 20) : 1;
    return [&live, window, x, y, action = action->action, times] {
        // Each repeat is a separate call at the same point, so three notches make three clicks.
        for (std::uint64_t time = 0; time < times; ++time) live.mouse(window, x, y, action);
        return PanelAnswer{};
    };
}

PanelPart show(LivePanel& live, const HttpRequest& request)
{
    const json body = body_object(request);
    const std::size_t window = whole_field(body, "window", 0, largest_window);
    const bool shown = flag_field(body, "shown");
    return [&live, window, shown] {
        live.show(window, shown);
        return PanelAnswer{};
    };
}

PanelPart token(LivePanel& live, const HttpRequest& request)
{
    const json body = body_object(request);
    // The range starts at 1, so token 0 is refused. The cast cannot truncate because the largest
    // value allowed fits in 32 bits.
    const auto token = static_cast<std::uint32_t>(whole_field(body, "token", 1, 4294967295));
    const std::string value = text_field(body, "value");
    return [&live, token, value] {
        live.set_token(token, value);
        return PanelAnswer{};
    };
}

PanelPart flight(LivePanel& live, const HttpRequest& request)
{
    const json body = body_object(request);
    const std::string action = text_field(body, "action");
    if (action != "play" && action != "pause" && action != "seek") {
        throw RequestError(400, "no flight action " + shown(action) + " (play, pause or seek)");
    }
    // time is required only for seek. For play or pause, a time field is not read.
    const double time = action == "seek" ? number_field(body, "time") : 0;
    return [&live, action, time] {
        // Checked when the part runs on the panel's thread, not in prepare(), so the answer
        // reflects the panel as it is then.
        if (!live.has_flight()) return failure(404, "no flight to play: start the server with --flight FILE");
        if (action == "seek") live.seek(time);
        else live.set_playing(action == "play");
        // Answers with the flight's state after the change.
        return PanelAnswer{200, flight_view(live).dump()};
    };
}

struct PanelRoute {
    const char* path;
    http::verb method;
    PanelPart (*prepare)(LivePanel& live, const HttpRequest& request);
};

// The path is matched before the method, so a known path with the wrong verb gets a 405, not a
// 404.
constexpr PanelRoute panel_routes[] = {
    {.path = "/state", .method = http::verb::get, .prepare = state},
    {.path = "/hover", .method = http::verb::get, .prepare = hover},
    {.path = "/mouse", .method = http::verb::post, .prepare = mouse},
    {.path = "/show", .method = http::verb::post, .prepare = show},
    {.path = "/token", .method = http::verb::post, .prepare = token},
    {.path = "/flight", .method = http::verb::post, .prepare = flight},
};

// What the panel refuses, in one line: a window or point it does not have
// (404), a value of the wrong kind (400), a module that faulted (422).
PanelPart guarded(PanelPart part)
{
    // The catches are tried in order, so the more specific type comes first. An exception not
    // derived from std::exception is not caught here.
    return [part = std::move(part)] {
        try {
            return part();
        } catch (const PanelRequestError& error) {
            return failure(404, error.what());
        } catch (const std::invalid_argument& error) {  // TokenError among them
            return failure(400, error.what());
        } catch (const std::exception& error) {
            return failure(422, std::string("the panel could not do it: ") + error.what());
        }
    };
}

}  // namespace

PanelRequests::PanelRequests(LivePanel& live, Access access, const std::filesystem::path& page_folder)
    : live_(live), access_(std::move(access))
{
    // Keys come from page_files, so only those paths are served as files.
    for (const PageFile& file : page_files) files_[file.path] = {file_text(page_folder / file.file), file.type};
    // The first module that is not null and holds a non-empty wave resource with the clip's id
    // supplies /click.wav, and the break stops the search. If no module has one, /click.wav falls
    // through to a 404.
    for (const auto& [name, module] : live_.panel().modules()) {
        if (!module) continue;
        const std::vector<unsigned char> clip = module->resource(frame::resource_type_wave, click_clip_id);
        if (clip.empty()) continue;
        files_["/click.wav"] = {std::string(clip.begin(), clip.end()), "audio/wav"};
        break;
    }
}

std::variant<HttpResponse, PanelPart> PanelRequests::prepare(const HttpRequest& request) const
{
    // Access is checked before the path, so a refused request learns nothing about which pages
    // exist.
    if (std::optional<HttpResponse> refused = refuse(access_, request)) return std::move(*refused);
    const std::string_view path = target_path(request.target());
    try {
        if (const auto file = files_.find(path); file != files_.end()) {
            if (request.method() != http::verb::get) throw RequestError(405, std::string(path) + " takes GET");
            // Page files also pass through keyed(), so the first visit with the key in its URL
            // sets the cookie.
            return keyed(request, reply(request, 200, file->second.first, file->second.second));
        }
        for (const PanelRoute& route : panel_routes) {
            if (path != route.path) continue;
            if (request.method() != route.method) {
                throw RequestError(405, std::string(path) + " takes " + std::string(http::to_string(route.method)));
            }
            // A RequestError thrown while a route reads its fields is caught below. The closure's
            // own failures are handled later, by guarded().
            return guarded(route.prepare(live_, request));
        }
        // A plain GET to /events gets a hint instead of a 404.
        if (path == "/events") throw RequestError(400, "/events is the push channel: open it as a WebSocket");
        throw RequestError(404, "no page " + shown(path));
    } catch (const RequestError& error) {
        return refusal(request, error.status, error.what());
    }
}

HttpResponse PanelRequests::finish(const HttpRequest& request, const PanelAnswer& answer) const
{
    // The status comes from the panel, and the body is sent with reply()'s default JSON type.
    return keyed(request, reply(request, answer.status, answer.body));
}

HttpResponse PanelRequests::keyed(const HttpRequest& request, HttpResponse response) const
{
    // The cookie is set only when brings_key() finds the key in this request, not on every
    // response.
    if (brings_key(access_, request)) response.set(http::field::set_cookie, key_cookie(access_));
    return response;
}

HttpResponse PanelRequests::answer(const HttpRequest& request) const
{
    std::variant<HttpResponse, PanelPart> prepared = prepare(request);
    // A response from prepare() is returned as it is. Otherwise the part runs at once, on the
    // calling thread.
    if (HttpResponse* response = std::get_if<HttpResponse>(&prepared)) return std::move(*response);
    return finish(request, std::get<PanelPart>(prepared)());
}

std::optional<HttpResponse> PanelRequests::refuse_viewer(const HttpRequest& request) const
{
    if (std::optional<HttpResponse> refused = refuse(access_, request)) return refused;
    // Only /events may be upgraded. Any other path gets a 404 that names the push channel.
    if (target_path(request.target()) != "/events") return refusal(request, 404, "the push channel is /events");
    return std::nullopt;
}

}  // namespace host
