#pragma once

// The host stand-in: loads gauge modules, places gauges, runs frames and
// passes mouse actions, taking the simulator's side of every interface.

#include "host/core/module_loader.h"
#include "host/model/element_state.h"
#include "host/model/mouse.h"
#include "host/model/panel_services.h"
#include "host/model/variable_store.h"
#include "win32/caller.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class PlacedGauge {
public:
    PlacedGauge(const Module& module, const GaugeDescription& gauge, std::optional<std::string> parameter_text);
    ~PlacedGauge();
    PlacedGauge(const PlacedGauge&) = delete;
    PlacedGauge& operator=(const PlacedGauge&) = delete;

    const Module& module() const { return module_; }
    // The gauge's descriptors as they stood after its set-up (which may
    // change its root bitmap, tooltips and fonts): frames read no others.
    const GaugeDescription& description() const { return description_; }
    const std::string& name() const { return description_.name; }
    const MouseMap& mouse() const { return mouse_; }

    // Words seven and eight of the header's host area, as the module gives
    // them. This host keeps them for display and gives them no further meaning.
    std::array<std::uint32_t, 2> host_area_words() const;

    // What the elements showed at the last frame, in drawing order.
    const std::vector<ElementState>& elements() const { return elements_; }
    // The nth element of a kind (0 first) at the last frame, or null.
    const ElementState* element(frame::ElementKind kind, std::size_t nth = 0) const;

private:
    friend class Host;
    // Points the shared descriptors at this placement before its code runs.
    void bind() const;
    // Reads the descriptors again, after the set-up service, and makes the
    // element states that frames update.
    void reread();

    const Module& module_;
    GaugeDescription description_;
    Address parameter_text_ = 0;  // in the module's memory; 0: none
    MouseMap mouse_;
    Address click_record_;
    TextBuffers buffers_;
    std::vector<ElementState> elements_;
};

// What a mouse action reached.
struct MouseOutcome {
    const ResolvedArea* area = nullptr;  // null: no child answered
    std::optional<std::uint32_t> result;  // the mouse function's, when one was called
};

class Host {
public:
    // The simulator's main window, which the click sound player looks for:
    // the class of the executable this host stands for, the Windows
    // process's default executable path.
    static constexpr const char* main_window_class = "FS98MAIN";

    // The tokens it keeps values for: those the gauges read, unless a test
    // module reads others. Opens its main window in the Windows process.
    explicit Host(TokenTable tokens = gauge_tokens());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Throws ModuleError with a one-line reason. The calls below throw
    // ModuleFault, naming the module file and the gauge, when something goes
    // wrong inside the module's code or records.
    const Module& load(const std::string& path);

    // Places a gauge and sends it the set-up service. A parameter text of
    // nullopt leaves the header's address null. Throws ModuleError for an
    // unknown gauge name.
    PlacedGauge& place(const Module& module, std::string_view gauge_name,
                       std::optional<std::string> parameter_text = std::string());
    // Sends the discard service and forgets the placement (also when the
    // module faults on the way).
    void remove(PlacedGauge& gauge);

    // One frame: the update service, then every element of every placed gauge.
    void run_frame();

    MouseOutcome mouse(PlacedGauge& gauge, int x, int y, std::uint32_t action = frame::mouse_left_click);
    void panel_window_event(PlacedGauge& gauge, std::uint32_t extra = 0);

    void set_failure(std::uint32_t key, bool active);

    VariableStore& variables() { return variables_; }
    PanelServices& services() { return services_; }
    std::uint32_t frames() const { return frames_; }

private:
    MouseOutcome click(PlacedGauge& gauge, int x, int y, std::uint32_t action);
    void send_service(PlacedGauge& gauge, std::uint32_t service, Address extra);
    void update(PlacedGauge& gauge);

    const win32::Handle main_window_;
    VariableStore variables_;
    PanelServices services_;
    std::vector<std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<PlacedGauge>> placed_;
    std::set<std::uint32_t> failures_;
    std::uint32_t frames_ = 0;
};

}  // namespace host
