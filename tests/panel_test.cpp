// The sample aircraft's panel (examples/panel.cfg) on both backends: every
// gauge of both modules placed, nothing for the checker to say, the view
// buttons opening and closing the other windows by their idents, and the
// same pictures from both builds.

#include "host/panel/panel.h"
#include "host/panel/panel_check.h"
#include "host/panel/panel_picture.h"
#include "tests/host_test.h"
#include "tests/project_files.h"

#include <algorithm>
#include <set>

namespace {

using project_files::sample_panel;

// Maps the test's backend to panel options: only Backend::native sets the native flag, so the
// emulated run builds with native = false.
host::PanelOptions options_for(Backend backend)
{
    return {.native = backend == Backend::native};
}

// Builds one Panel from the sample configuration for the backend under test, and finds windows by
// title and gauges by name so that tests can click them.
class SamplePanelFixture : public HostTest {
protected:
    // Linear search by window name; the first window whose name equals the title is returned.
    host::ConfiguredWindow& window(std::string_view title)
    {
        const auto found = std::find_if(panel.windows().begin(), panel.windows().end(),
                                        [&](const host::ConfiguredWindow& w) { return w.name() == title; });
        EXPECT_NE(found, panel.windows().end()) << title;
        return *found;
    }

    // Clicks the middle of the gauge's box in its window.
    void click(std::string_view window_title, std::string_view gauge)
    {
        // The window is looked up first, so a wrong title is reported by window() before any gauge
        // is searched.
        host::ConfiguredWindow& in = window(window_title);
        for (const host::PanelGauge& placed : in.gauges) {
            // Gauges are matched by the name in their placement; only the first match is clicked.
            if (placed.placement->gauge != gauge) continue;
            const frame::Box& box = placed.box;
            // The point is the box's centre in window coordinates, e.g. a box at x 10 and 40 wide
            // is clicked at x 30, and the panel must report the click as taken.
            EXPECT_TRUE(panel.click(in, box.x + box.width / 2.0, box.y + box.height / 2.0)) << gauge;
            return;
        }
        // Reached only when no placed gauge in the window carries that name.
        ADD_FAILURE() << "no " << gauge << " in " << window_title;
    }

    // Built when the fixture is constructed, so every test starts from the configuration as read,
    // with no window toggled yet.
    host::Panel panel{host::read_panel_configuration(sample_panel), options_for(backend())};
};

using SamplePanel = OnBoth<SamplePanelFixture>;
ON_BOTH_BACKENDS(SamplePanel);

// Names go into sets, so a gauge placed in several windows counts once; the two sets must then
// match exactly.
TEST_P(SamplePanel, PlacesEveryGaugeOfBothModulesAndTheCheckerHasNothingToSay)
{
    std::set<std::string> placed;
    for (const host::ConfiguredWindow& window : panel.windows()) {
        for (const host::PanelGauge& gauge : window.gauges) placed.insert(gauge.gauge->name());
    }
    std::set<std::string> every;
    for (const auto& [name, module] : panel.modules()) {
        // A null module fails the test here, before its gauges would be read.
        ASSERT_TRUE(module) << name;
        for (const host::GaugeDescription& gauge : module->gauges()) every.insert(gauge.name);
    }
    // Together the two modules describe 53 distinct gauge names.
    EXPECT_EQ(every.size(), 53u);
    EXPECT_EQ(placed, every);
    // Each finding becomes its own failure, formatted as if it came from panel.cfg.
    for (const host::Finding& finding : host::check_panel(panel)) {
        ADD_FAILURE() << host::format_finding("panel.cfg", finding);
    }
}

// One scenario: the clicks in order, then the window whose shown state is checked afterwards.
struct ClickCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> clicks;  // window, gauge
    const char* window;
    bool shown;
};

class ViewButtonsOfTheSample : public SamplePanelFixture, public ::testing::WithParamInterface<ClickCase> {};
INSTANTIATE_ON_BOTH_BACKENDS(
    ViewButtonsOfTheSample,
    ::testing::Values(
        ClickCase{"RadiosOpen", {{"Main panel", "View_Radios"}}, "Radio stack", true},
        ClickCase{"RadiosToggleShut", {{"Main panel", "View_Radios"}, {"Main panel", "View_Radios"}}, "Radio stack",
                  false},
        ClickCase{"RadiosCloseThemselves", {{"Main panel", "View_Radios"}, {"Radio stack", "Close_Subpanel"}},
                  "Radio stack", false},
        ClickCase{"CompassToggledAway", {{"Main panel", "Instrument_Zoom"}}, "Compass", false},
        ClickCase{"StandbyOpens", {{"Main panel", "Nav_Instruments_Toggle"}}, "Standby instruments", true},
        ClickCase{"FuelSelectorsByNumber", {{"Main panel", "Fuel_Zoom"}}, "Fuel selectors", true},
        ClickCase{"ViewStepsLeaveTheWindows", {{"Main panel", "Show_Yoke"}}, "Main panel", true}));

// Clicking the same button twice toggles its window back, and Show_Yoke steps the view without
// hiding the main panel.
TEST_P(ViewButtonsOfTheSample, OpenAndCloseWindowsByTheirIdents)
{
    const ClickCase& c = GetParam();
    for (const auto& [window_title, gauge] : c.clicks) click(window_title, gauge);
    EXPECT_EQ(window(c.window).shown, c.shown);
}

// A window that opens sends its gauges the panel window event: a button
// with an a key closes the window it names.
TEST_P(SamplePanel, WindowEventClosesWhatTheButtonNames)
{
    // Window01 has ident 50 and starts hidden; its one gauge is a Close_Subpanel button whose last
    // field names MAIN_PANEL.
    const std::string text = "[Window00]\nsize_mm=100,100\nident=MAIN_PANEL\n"
                             "[Window01]\nsize_mm=100,100\nident=50\nvisible=0\n"
                             "gauge00=Brimsett!Close_Subpanel, 10, 10,,, aMAIN_PANEL\n";
    host::Panel small(host::parse_panel_configuration(text, sample_panel), options_for(backend()));
    // front() is evaluated only when the assertion fails, so never on an empty list.
    ASSERT_TRUE(small.findings().empty()) << small.findings().front().message;
    // Showing ident 50 opens Window01; its button then receives the window event and closes the
    // main panel it names.
    small.show_windows(50, true);
    EXPECT_TRUE(small.windows()[1].shown);
    EXPECT_FALSE(small.windows()[0].shown);
}

// Not parameterised: both backends are built side by side and compared window by window.
TEST(SamplePanelPictures, AreTheSameFromBothBuilds)
{
    host::Panel native(host::read_panel_configuration(sample_panel), options_for(Backend::native));
    host::Panel emulated(host::read_panel_configuration(sample_panel), options_for(Backend::emulated));
    // One frame each, so the gauges have values before anything is drawn.
    native.run_frame();
    emulated.run_frame();
    // Asserted, so that indexing both window lists by i below stays in range.
    ASSERT_EQ(native.windows().size(), emulated.windows().size());
    for (std::size_t i = 0; i < native.windows().size(); ++i) {
        const host::Picture picture = host::draw_window(native, native.windows()[i]);
        // The picture takes its size from the window's configured section size.
        EXPECT_EQ(picture.width(), native.windows()[i].section->size->width);
        EXPECT_EQ(picture.height(), native.windows()[i].section->size->height);
        EXPECT_TRUE(host::same_pixels(picture, host::draw_window(emulated, emulated.windows()[i])))
            << native.windows()[i].name();
    }
}

}  // namespace
