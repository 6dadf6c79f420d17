/*
 * Builds a Panel from a parsed configuration: it finds each placement's module in a list of
 * folders, loads each module once through the Host and places its gauges with boxes in design
 * units. Every failure becomes a finding instead of stopping construction. Clicks, frames and the
 * show and toggle calls all end in apply_window_events, which reads the key events and window
 * toggles that gauges added to the host's services since the last call and opens, closes or
 * toggles the windows with a matching ident. set_shown is the one place a window's visibility
 * changes, and it sends the panel window event to each of that window's gauges.
 */
#include "host/panel/panel.h"

#include "host/panel/demonstration.h"
#include "host/panel/nearest_names.h"
#include "win32/environment.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// Key event ids that view buttons send; the event's value is the ident of the window to act on.
constexpr std::uint32_t toggle_window_event = 66506;
constexpr std::uint32_t open_window_event = 66507;
constexpr std::uint32_t close_window_event = 66508;

constexpr std::string_view windows_module_suffix = ".gau";

// Module names, file suffixes and placements' module names are all compared without regard to
// case, by the Windows layer's rule.
bool same_name(std::string_view a, std::string_view b)
{
    return win32::same_ignoring_case(a, b);
}

// The cross build's output, from the program's place in the build tree
// (build/native/bin or build/sanitize/bin beside build/windows/bin).
std::filesystem::path cross_build_modules()
{
    // Three parents up from a file beside the program: for build/native/bin/x that is build, which
    // gives build/windows/bin.
    return std::filesystem::path(module_beside_program("x")).parent_path().parent_path().parent_path() /
           "windows" / "bin";
}

std::filesystem::path simulator_folder(const std::filesystem::path& configuration_folder, const PanelOptions& options)
{
    // An empty folder option makes the configuration's own folder stand for the simulator's.
    return options.folder.empty() ? configuration_folder : options.folder;
}

// The folders searched for .gau files, in order.
std::vector<std::filesystem::path> module_folders(const std::filesystem::path& configuration_folder,
                                                  const PanelOptions& options)
{
    // Order matters: find_panel_module takes the first match, so a .gau beside the configuration
    // wins over one of the same name in the gauges folder or in the cross build.
    return {configuration_folder, simulator_folder(configuration_folder, options) / "gauges", cross_build_modules()};
}

// Every .gau file of a folder, by its name without the suffix.
std::vector<std::pair<std::string, std::filesystem::path>> modules_in(const std::filesystem::path& folder)
{
    std::vector<std::pair<std::string, std::filesystem::path>> found;
    // Errors go into failure instead of throwing: a missing or unreadable folder yields no
    // modules, and iteration stops at the first failure.
    std::error_code failure;
    for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        const std::filesystem::path& path = entry->path();
        // The extension is compared ignoring case, so FOO.GAU counts; the stem keeps the file's
        // own case.
        if (same_name(path.extension().string(), windows_module_suffix)) found.push_back({path.stem().string(), path});
    }
    // Sorted by stem, then by path, so the order does not depend on the order of the directory
    // listing.
    std::sort(found.begin(), found.end());
    return found;
}

// Rounded to whole design units, at least 1.
int design_units(double size)
{
    // Clamped before rounding so that lround gets a value in range: 0.3 or any negative size
    // becomes 1, and 42.6 becomes 43.
    return std::max(1, static_cast<int>(std::lround(std::clamp(size, 1.0, 1e9))));
}

}  // namespace

std::string ConfiguredWindow::name() const
{
    return section->title.empty() ? section->section : section->title;
}

bool ConfiguredWindow::drawable() const
{
    // A window without size_mm is never drawable, and neither is one with a side longer than the
    // renderer's largest side.
    return section->size && section->size->width <= Renderer::largest_side &&
           section->size->height <= Renderer::largest_side;
}

std::optional<std::string> find_panel_module(const std::string& name, const std::filesystem::path& configuration_folder,
                                             const PanelOptions& options)
{
    // With native, only the demonstration modules count, and no folder is searched.
    if (options.native) {
        for (const std::string& path : demo_modules()) {
            if (same_name(std::filesystem::path(path).stem().string(), name)) return path;
        }
        return std::nullopt;
    }
    for (const std::filesystem::path& folder : module_folders(configuration_folder, options)) {
        for (const auto& [stem, path] : modules_in(folder)) {
            if (same_name(stem, name)) return path.string();
        }
    }
    return std::nullopt;
}

std::vector<std::string> panel_module_names(const std::filesystem::path& configuration_folder,
                                            const PanelOptions& options)
{
    std::vector<std::string> names;
    if (options.native) {
        for (const std::string& path : demo_modules()) names.push_back(std::filesystem::path(path).stem().string());
        return names;
    }
    for (const std::filesystem::path& folder : module_folders(configuration_folder, options)) {
        for (const auto& found : modules_in(folder)) names.push_back(found.first);
    }
    return names;
}

Panel::Panel(PanelConfiguration configuration, const PanelOptions& options)
    : configuration_(std::move(configuration)),
      configuration_folder_(std::filesystem::absolute(configuration_.file).parent_path()),
      findings_(configuration_.findings)
{
    // Set before any gauge is placed, so the gauges' set-up already sees this folder as the
    // simulator's.
    win32::environment().sandbox = simulator_folder(configuration_folder_, options);
    // The demonstration flight state comes first and the settings override it; a bad setting
    // throws out of the constructor.
    set_demo_flight_state(host_.variables());
    for (const std::string& setting : options.settings) host_.variables().apply_setting(setting);
    // Reserved to the exact count, so no emplace_back reallocates and references to earlier
    // windows stay valid.
    windows_.reserve(configuration_.windows.size());
    for (const WindowSection& section : configuration_.windows) {
        // The window points at its section inside configuration_, which the Panel owns, so the
        // pointer lives as long as the Panel; it starts shown as the section's visible flag says.
        ConfiguredWindow& window = windows_.emplace_back(ConfiguredWindow{&section, section.visible, {}});
        // An oversize window is still kept and its gauges are placed; only drawing it is skipped.
        if (section.size && !window.drawable()) {
            error(section.at, "[" + section.section + "] is larger than a picture of " +
                                  std::to_string(Renderer::largest_side) + " x " +
                                  std::to_string(Renderer::largest_side) + ": it is not drawn");
        }
        for (const Placement& placement : section.placements) place(window, placement, options);
    }
    // The configuration's findings and the ones added here end up in line order; stable, so
    // findings on one line keep the order in which they were found.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.at.line < b.at.line; });
}

Panel::~Panel() = default;

void Panel::error(SourcePlace at, std::string message)
{
    findings_.push_back({at, Severity::error, std::move(message)});
}

// Each module once: the first placement that names one that cannot be
// used says why; the others are skipped.
const Module* Panel::module_named(const Placement& placement, const PanelOptions& options)
{
    // Case-insensitive linear search. A module recorded as null, because it was not found or
    // failed to load, is returned as null, so later placements of it add no second finding.
    for (const auto& [name, module] : modules_) {
        if (same_name(name, placement.module)) return module;
    }
    const Module* module = nullptr;
    const std::optional<std::string> path = find_panel_module(placement.module, configuration_folder_, options);
    if (!path) {
        // The list of known names is built only when a lookup fails, and only for the suggestion
        // note.
        const std::vector<std::string> known = panel_module_names(configuration_folder_, options);
        // E.g. without native and a module named Cesna: "no module Cesna.gau beside the
        // configuration, …", followed by "; nearest: Cessna" when such a module is near.
        error(placement.module_at,
              "no module " + placement.module + (options.native ? " beside the program" : windows_module_suffix.data()) +
                  (options.native ? "" : " beside the configuration, in the simulator's gauges folder or in the "
                                         "cross build's output") +
                  nearest_names_note(placement.module, known));
    } else {
        try {
            module = &host_.load(*path);
        } catch (const std::exception& failure) {  // names the file
            error(placement.module_at, failure.what());
        }
    }
    // Recorded under the name the placement wrote, null included, so the next lookup finds it
    // whether or not loading worked.
    modules_.push_back({placement.module, module});
    return module;
}

void Panel::place(ConfiguredWindow& window, const Placement& placement, const PanelOptions& options)
{
    const Module* module = module_named(placement, options);
    if (!module) return;
    // For an unknown gauge name, the module's own gauge names serve as suggestions.
    if (!module->gauge(placement.gauge)) {
        std::vector<std::string> names;
        for (const GaugeDescription& gauge : module->gauges()) names.push_back(gauge.name);
        error(placement.gauge_at, placement.module + " has no gauge " + placement.gauge +
                                      nearest_names_note(placement.gauge, names));
        return;
    }
    PlacedGauge* gauge = nullptr;
    try {
        // Placing runs the gauge's set-up with the parameter text; an exception becomes a finding
        // at the gauge name, and the placement is dropped.
        gauge = &host_.place(*module, placement.gauge, placement.parameter_text);
    } catch (const std::exception& failure) {
        error(placement.gauge_at, failure.what());
        return;
    }
    // A missing width is the header's default width in design units; a
    // missing height keeps the gauge bitmap's proportions.
    const frame::Size pixels = renderer_.gauge_size(*gauge);
    // E.g. width 80 with no height over a 200 x 100 pixel bitmap gives height 80 * 100 / 200 = 40.
    // The max with 1 keeps a zero-sized bitmap from dividing by zero.
    const double width = placement.width ? *placement.width : gauge->description().default_width_mm;
    const double height =
        placement.height ? *placement.height : width * std::max(pixels.height, 1) / std::max(pixels.width, 1);
    window.gauges.push_back({&placement, gauge,
                             {placement.position.x, placement.position.y, design_units(width), design_units(height)}});
}

void Panel::set_shown(ConfiguredWindow& window, bool shown)
{
    // With no change there is no event: gauges get the panel window event only when their window
    // really opens or closes.
    if (window.shown == shown) return;
    window.shown = shown;
    for (PanelGauge& gauge : window.gauges) host_.panel_window_event(*gauge.gauge);
}

void Panel::show_windows(std::uint32_t ident, bool shown)
{
    for (ConfiguredWindow& window : windows_) {
        // Every window with the ident acts, because several windows may share one.
        if (window.section->ident == ident) set_shown(window, shown);
    }
    // Gauges may add window events while answering the panel window event; they are carried out
    // here.
    apply_window_events();
}

void Panel::toggle_windows(std::uint32_t ident)
{
    for (ConfiguredWindow& window : windows_) {
        if (window.section->ident == ident) set_shown(window, !window.shown);
    }
    apply_window_events();
}

// The window events that gauges sent since the last time, in order. A
// window event that makes a gauge send another is carried out the next time.
void Panel::apply_window_events()
{
    PanelServices& services = host_.services();
    // Only the entries after the seen counts are copied, and the counts move on before any window
    // changes. Entries that gauges add while answering set_shown are therefore left for the next
    // call, as the comment above says.
    const std::vector<KeyEvent> events(services.key_events().begin() + std::ptrdiff_t(events_seen_),
                                       services.key_events().end());
    const std::vector<std::uint32_t> toggles(services.window_toggles().begin() + std::ptrdiff_t(toggles_seen_),
                                             services.window_toggles().end());
    events_seen_ = services.key_events().size();
    toggles_seen_ = services.window_toggles().size();
    // Key events act before direct toggles. A key event whose id is none of the three window
    // events matches no branch and does nothing.
    for (const KeyEvent& event : events) {
        for (ConfiguredWindow& window : windows_) {
            if (window.section->ident != event.value) continue;
            if (event.id == open_window_event) set_shown(window, true);
            if (event.id == close_window_event) set_shown(window, false);
            if (event.id == toggle_window_event) set_shown(window, !window.shown);
        }
    }
    for (const std::uint32_t ident : toggles) {
        for (ConfiguredWindow& window : windows_) {
            if (window.section->ident == ident) set_shown(window, !window.shown);
        }
    }
}

std::optional<Panel::GaugePoint> Panel::gauge_at(ConfiguredWindow& window, double x, double y)
{
    // Searched from the last placed, which is drawn over the others, so the topmost gauge at the
    // point gets it.
    for (auto gauge = window.gauges.rbegin(); gauge != window.gauges.rend(); ++gauge) {
        const frame::Box& box = gauge->box;
        // Half-open box: a point on the right or bottom edge is outside this gauge.
        if (x < box.x || y < box.y || x >= box.x + box.width || y >= box.y + box.height) continue;
        const frame::Size pixels = renderer_.gauge_size(*gauge->gauge);
        // Scaled from design units to the gauge's own pixels: in a box at x 100 with width 50,
        // over a 200-pixel-wide bitmap, x 110 maps to floor(10 * 200 / 50) = 40.
        return GaugePoint{&*gauge, static_cast<int>(std::floor((x - box.x) * pixels.width / box.width)),
                          static_cast<int>(std::floor((y - box.y) * pixels.height / box.height))};
    }
    return std::nullopt;
}

bool Panel::click(ConfiguredWindow& window, double x, double y, std::uint32_t action)
{
    const std::optional<GaugePoint> at = gauge_at(window, x, y);
    if (!at) return false;
    // The gauge gets the click first; then the windows that its button asked for change at once.
    host_.mouse(*at->gauge->gauge, at->x, at->y, action);
    apply_window_events();
    return true;
}

void Panel::run_frame()
{
    // Key events that the frame itself raised, not a click, are carried out after it.
    host_.run_frame();
    apply_window_events();
}

}  // namespace host
