/*
 * Loads gauge modules, places gauges from them and drives each placement through set-up, per-frame
 * updates, mouse clicks and discard, calling into the module's own code at each step. Host owns
 * the modules and the PlacedGauge objects. Each PlacedGauge holds module memory for its parameter
 * text and its click record, and releases both in its destructor. Before any of a gauge's code
 * runs, bind writes this placement's parameter-text address into the gauge header that its
 * placements share. Every such call goes through within, which turns a runtime error into a
 * ModuleFault naming the module file and the gauge.
 */
#include "host/core/host.h"

#include "win32/environment.h"

#include <algorithm>
#include <filesystem>

namespace host {

using namespace frame;

namespace {

// Indexes into a gauge's lifecycle array, so step_1 is entry 0 and step_7 is entry 6.
enum LifecycleStep { step_1, step_2, step_3, step_4, step_5, step_6, step_7 };

// Runs a step of a placed gauge's code; what goes wrong inside the module
// names the module file and the gauge.
template <typename Step> auto within(const PlacedGauge& gauge, Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const std::runtime_error& error) {  // ModuleFault or DescriptorError
        const std::string file = std::filesystem::path(gauge.module().path()).filename().string();
        throw ModuleFault(file + ": gauge " + gauge.name() + ": " + error.what());
    }
}

// Copies the text together with its terminating NUL into module memory, so an empty string still
// takes one byte.
Address place_text(ModuleSpace& space, const std::string& text)
{
    const Address at = space.allocate(text.size() + 1);
    space.write(at, text.c_str(), text.size() + 1);
    return at;
}

}  // namespace

PlacedGauge::PlacedGauge(const Module& module, const GaugeDescription& gauge,
                         std::optional<std::string> parameter_text)
    : module_(module),
      description_(gauge),
      parameter_text_(parameter_text ? place_text(module.space(), *parameter_text) : 0),
      mouse_(gauge.mouse_areas),
      click_record_(module.space().allocate(module.space().layout().click.size)),
      buffers_(module.space())
{
}

PlacedGauge::~PlacedGauge()
{
    module_.space().release(click_record_);
    if (parameter_text_ != 0) module_.space().release(parameter_text_);
}

const ElementState* PlacedGauge::element(ElementKind kind, std::size_t nth) const
{
    for (const ElementState& state : elements_) {
        // nth counts down only on elements of the matching kind, so nth = 1 returns the second
        // needle even when other kinds come between the two.
        if (state.element.kind == kind && nth-- == 0) return &state;
    }
    return nullptr;
}

std::array<std::uint32_t, 2> PlacedGauge::host_area_words() const
{
    // Words seven and eight of the host area are entries 6 and 7.
    return {description_.host_area[6], description_.host_area[7]};
}

void PlacedGauge::bind() const
{
    ModuleSpace& space = module_.space();
    // The parameter-text field sits at a layout-given offset from the gauge header's address.
    const Address text_field = description_.address + space.layout().gauge.parameter_text;
    writing_record([&] { return "gauge header at " + hex_address(description_.address); },
                   [&] { space.write_address(text_field, parameter_text_); });
}

void PlacedGauge::reread()
{
    // Set-up may change the descriptors, so the mouse map, table headings and element states are
    // rebuilt from the new reading.
    description_ = read_gauge(module_.space(), description_.address);
    mouse_ = MouseMap(description_.mouse_areas);
    write_table_headings(module_.space(), description_);
    elements_ = element_states(description_);
}

Host::Host(TokenTable tokens)
    : main_window_(win32::environment().create_window(main_window_class, "gaugehost")),
      variables_(tokens),
      services_(variables_)
{
}

Host::~Host()
{
    // Each remove erases its placement even when the module faults, so the list shrinks on every
    // pass and the loop ends. Gauges go in the reverse of the order they were placed.
    while (!placed_.empty()) {
        try {
            remove(*placed_.back());
        } catch (const ModuleFault&) {
            // The placement is gone all the same; nothing can be reported from here.
        }
    }
    // Modules are forgotten by the variable store only after all their gauges have been discarded.
    for (const auto& module : modules_) variables_.forget(module->space());
    win32::environment().destroy_window(main_window_);
}

const Module& Host::load(const std::string& path)
{
    // Each call loads a new Module, even for a path that is already loaded.
    modules_.push_back(std::make_unique<Module>(path, services_));
    return *modules_.back();
}

// Version-700 gauges carry lifecycle routines; this host calls steps 1 and 2
// when it places the gauge, 3 to 5 around each update and 6 and 7 when it
// discards it.
PlacedGauge& Host::place(const Module& module, std::string_view gauge_name, std::optional<std::string> parameter_text)
{
    const GaugeDescription* gauge = module.gauge(gauge_name);
    if (!gauge) throw ModuleError("no gauge named " + std::string(gauge_name));
    // The placement is listed before its set-up runs, so that bind and the services see it. On a
    // fault, pop_back destroys it and its module memory is released.
    placed_.push_back(std::make_unique<PlacedGauge>(module, *gauge, std::move(parameter_text)));
    PlacedGauge& placed = *placed_.back();
    try {
        within(placed, [&] {
            placed.bind();
            if (gauge->version == 700) {
                if (gauge->lifecycle[step_1]) module.call_routine(gauge->lifecycle[step_1]);
                if (gauge->lifecycle[step_2]) module.call_routine(gauge->lifecycle[step_2], 0);
            }
            send_service(placed, service_set_up, module.handle());
            services_.forget(module.space());
            placed.reread();
        });
    } catch (const ModuleFault&) {
        placed_.pop_back();  // a gauge whose set-up fails is not placed
        throw;
    }
    return placed;
}

// The placement goes even when the module faults on the way out.
void Host::remove(PlacedGauge& gauge)
{
    // The destructor runs on a normal return and on an exception alike. It destroys the
    // PlacedGauge, so the caller's reference is dangling once remove returns.
    struct Forget {
        Host& host;
        PlacedGauge& gauge;
        ~Forget()
        {
            std::erase_if(host.placed_, [&](const auto& placed) { return placed.get() == &gauge; });
        }
    } forget{*this, gauge};
    within(gauge, [&] {
        send_service(gauge, service_discard, 0);
        const GaugeDescription& description = gauge.description();
        if (description.version == 700) {
            if (description.lifecycle[step_6]) gauge.module().call_routine(description.lifecycle[step_6]);
            if (description.lifecycle[step_7]) gauge.module().call_routine(description.lifecycle[step_7]);
        }
    });
}

void Host::run_frame()
{
    // Counted before the updates, so step 5 receives 1 on the first frame.
    ++frames_;
    for (auto& gauge : placed_) {
        within(*gauge, [&] {
            send_service(*gauge, service_update, 0);
            update(*gauge);
        });
    }
}

void Host::update(PlacedGauge& gauge)
{
    gauge.bind();
    const GaugeDescription& description = gauge.description();
    const Module& module = gauge.module();
    const bool forwards = description.version == 700;
    if (forwards && description.lifecycle[step_3]) module.call_routine(description.lifecycle[step_3]);
    // Step 3 runs before the elements are evaluated, and steps 4 and 5 run after them; only
    // version-700 gauges get any of the three.
    update_elements(module.space(), gauge.elements_, variables_, failures_, gauge.buffers_);
    if (forwards && description.lifecycle[step_4]) module.call_routine(description.lifecycle[step_4]);
    if (forwards && description.lifecycle[step_5]) module.call_routine(description.lifecycle[step_5], frames_);
}

MouseOutcome Host::mouse(PlacedGauge& gauge, int x, int y, std::uint32_t action)
{
    return within(gauge, [&] { return click(gauge, x, y, action); });
}

MouseOutcome Host::click(PlacedGauge& gauge, int x, int y, std::uint32_t action)
{
    const ResolvedArea* child = gauge.mouse().child_for(x, y, action);
    // No child answered, so the outcome has a null area and no result.
    if (!child) return {};
    MouseOutcome outcome = {.area = child};
    // A key event takes precedence: the mouse function is called only when the area has no key
    // event.
    if (child->area.key_event != 0) {
        services_.trigger_key_event(child->area.key_event, 0);
    } else if (child->area.function != 0) {
        gauge.bind();
        ModuleSpace& space = gauge.module().space();
        const RecordLayout::Click& click = space.layout().click;
        // Coordinates are made relative to the child's box: a click at (50, 30) in a box at (40,
        // 20) writes (10, 10).
        space.write_u32(gauge.click_record_ + click.x, static_cast<std::uint32_t>(x - child->box.x));
        space.write_u32(gauge.click_record_ + click.y, static_cast<std::uint32_t>(y - child->box.y));
        space.write_address(gauge.click_record_ + click.gauge, gauge.description().address);
        outcome.result = space.call_mouse_function(child->area.function, gauge.click_record_, action);
    }
    return outcome;
}

void Host::panel_window_event(PlacedGauge& gauge, std::uint32_t extra)
{
    within(gauge, [&] { send_service(gauge, service_panel_window_event, extra); });
}

void Host::set_failure(std::uint32_t key, bool active)
{
    if (active) {
        failures_.insert(key);
    } else {
        failures_.erase(key);
    }
}

void Host::send_service(PlacedGauge& gauge, std::uint32_t service, Address extra)
{
    // A gauge without a service callback gets nothing, not even a bind.
    if (gauge.description().service == 0) return;
    gauge.bind();
    gauge.module().space().call_service_callback(gauge.description().service, gauge.description().address, service,
                                                 extra);
}

}  // namespace host
