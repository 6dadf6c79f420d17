#include "host/server/panel_views.h"

#include <set>

namespace host {

using json = nlohmann::json;

namespace {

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

PushLine event_line(const char* event, json data)
{
    data["event"] = event;
    return {.text = data.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"};
}

PushLine picture_line(LivePanel& live, const PictureChange& change)
{
    PushLine line = event_line("picture", {{"window", change.window},
                                           {"frame", live.panel().host().frames()},
                                           {"x", change.box.x},
                                           {"y", change.box.y},
                                           {"width", change.box.width},
                                           {"height", change.box.height},
                                           {"png", base64(change.png)}});
    line.window = change.window;
    line.box = change.box;
    return line;
}

}  // namespace

bool PushLine::covers(const PushLine& earlier) const
{
    return window && earlier.window == window && box.x <= earlier.box.x && box.y <= earlier.box.y &&
           box.x + box.width >= earlier.box.x + earlier.box.width && box.y + box.height >= earlier.box.y + earlier.box.height;
}

json windows_view(LivePanel& live)
{
    json windows = json::array();
    const std::vector<ConfiguredWindow>& configured = live.panel().windows();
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

json tokens_view(LivePanel& live)
{
    std::set<std::string> placed;
    for (const ConfiguredWindow& window : live.panel().windows()) {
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

json flight_view(const LivePanel& live)
{
    if (!live.has_flight()) return nullptr;
    return {{"time", live.flight_time()}, {"duration", live.flight().duration()}, {"playing", live.playing()}};
}

json link_view(const LivePanel& live)
{
    if (!live.following()) return nullptr;
    const LinkStatus status = live.link_status();
    return {{"state", state_name(status.state)},
            {"port", status.port},
            {"packets", status.packets},
            {"skipped", status.skipped},
            {"seconds_since_last", status.seconds_since_last}};
}

PushMessage frame_message(LivePanel& live, double seconds, bool with_link)
{
    const bool was_playing = live.playing();
    PushMessage message;
    for (const PictureChange& change : live.frame(seconds)) message.push_back(picture_line(live, change));
    for (const LogEntry& entry : live.take_log()) message.push_back(event_line("log", {{"kind", entry.kind}, {"text", entry.text}}));
    if (live.take_windows_changed()) message.push_back(event_line("windows", {{"windows", windows_view(live)}}));
    if (live.playing() || was_playing) message.push_back(event_line("flight", {{"flight", flight_view(live)}}));
    if (with_link && live.following()) message.push_back(event_line("link", {{"link", link_view(live)}}));
    return message;
}

PushMessage whole_message(LivePanel& live)
{
    PushMessage message = {event_line("windows", {{"windows", windows_view(live)}})};
    for (const PictureChange& change : live.whole_windows()) message.push_back(picture_line(live, change));
    if (live.has_flight()) message.push_back(event_line("flight", {{"flight", flight_view(live)}}));
    if (live.following()) message.push_back(event_line("link", {{"link", link_view(live)}}));
    return message;
}

}  // namespace host
