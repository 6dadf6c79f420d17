// The command line, run as a user runs it: a setting in its token's own kind
// takes effect, anything else is one line on standard error and a failure.

#include "host/module_loader.h"
#include "tests/row_names.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string output;  // standard output and error together
};

Outcome gaugehost(const std::string& arguments)
{
    const std::filesystem::path program =
        std::filesystem::path(host::module_beside_program("gaugehost")).parent_path() / "gaugehost";
    FILE* pipe = popen((program.string() + " " + arguments + " 2>&1").c_str(), "r");
    Outcome run = {.status = -1, .output = {}};
    if (!pipe) return run;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) run.output.append(chunk, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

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
    if (c.status != 0) EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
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
                    "gaugehost: --set 4294967296=5: token numbers run from 1 to 4294967295, not 4294967296\n"}),
    RowName{});

}  // namespace
