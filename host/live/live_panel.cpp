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
        opened_.push_back(false);
        if (!window.drawable()) {
            pictures_.emplace_back();
            continue;
        }
        PanelWindow& picture = pictures_.emplace_back(std::in_place, panel_.renderer(), window_backdrop(window)).value();
        for (const PanelGauge& gauge : window.gauges) picture.place(*gauge.gauge, gauge.box);
    }
    key_events_seen_ = panel_.host().services().key_events().size();
    key_events_sent_ = key_events_seen_;
    win32::environment().calls.clear();
}

std::vector<PictureChange> LivePanel::frame(double seconds)
{
    run(seconds);
    std::vector<PictureChange> changes;
    for (const WindowBox& changed : draw()) {
        changes.push_back({changed.window, changed.box, pictures_[changed.window]->picture().png(changed.box)});
    }
    return changes;
}

void LivePanel::run(double seconds)
{
    if (playing_) run_flight(seconds);
    link_time_ += seconds;
    if (link_) exchange_with_flightgear();
    panel_.run_frame();
    note_calls();
    for (std::size_t index = 0; index < pictures_.size(); ++index) {
        const bool shown = panel_.windows()[index].shown;
        if (shown == shown_[index]) continue;
        shown_[index] = shown;
        opened_[index] = shown;
        windows_changed_ = true;
        log_.push_back({"window", panel_.windows()[index].name() + (shown ? " opens" : " closes")});
    }
}

std::vector<WindowBox> LivePanel::draw()
{
    std::vector<WindowBox> changed;
    for (std::size_t index = 0; index < pictures_.size(); ++index) {
        if (!pictures_[index] || !shown_[index]) continue;
        PanelWindow& picture = *pictures_[index];
        std::vector<frame::Box> boxes = picture.update();
        // A viewer may have come while it was closed: it has nothing of it yet.
        if (opened_[index]) boxes = {picture.picture().whole()};
        opened_[index] = false;
        for (const frame::Box& box : boxes) changed.push_back({index, box});
    }
    return changed;
}

std::vector<PictureChange> LivePanel::whole_windows()
{
    std::vector<PictureChange> windows;
    for (std::size_t index = 0; index < pictures_.size(); ++index) {
        if (!pictures_[index] || !panel_.windows()[index].shown) continue;
        PanelWindow& picture = *pictures_[index];
        picture.update();
        const frame::Box whole = picture.picture().whole();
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

void LivePanel::follow(FlightGearLink link)
{
    link_ = std::move(link);
    key_events_sent_ = panel_.host().services().key_events().size();
}

// The key events since the last frame go back first, as their changes left
// the tokens, so that the packets that follow do not undo them; then the
// latest packet sets the tokens it feeds.
void LivePanel::exchange_with_flightgear()
{
    VariableStore& variables = panel_.host().variables();
    const std::vector<KeyEvent>& events = panel_.host().services().key_events();
    link_->send_changes(std::span(events).subspan(std::min(key_events_sent_, events.size())), variables, link_time_);
    key_events_sent_ = events.size();
    const std::vector<Packet> packets = link_->receive(link_time_);
    if (!packets.empty()) link_->feed(packets.back(), variables, link_time_);
    for (std::string& note : link_->take_notes()) log_.push_back({"flightgear", std::move(note)});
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
