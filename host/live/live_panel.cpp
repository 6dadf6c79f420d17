#include "host/live/live_panel.h"

#include "host/panel/panel_picture.h"
#include "panel/parameter_text.h"
#include "win32/environment.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace host {

namespace {

// The Windows calls that the log shows: the sound player's and the hour
// meter's file work.
std::optional<std::string> call_kind(std::string_view function)
{
    if (function.find("DirectSound") != std::string_view::npos) return "sound";
    for (std::string_view file : {"CreateFileA", "WriteFile", "MoveFileA", "MoveFileExA", "DeleteFileA"}) {
        if (function == file) return "file";
    }
    return std::nullopt;
}

std::string number_text(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

}  // namespace

LivePanel::LivePanel(Panel& panel) : panel_(panel)
{
    for (const ConfiguredWindow& window : panel_.windows()) {
        shown_.push_back(window.shown);
        if (!window.drawable()) {
            pictures_.emplace_back();
            continue;
        }
        PanelWindow& picture = pictures_.emplace_back(std::in_place, panel_.renderer(), window_backdrop(window)).value();
        for (const PanelGauge& gauge : window.gauges) picture.place(*gauge.gauge, gauge.box);
    }
    key_events_seen_ = panel_.host().services().key_events().size();
    win32::environment().calls.clear();
}

std::vector<PictureChange> LivePanel::frame(double seconds)
{
    if (playing_) run_flight(seconds);
    panel_.run_frame();
    note_calls();
    std::vector<PictureChange> changes;
    for (std::size_t index = 0; index < pictures_.size(); ++index) {
        const bool shown = panel_.windows()[index].shown;
        const bool opened = shown && !shown_[index];
        if (shown != shown_[index]) {
            shown_[index] = shown;
            windows_changed_ = true;
            log_.push_back({"window", panel_.windows()[index].name() + (shown ? " opens" : " closes")});
        }
        if (!pictures_[index] || !shown) continue;
        PanelWindow& picture = *pictures_[index];
        std::vector<frame::Box> boxes = picture.update();
        // A viewer may have come while it was hidden: it has nothing of it yet.
        if (opened) boxes = {{0, 0, picture.picture().width(), picture.picture().height()}};
        for (const frame::Box& box : boxes) changes.push_back({index, box, picture.picture().png(box)});
    }
    return changes;
}

std::vector<PictureChange> LivePanel::whole_windows()
{
    std::vector<PictureChange> windows;
    for (std::size_t index = 0; index < pictures_.size(); ++index) {
        if (!pictures_[index] || !panel_.windows()[index].shown) continue;
        PanelWindow& picture = *pictures_[index];
        picture.update();
        const frame::Box whole = {0, 0, picture.picture().width(), picture.picture().height()};
        windows.push_back({index, whole, picture.picture().png(whole)});
    }
    return windows;
}

const Picture* LivePanel::picture(std::size_t window) const
{
    return window < pictures_.size() && pictures_[window] ? &pictures_[window]->picture() : nullptr;
}

std::vector<LogEntry> LivePanel::take_log()
{
    return std::exchange(log_, {});
}

bool LivePanel::take_windows_changed()
{
    return std::exchange(windows_changed_, false);
}

ConfiguredWindow& LivePanel::window_at(std::size_t window)
{
    if (window >= panel_.windows().size()) throw PanelRequestError("no window " + std::to_string(window));
    return panel_.windows()[window];
}

void LivePanel::mouse(std::size_t window, double x, double y, std::uint32_t action)
{
    ConfiguredWindow& shown = window_at(window);
    const frame::Size size = shown.section->size.value_or(frame::Size{});
    if (!(x >= 0 && y >= 0 && x < size.width && y < size.height)) {
        throw PanelRequestError("the point " + number_text(x) + ", " + number_text(y) + " lies outside window " +
                                shown.name());
    }
    panel_.click(shown, x, y, action);
}

Hover LivePanel::hover(std::size_t window, double x, double y)
{
    const std::optional<Panel::GaugePoint> at = panel_.gauge_at(window_at(window), x, y);
    if (!at) return {};
    const MouseMap& mouse = at->gauge->gauge->mouse();
    Hover hover = {.gauge = at->gauge->gauge->name(), .tooltip = mouse.tooltip_at(at->x, at->y)};
    if (const ResolvedArea* area = mouse.child_at(at->x, at->y)) hover.cursor = area->area.cursor;
    for (const panel::DirectoryName& entry : panel::tooltip_directory()) {
        if (entry.number == hover.tooltip) hover.tooltip_name = entry.name;
    }
    return hover;
}

void LivePanel::show(std::size_t window, bool shown)
{
    ConfiguredWindow& configured = window_at(window);
    if (configured.shown == shown) return;
    if (!configured.section->ident) throw PanelRequestError("window " + configured.name() + " has no ident to open it by");
    panel_.show_windows(*configured.section->ident, shown);
}

void LivePanel::set_token(std::uint32_t token, std::string_view text)
{
    VariableStore& variables = panel_.host().variables();
    variables.set_value(token, parse_value(variables.tokens().at(token), text));
}

std::string LivePanel::token_text(std::uint32_t token) const
{
    const HostValue* value = panel_.host().variables().value(token);
    if (!value) return {};
    if (const double* number = std::get_if<double>(value)) return number_text(*number);
    if (const std::uint32_t* whole = std::get_if<std::uint32_t>(value)) return std::to_string(*whole);
    return std::get<std::string>(*value);
}

void LivePanel::play(Flight flight)
{
    flight_ = std::move(flight);
    playing_ = true;
    for (const Token& token : panel_.host().variables().tokens().all()) panel_.host().variables().clear(token.number);
    seek(0);
    for (const FlightActions& actions : flight_->actions_between(-1, 0)) {
        for (const KeyEvent& event : actions.events) panel_.host().services().trigger_key_event(event.id, event.value);
    }
}

void LivePanel::seek(double time)
{
    if (!flight_) return;
    flight_time_ = std::isfinite(time) ? std::clamp(time, 0.0, flight_->duration()) : 0.0;
    flight_->set_values(panel_.host().variables(), flight_time_);
}

// Moves the flight on: its values at the new time, and the events and
// clicks of the rows passed on the way.
void LivePanel::run_flight(double seconds)
{
    const double from = flight_time_;
    seek(from + seconds);
    for (const FlightActions& actions : flight_->actions_between(from, flight_time_)) {
        for (const KeyEvent& event : actions.events) panel_.host().services().trigger_key_event(event.id, event.value);
        for (const FlightClick& click : actions.clicks) {
            for (ConfiguredWindow& window : panel_.windows()) {
                for (PanelGauge& gauge : window.gauges) {
                    if (gauge.gauge->name() == click.gauge) panel_.host().mouse(*gauge.gauge, click.x, click.y);
                }
            }
        }
    }
    if (flight_time_ >= flight_->duration()) playing_ = false;
}

// The key events and the Windows calls since the last frame, into the log.
void LivePanel::note_calls()
{
    const std::vector<KeyEvent>& events = panel_.host().services().key_events();
    for (; key_events_seen_ < events.size(); ++key_events_seen_) {
        const KeyEvent& event = events[key_events_seen_];
        log_.push_back({"key", std::to_string(event.id) + " = " + std::to_string(event.value)});
    }
    std::vector<win32::RecordedCall>& calls = win32::environment().calls;
    for (const win32::RecordedCall& call : calls) {
        if (const std::optional<std::string> kind = call_kind(call.function)) {
            log_.push_back({*kind, call.function + " " + call.detail});
        }
    }
    calls.clear();
}

std::string_view css_cursor(std::int32_t cursor)
{
    switch (cursor) {
    case frame::cursor_hand: return "pointer";
    case frame::cursor_up_arrow: return "n-resize";
    case frame::cursor_down_arrow: return "s-resize";
    default: return "default";
    }
}

}  // namespace host
