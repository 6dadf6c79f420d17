#pragma once

// A panel as the host shows it: the modules that a panel configuration
// names, each loaded once, every placement's gauge placed with its
// parameter text (set-up as the host does it), and the panel windows that
// hold them, each shown or hidden.
//
// What this host does with panel windows, where the host's behaviour is
// ours to decide:
// - A window's design units are its pixels here: a window of size_mm=600,300
//   is drawn 600 x 300 pixels, and each gauge fills its placement's
//   rectangle, scaled from its own bitmap's pixels.
// - The view buttons' key events open (66507), close (66508) and toggle
//   (66506) the windows whose ident is the event's value, as does the
//   toggle panel window service. A window that opens or closes sends the
//   panel window event (service 16) to each of its own gauges.

#include "host/core/host.h"
#include "host/drawing/render.h"
#include "host/panel/panel_configuration.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct PanelOptions {
    // The modules built for this machine instead of the .gau files.
    bool native = false;
    // TOKEN=VALUE over the built-in flight state, in the token's own kind,
    // before the gauges are placed. A bad one throws TokenError.
    std::vector<std::string> settings;
    // The folder that stands for the simulator's folder (the hour files are
    // in its gauges folder); empty: the folder that holds the configuration.
    std::filesystem::path folder;
};

// A placed gauge and the rectangle it fills in its window, in design units.
struct PanelGauge {
    const Placement* placement;
    PlacedGauge* gauge;
    frame::Box box;
};

struct ConfiguredWindow {
    const WindowSection* section;
    bool shown;
    std::vector<PanelGauge> gauges;  // in placement order: each drawn over the ones before

    // The title, or the section's name without one.
    std::string name() const;
    // Whether it can be drawn: it has a size that a picture can take.
    bool drawable() const;
};

class Panel {
public:
    // Loads the modules and places the gauges. A module or gauge that
    // cannot be used is a finding, and the rest of the panel is placed.
    Panel(PanelConfiguration configuration, const PanelOptions& options);
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    const PanelConfiguration& configuration() const { return configuration_; }
    // What reading the configuration and placing its gauges found.
    const std::vector<Finding>& findings() const { return findings_; }

    Host& host() { return host_; }
    Renderer& renderer() { return renderer_; }
    std::vector<ConfiguredWindow>& windows() { return windows_; }
    const std::vector<ConfiguredWindow>& windows() const { return windows_; }
    // The modules the configuration names, by the name it gives them, and
    // the file each was found in.
    const std::vector<std::pair<std::string, const Module*>>& modules() const { return modules_; }

    // Opens, closes or toggles every window with that ident.
    void show_windows(std::uint32_t ident, bool shown);
    void toggle_windows(std::uint32_t ident);

    // A click at a point of a window, in design units: the topmost gauge
    // there gets it, and the panel windows that it opens, closes or
    // toggles change. False when no gauge is there.
    bool click(ConfiguredWindow& window, double x, double y, std::uint32_t action = frame::mouse_left_click);

    // The topmost gauge at a point of a window, in design units, and the
    // point in that gauge's own pixels; none when no gauge is there.
    struct GaugePoint {
        PanelGauge* gauge;
        int x;
        int y;
    };
    std::optional<GaugePoint> gauge_at(ConfiguredWindow& window, double x, double y);

    // One frame, then the panel windows that key events sent outside a
    // click (a flight's, a setting's) open or close.
    void run_frame();

private:
    const Module* module_named(const Placement& placement, const PanelOptions& options);
    void place(ConfiguredWindow& window, const Placement& placement, const PanelOptions& options);
    void set_shown(ConfiguredWindow& window, bool shown);
    void apply_window_events();
    void error(SourcePlace at, std::string message);

    PanelConfiguration configuration_;
    std::filesystem::path configuration_folder_;
    std::vector<Finding> findings_;
    Host host_;
    Renderer renderer_;
    std::vector<std::pair<std::string, const Module*>> modules_;  // null: not usable
    std::vector<ConfiguredWindow> windows_;
    std::size_t events_seen_ = 0;
    std::size_t toggles_seen_ = 0;
};

// Where a module named in a configuration is found: NAME.gau (any case)
// beside the configuration, in the simulator folder's gauges folder or in
// the cross build's output; with `native`, the module built for this
// machine beside the program. None when it is in none of them.
std::optional<std::string> find_panel_module(const std::string& name, const std::filesystem::path& configuration_folder,
                                             const PanelOptions& options);

// The names of the modules those places hold, for suggestions.
std::vector<std::string> panel_module_names(const std::filesystem::path& configuration_folder,
                                            const PanelOptions& options);

}  // namespace host
