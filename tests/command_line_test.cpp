// The command line, run as a user runs it: a setting in its token's own kind
// takes effect, anything else is one line on standard error and a failure.

#include "tests/command_line.h"
#include "tests/emulated/module_files.h"
#include "tests/row_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CommandCase {
    const char* name;
    std::string arguments;
    int status;
    std::string shows;  // a part of the output
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, ShowsTheSettingOrRefusesItInOneLine)
{
    const CommandCase& c = GetParam();
    const Outcome run = gaugehost(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.shows), std::string::npos) << run.output;
    if (c.status != 0) {
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    }
}

const std::string picture = " --output " + ::testing::TempDir() + "command_line.png";

INSTANTIATE_TEST_SUITE_P(
    Gaugehost, CommandLine,
    ::testing::Values(
        CommandCase{"WaypointDigitsAreItsName", "gps --set 839=1", 0, "\" -> 1\""},
        CommandCase{"WaypointDigitsDrawn", "render --gauge gpsro --set 839=1" + picture, 0, "command_line.png"},
        CommandCase{"FuelSelectorTakesAWholeNumber", "render --gauge Fuel_Selector --set 307=2" + picture, 0,
                    "command_line.png"},
        CommandCase{"WordForANumber", "render --set 61=fast" + picture, 1,
                    "gaugehost: --set 61=fast: token 61 (indicated airspeed) takes a number (knots), not \"fast\"\n"},
        CommandCase{"FractionForAWholeNumber", "gps --set 307=2.5", 1,
                    "gaugehost: --set 307=2.5: token 307 (fuel selector position) takes a whole number"},
        CommandCase{"NumberPastADouble", "gps --set 832=1e400", 1,
                    "gaugehost: --set 832=1e400: token 832 (GPS ground speed) takes a number (metres per second); "
                    "1e400 does not fit a 64-bit float\n"},
        CommandCase{"TokenPastThirtyTwoBits", "gps --set 4294967296=5", 1,
                    "gaugehost: --set 4294967296=5: token numbers run from 1 to 4294967295, not 4294967296\n"},
        CommandCase{"WrongGaugeGetsTheNearestNames", "render --gauge airspeed_kt" + picture, 1,
                    "gaugehost: no gauge named airspeed_kt; nearest: Airspeed_Kts, Airspeed_Mph\n"},
        CommandCase{"PlateWithItsText", "render --gauge Registration --text 'tN12_3 r0 fVerdana'" + picture, 0,
                    "command_line.png"},
        CommandCase{"FolderThatIsNotThere", "render --gauge Hourmeter --folder /nonexistent" + picture, 1,
                    "gaugehost: --folder /nonexistent: no such folder\n"},
        CommandCase{"InspectsAModuleBuiltHere", "inspect " + host::module_beside_program("Brimsett"), 0,
                    "gauge module built for this machine (a shared library)\n"},
        CommandCase{"InspectsTheVersionResource", "inspect " + windows_module("Brimsett"), 0,
                    "\n  OriginalFilename: Brimsett.gau\n"},
        CommandCase{"PrintsItsVersion", "--version", 0, "gaugehost " GAUGE_VERSION "\n"},
        CommandCase{"PanelThatIsNotThere", "panel /nonexistent/panel.cfg", 1,
                    "gaugehost: /nonexistent/panel.cfg: cannot open the panel configuration\n"}),
    RowName{});

}  // namespace
