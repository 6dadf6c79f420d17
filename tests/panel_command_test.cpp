// The panel commands as an author runs them, on both builds of the modules:
// `check` has nothing to say about the sample panel and prints each problem
// of a broken copy in one line at its place; `panel` writes a picture per
// window; `gauges` prints docs/parameters.md.

#include "tests/command_line.h"
#include "tests/files.h"
#include "tests/host_test.h"
#include "tests/project_files.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using project_files::source;
using project_files::sample_panel;

class PanelCommandsFixture : public HostTest {
protected:
    // The modules built for this machine, or the .gau files found from the
    // program's place in the build.
    std::string on_backend(const std::string& arguments) const
    {
        return arguments + (backend() == Backend::native ? " --native" : "");
    }
};

using PanelCommands = OnBoth<PanelCommandsFixture>;
ON_BOTH_BACKENDS(PanelCommands);

TEST_P(PanelCommands, CheckHasNothingToSayAboutTheSample)
{
    const Outcome run = gaugehost(on_backend("check " + sample_panel.string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

struct Edit {
    std::string line;  // a whole line of the sample
    std::string becomes;
};

// A copy of the sample with the edits made: each line must be there once.
std::string broken_sample(const std::vector<Edit>& edits)
{
    std::string text = file_text(sample_panel);
    for (const Edit& edit : edits) {
        const std::size_t at = text.find("\n" + edit.line + "\n");
        EXPECT_NE(at, std::string::npos) << edit.line;
        EXPECT_EQ(text.find("\n" + edit.line + "\n", at + 1), std::string::npos) << edit.line;
        if (at != std::string::npos) text.replace(at + 1, edit.line.size(), edit.becomes);
    }
    return text;
}

TEST_P(PanelCommands, CheckPrintsEachProblemOfABrokenSampleAtItsPlace)
{
    const std::filesystem::path broken = std::filesystem::path(::testing::TempDir()) / "broken" / "panel.cfg";
    write_file(broken, broken_sample({
        {"gauge01=Brimsett!Instrument_Zoom, 45, 10,,, b1300 hTOGGLE_COMPASS_WINDOW tCOMPASS_PANEL",
         "gauge01=Brimsett!Instrument_Zoom, 45, 10,,, b1300 hTOGGLE_COMPASS_WINDOW tCOMPAS_PANEL"},
        {"gauge04=Brimsett!Show_Yoke, 120, 10,,, b1340 p1", "gauge04=Brimsett!Show_Yoke, 120, 10,,, b1340 p1 x5"},
        {"gauge10=Brimsett!Airspeed_Kts, 200, 45, 180", "gauge10=Brimsett!Airspeed_Kt, 200, 45, 180"},
        {"gauge12=Brimsett!Altimeter, 580, 45, 180", "gauge12=Brimsett!Altimeter, 580, 45 180"},
        {"gauge15=Brimsett!Vertical_Speed, 580, 245, 180", "gauge14=Brimsett!Vertical_Speed, 580, 245, 180"},
        {"gauge22=Brimsett!Bendix_DME, 970, 60, 150", "gauge22=Brimsett!Bendix_DME, 970, 60, 150,, NAV1"},
        {"gauge31=Brimsett!Suction_Indicator, 50, 200, 110", "gauge31=Brimsett!Suction_Indicator, 50, 150, 110"},
        {"gauge42=Brimsett!Fuel_Quantity, 1410, 45, 125", "gauge42=Brimsett!Fuel_Quantity, 1450, 45, 125"},
        {"gauge48=Brimsett!Hourmeter, 1420, 315, 105,, D-EKRM", "gauge48=Brimsett!Hourmeter, 1420, 315, 105,, C:\\x"},
        {"gauge63=Brimsett!Registration, 1340, 610, 180,, tD-EKRM r255 g214 b102 fCourier New",
         "gauge63=Brimsett!Registration, 1340, 610, 180,, tD-EKRMXY r300 g214 b102 fComic Sans\n"
         "gauge64=Brimsett!Registration, 1340, 575, 180,, tD-EKRM fArial"},
        {"gauge00=Tolvane!gpsro, 20, 20, 497", "gauge00=Tolvan!gpsro, 20, 20, 497"},
        {"size_mm=140,140", "[Views]\nzoom=1"},
    }));
    const Outcome run = gaugehost(on_backend("check " + broken.string()));
    EXPECT_EQ(run.status, 1);
    const std::string missing_module =
        backend() == Backend::native
            ? "error: no module Tolvan beside the program; nearest: Tolvane"
            : "error: no module Tolvan.gau beside the configuration, in the simulator's gauges folder or in the cross "
              "build's output; nearest: Tolvane";
    std::string expected;
    for (const std::string& line : std::initializer_list<std::string>{
             ":27:74: warning: tCOMPAS_PANEL names no panel window of the directory: the host gets ident 0 "
             "(MAIN_PANEL); nearest: COMPASS_PANEL",
             ":30:49: warning: Show_Yoke reads the keys o, c, t, p, a, b, h, not x: \"x5\" is ignored",
             ":41:18: error: Brimsett has no gauge Airspeed_Kt; nearest: Airspeed_Kts, Airspeed_Mph",
             ":43:34: error: y wants a whole number, not \"45 180\"",
             ":46:1: error: gauge14 is also at line 45 of this section; this one is skipped",
             ":51:45: warning: Bendix_DME reads no parameter text: \"NAV1\" does nothing",
             ":56:37: warning: gauge31 (Suction_Indicator at 50, 150, 110 x 110) overlaps gauge30 (Gyro_Compass at 50, "
             "45, 110 x 142) of line 55",
             ":61:33: error: gauge42 (Fuel_Quantity at 1450, 45, 125 x 125) reaches outside its window of 1540 x 660",
             ":67:46: warning: \"C:\\x\" would put the hour file outside the gauges folder: the meter keeps no hour "
             "file, so its hours are never kept",
             ":83:49: warning: the registration \"D-EKRMXY\" has 8 characters; the plate shows 7: \"D-EKRMX\"",
             ":83:59: warning: r300: 300 is outside 0 to 255, so the plate takes 255",
             ":83:75: warning: this host knows no font \"Comic Sans\": the plate falls back to Liberation Sans",
             ":84:49: warning: Registration is also placed at line 83 with other settings (font \"Comic Sans\" against "
             "\"Arial\"); every placement shares them, so both show the last one's",
             ":92:9: " + missing_module,
             ":97:1: error: [Window02] has no size_mm=WIDTH,HEIGHT: it is not drawn",
             ":98:1: warning: [Views] is no section this host reads: its lines are skipped",
         }) {
        expected += broken.string() + line + "\n";
    }
    EXPECT_EQ(run.output, expected);
}

// A module beside the configuration that does not load is one line, at the
// first placement that names it; the rest of the panel is still drawn.
TEST(PanelCommand, ModuleThatDoesNotLoadIsOneLine)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "unloadable";
    write_file(folder / "Broken.gau", "MZ, and nothing of a module");
    write_file(folder / "panel.cfg", "[Window00]\nsize_mm=300,300\n"
                                     "gauge00=Broken!One, 0, 0\ngauge01=Broken!Two, 0, 100\n"
                                     "gauge02=Brimsett!Airspeed_Kts, 100, 0\n");
    const Outcome run = gaugehost("panel " + (folder / "panel.cfg").string() + " --output " + folder.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (folder / "panel.cfg").string() + ":3:9: error: " + (folder / "Broken.gau").string() +
                              ": not a Windows DLL (no MZ signature)\n" + (folder / "Window00.png").string() + "\n");
}

TEST_P(PanelCommands, PanelWritesAPictureOfEachWindow)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "sample-panel";
    const Outcome run = gaugehost(on_backend("panel " + sample_panel.string() + " --output " + folder.string()));
    EXPECT_EQ(run.status, 0);
    std::string expected;
    for (const char* name : {"Main panel", "Radio stack (hidden)", "Compass", "Standby instruments (hidden)",
                             "Fuel selectors (hidden)"}) {
        const std::filesystem::path picture = folder / (std::string(name) + ".png");
        expected += std::filesystem::absolute(picture).string() + "\n";
        EXPECT_TRUE(file_text(picture).starts_with("\x89PNG")) << picture;
    }
    EXPECT_EQ(run.output, expected);
}

TEST_P(PanelCommands, GaugesPrintsTheParameterDocumentation)
{
    const std::string modules = backend() == Backend::native
                                    ? std::string()
                                    : " --module " + module_path("Brimsett", backend()) + " --module " +
                                          module_path("Tolvane", backend());
    const Outcome run = gaugehost("gauges" + modules);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.output == file_text(source / "docs" / "parameters.md"))
        << "docs/parameters.md is out of date: write it anew with build/native/bin/gaugehost gauges";
}

}  // namespace
