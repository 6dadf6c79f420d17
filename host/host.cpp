#include "host/host.h"

#include <algorithm>

namespace host {

using namespace frame;

PlacedGauge::PlacedGauge(const Module& module, GaugeHeader& header, std::optional<std::string> parameter_text)
    : module_(module), header_(header), parameter_text_(std::move(parameter_text)), mouse_(header.mouse_areas)
{
}

const ElementState* PlacedGauge::element(ElementKind kind, std::size_t nth) const
{
    for (const ElementState& state : elements_) {
        if (state.element->kind == kind && nth-- == 0) return &state;
    }
    return nullptr;
}

std::array<std::uint32_t, 2> PlacedGauge::host_area_words() const
{
    // Both versions hold at least the twelve words of a version-700 header.
    const auto& gauge = reinterpret_cast<const Gauge<700>&>(header_);
    return {gauge.host_area[6], gauge.host_area[7]};
}

void PlacedGauge::bind() const
{
    header_.parameter_text = parameter_text_ ? parameter_text_->c_str() : nullptr;
}

Host::Host() : services_(variables_) {}

Host::~Host()
{
    while (!placed_.empty()) remove(*placed_.back());
}

const Module& Host::load(const std::string& path)
{
    modules_.push_back(std::make_unique<Module>(path, services_.table()));
    return *modules_.back();
}

// Version-700 gauges carry lifecycle routines; this host calls steps 1 and 2
// when it places the gauge, 3 to 5 around each update and 6 and 7 when it
// discards it.
PlacedGauge& Host::place(const Module& module, std::string_view gauge_name,
                         std::optional<std::string> parameter_text)
{
    GaugeHeader* header = module.gauge(gauge_name);
    if (!header) throw ModuleError("no gauge named " + std::string(gauge_name));
    placed_.push_back(std::make_unique<PlacedGauge>(module, *header, std::move(parameter_text)));
    PlacedGauge& gauge = *placed_.back();
    gauge.bind();
    if (header->version == 700) {
        if (header->lifecycle.step_1) header->lifecycle.step_1();
        if (header->lifecycle.step_2) header->lifecycle.step_2(0);
    }
    send_service(gauge, service_set_up, module.handle());
    return gauge;
}

void Host::remove(PlacedGauge& gauge)
{
    send_service(gauge, service_discard, 0);
    const Lifecycle& lifecycle = gauge.header().lifecycle;
    if (gauge.header().version == 700) {
        if (lifecycle.step_6) lifecycle.step_6();
        if (lifecycle.step_7) lifecycle.step_7();
    }
    std::erase_if(placed_, [&](const auto& placed) { return placed.get() == &gauge; });
}

void Host::run_frame()
{
    ++frames_;
    for (auto& gauge : placed_) {
        send_service(*gauge, service_update, 0);
        update(*gauge);
    }
}

void Host::update(PlacedGauge& gauge)
{
    gauge.bind();
    const Lifecycle& lifecycle = gauge.header().lifecycle;
    const bool forwards = gauge.header().version == 700;
    if (forwards && lifecycle.step_3) lifecycle.step_3();
    gauge.elements_ = update_elements(gauge.header(), variables_, failures_, gauge.buffers_, gauge.elements_);
    if (forwards && lifecycle.step_4) lifecycle.step_4();
    if (forwards && lifecycle.step_5) lifecycle.step_5(frames_);
}

MouseOutcome Host::mouse(PlacedGauge& gauge, int x, int y, std::uint32_t action)
{
    const ResolvedArea* child = gauge.mouse().child_for(x, y, action);
    if (!child) return {};
    MouseOutcome outcome = {.area = child};
    if (child->area->key_event != 0) {
        services_.trigger_key_event(child->area->key_event, 0);
    } else if (child->area->function) {
        gauge.bind();
        ClickRecord click = {.x = x - child->box.x, .y = y - child->box.y, .gauge = &gauge.header()};
        outcome.result = child->area->function(&click, action);
    }
    return outcome;
}

void Host::panel_window_event(PlacedGauge& gauge, std::uint32_t extra)
{
    send_service(gauge, service_panel_window_event, extra);
}

void Host::set_failure(std::uint32_t key, bool active)
{
    if (active) {
        failures_.insert(key);
    } else {
        failures_.erase(key);
    }
}

void Host::send_service(PlacedGauge& gauge, std::uint32_t service, std::uintptr_t extra)
{
    if (!gauge.header().service) return;
    gauge.bind();
    gauge.header().service(&gauge.header(), service, extra);
}

}  // namespace host
