// The hour meter driven as the host drives it: the host's elapsed engine
// time in, six wheels and the hour file out. The file lives in the
// simulator's folder that the Windows process stands for
// (win32::environment().sandbox_folder()), as "gauges\<parameter text>.fhr".

#include "tests/files.h"
#include "tests/instrument_checks.h"
#include "win32/api.h"
#include "win32/environment.h"

#include <array>
#include <filesystem>
#include <limits>
#include <set>

namespace {

namespace fs = std::filesystem;
using frame::ElementKind;

constexpr std::uint32_t engine_elapsed = 607;  // seconds

using hostile::inf;
using hostile::nan;

// Wheel 1 (thousands of hours) to wheel 6 (the running indicator).
using Wheels = std::array<double, 6>;

// The simulator's folder holds the gauges folder, as it does where the module is installed.
class HourMeterFixture : public HostTest {
protected:
    HourMeterFixture() { fs::create_directories(sandbox() / "gauges"); }

    static fs::path sandbox() { return win32::environment().sandbox_folder(); }

    // A file below the sandbox, by its path there ("gauges/x.fhr").
    static void put(const std::string& relative, const std::string& text) { write_file(sandbox() / relative, text); }
    static std::string content(const std::string& relative) { return file_text(sandbox() / relative); }
    static bool exists(const std::string& relative) { return fs::exists(sandbox() / relative); }

    // Every file below the sandbox, by its path there.
    static std::set<std::string> files()
    {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox())) {
            if (entry.is_regular_file()) found.insert(fs::relative(entry.path(), sandbox()).generic_string());
        }
        return found;
    }

    host::PlacedGauge& place(std::optional<std::string> parameter_text)
    {
        return host.place(brimsett, "Hourmeter", std::move(parameter_text));
    }

    // One frame with the host's elapsed engine time at `seconds`.
    void frame_at(double seconds)
    {
        host.variables().set(engine_elapsed, seconds);
        host.run_frame();
    }

    static Wheels wheels(const host::PlacedGauge& gauge)
    {
        Wheels values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            // In drawing order the rightmost wheel comes first.
            const host::ElementState* wheel = gauge.element(ElementKind::moving_image, values.size() - 1 - i);
            values[i] = std::get<host::MovingImageShows>(wheel->shows).y_value;
        }
        return values;
    }

    const host::Module& brimsett = load("Brimsett");
};

using HourMeter = OnBoth<HourMeterFixture>;
ON_BOTH_BACKENDS(HourMeter);

void expect_wheels(const Wheels& shown, const Wheels& expected)
{
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 1e-6) << "wheel " << i + 1;
}

// --- Wheels ---------------------------------------------------------------------------

struct WheelCase {
    const char* name;
    double total_seconds;
    Wheels wheels;
};

class HourWheels : public HourMeterFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(HourWheels, RollInTheLast36SecondsBeforeTheirNextDigit)
{
    host::PlacedGauge& meter = place(std::nullopt);
    frame_at(GetParam().total_seconds);
    expect_wheels(wheels(meter), GetParam().wheels);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    HourWheels,
    ::testing::Values(WheelCase{"Zero", 0, {0, 0, 0, 0, 0, 0}},
                      WheelCase{"HalfAnHour", 1800, {0, 0, 0, 0, 1800, 0}},
                      WheelCase{"RunningWheelTurnsWithEverySecond", 100, {0, 0, 0, 0, 0, 100}},
                      WheelCase{"TenthsStandAt36SecondsBefore", 3564, {0, 0, 0, 0, 3240, 324}},
                      WheelCase{"TenthsAndHoursRollAt35SecondsBefore", 3565, {0, 0, 0, 100, 3250, 325}},
                      WheelCase{"WorkedExampleTwoSecondsBeforeAnHour", 3598, {0, 0, 0, 3400, 3580, 358}},
                      WheelCase{"OneHour", 3600, {0, 0, 0, 3600, 0, 0}},
                      WheelCase{"OneAndAQuarterHours", 4500, {0, 0, 0, 3600, 720, 180}},
                      WheelCase{"EveryWheelHalfwayFrom9To0", 35999982, {34200000, 3420000, 342000, 34200, 3420, 342}},
                      WheelCase{"TenThousandHoursWrapsToZero", 36000000, {0, 0, 0, 0, 0, 0}},
                      WheelCase{"PastTheWrap", 36004500, {0, 0, 0, 3600, 720, 180}},
                      // Exact where the total's whole turns no longer are: 2^60 and 1e300 seconds.
                      WheelCase{"PastTwoToThe53Seconds", 1152921504606846976.0, {3600000, 3240000, 0, 3600, 3240, 136}},
                      WheelCase{"HugeTotal", 1e300, {18000000, 2520000, 0, 18000, 2160, 0}}));

// --- Counting -------------------------------------------------------------------------

struct CountCase {
    const char* name;
    std::vector<double> elapsed;  // at the install, then at each frame
    const char* stored;           // the hour file after the removal
};

class HourCounting : public HourMeterFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(HourCounting, AddsEveryIncreaseOfTheHostsCounter)
{
    const CountCase& c = GetParam();
    host.variables().set(engine_elapsed, c.elapsed.front());
    host::PlacedGauge& meter = place("Cessna");
    for (std::size_t i = 1; i < c.elapsed.size(); ++i) frame_at(c.elapsed[i]);
    host.variables().set(engine_elapsed, c.elapsed.back() + 5000);  // not looked up at the removal
    host.remove(meter);
    EXPECT_EQ(content("gauges/Cessna.fhr"), c.stored);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    HourCounting,
    ::testing::Values(CountCase{"HalfAnHourFromNoFile", {0, 600, 1200, 1800}, "0.500000\r\n"},
                      CountCase{"NothingCounted", {0}, "0.000000\r\n"},
                      CountCase{"TimeBeforeTheInstallIsNotCounted", {7200, 7200, 9000}, "0.500000\r\n"},
                      CountCase{"CounterStandingStill", {0, 900, 900, 900}, "0.250000\r\n"},
                      CountCase{"CounterFallsAndStartsAgain", {0, 5000, 0, 10}, "1.391667\r\n"},
                      CountCase{"CounterWithoutValueAddsNothing", {0, 100, nan, 150, 200}, "0.041667\r\n"},
                      CountCase{"InfiniteCounterAddsNothing", {0, 100, inf, 150, 200}, "0.041667\r\n"},
                      CountCase{"NegativeCounterCountsUpward", {-3600, -1800}, "0.500000\r\n"},
                      CountCase{"OneHugeIncreaseIsAddedWhole", {0, 3.6e9}, "1000000.000000\r\n"},
                      CountCase{"TenThousandHours", {0, 36000000}, "10000.000000\r\n"}));

TEST_P(HourMeter, FirstRunWithoutFileStartsAtZeroAndCountsUp)
{
    host::PlacedGauge& meter = place("Cessna");
    frame_at(0);
    expect_wheels(wheels(meter), {0, 0, 0, 0, 0, 0});
    frame_at(1800);
    expect_wheels(wheels(meter), {0, 0, 0, 0, 1800, 0});
    EXPECT_FALSE(exists("gauges/Cessna.fhr"));  // the install creates nothing
}

TEST_P(HourMeter, WithoutParameterTextItCountsInMemoryOnly)
{
    for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("")}) {
        host::PlacedGauge& meter = place(text);
        frame_at(host.variables().number(engine_elapsed) + 100);
        host.remove(meter);
    }
    host::PlacedGauge& meter = place(std::nullopt);
    frame_at(host.variables().number(engine_elapsed) + 100);
    expect_wheels(wheels(meter), {0, 0, 0, 0, 0, 300});
    EXPECT_TRUE(files().empty());
}

TEST_P(HourMeter, TwoPlacementsShareOneTotalAndEachWritesItsOwnFile)
{
    put("gauges/a.fhr", "1.000000\r\n");
    put("gauges/b.fhr", "2.000000\r\n");
    host::PlacedGauge& a = place("a");
    host::PlacedGauge& b = place("b");  // installed later: its reading replaces the total
    frame_at(360);                       // both see the update, the increase counts once
    expect_wheels(wheels(a), {0, 0, 0, 7200, 360, 0});
    expect_wheels(wheels(b), wheels(a));
    host.remove(a);
    EXPECT_EQ(content("gauges/a.fhr"), "2.100000\r\n");
    frame_at(720);
    host.remove(b);
    EXPECT_EQ(content("gauges/b.fhr"), "2.200000\r\n");
}

TEST_P(HourMeter, APanelReloadReadsBackWhatTheRemovalWrote)
{
    host::PlacedGauge& first = place("Cessna");
    frame_at(5400);
    host.remove(first);
    put("gauges/Piper.fhr", "7.000000\r\n");
    host.remove(place("Piper"));  // another aircraft's reading in between
    host::PlacedGauge& again = place("Cessna");
    frame_at(5400);
    expect_wheels(wheels(again), {0, 0, 0, 3600, 1800, 0});
}

// --- Reading the hour file ------------------------------------------------------------

struct ReadCase {
    const char* name;
    const char* file;     // null: no file
    const char* stored;   // written back at the removal: the total read, or the one kept
    const char* failing = nullptr;  // the Windows function switched to fail at the install
};

class HourFileReading : public HourMeterFixture, public ::testing::WithParamInterface<ReadCase> {};

// The module holds 0.2 hours when the gauge with the file is installed;
// nothing stays open.
TEST_P(HourFileReading, TakesTheNumberAtTheStartOfTheFirstLine)
{
    const ReadCase& c = GetParam();
    host::PlacedGauge& unnamed = place(std::nullopt);
    frame_at(720);
    host.remove(unnamed);
    if (c.file) put("gauges/x.fhr", c.file);
    if (c.failing) win32::environment().fail(c.failing);
    host::PlacedGauge& meter = place("x");
    if (c.failing) win32::environment().succeed(c.failing);
    host.remove(meter);
    EXPECT_EQ(content("gauges/x.fhr"), c.stored);
    EXPECT_EQ(win32::environment().alive(), std::vector<std::string>{});
}

// 60 characters with its line end: the number's tail lies past the 49th.
const std::string sixty_character_line = std::string(47, ' ') + "123456789012\r\n";

INSTANTIATE_ON_BOTH_BACKENDS(
    HourFileReading,
    ::testing::Values(ReadCase{"MissingKeepsTheTotal", nullptr, "0.200000\r\n"},
                      ReadCase{"EmptyKeepsTheTotal", "", "0.200000\r\n"},
                      ReadCase{"AsWritten", "1.250000\r\n", "1.250000\r\n"},
                      ReadCase{"LineFeedOnly", "1.25\n", "1.250000\r\n"},
                      ReadCase{"NoLineEnd", "1.25", "1.250000\r\n"},
                      ReadCase{"OnlyTheFirstLineCounts", "2\r\n3\r\n", "2.000000\r\n"},
                      ReadCase{"BlanksBeforeAndWordsAfter", "  0.5 hours\r\n", "0.500000\r\n"},
                      ReadCase{"Exponent", "1e1\r\n", "10.000000\r\n"},
                      ReadCase{"Negative", "-0.5\r\n", "-0.500000\r\n"},
                      ReadCase{"GarbageIsZero", "abc\r\n", "0.000000\r\n"},
                      ReadCase{"EmptyFirstLineIsZero", "\r\n1.5\r\n", "0.000000\r\n"},
                      ReadCase{"NotANumberIsZero", "nan\r\n", "0.000000\r\n"},
                      ReadCase{"InfinityIsZero", "inf\r\n", "0.000000\r\n"},
                      ReadCase{"PastTheLargestNumberIsZero", "1e400\r\n", "0.000000\r\n"},
                      ReadCase{"TooManyHoursForSecondsIsZero", "1e305\r\n", "0.000000\r\n"},
                      ReadCase{"SixtyCharacterLineReadTo49", sixty_character_line.c_str(), "12.000000\r\n"},
                      // A text-mode read ends at a Ctrl-Z.
                      ReadCase{"CtrlZFirstIsNoLineAndKeepsTheTotal", "\x1A" "1.5\r\n", "0.200000\r\n"},
                      ReadCase{"CtrlZEndsTheLine", "1.5\x1A" "7\r\n", "1.500000\r\n"},
                      ReadCase{"OpenFailsKeepsTheTotal", "1.5\r\n", "0.200000\r\n", "CreateFileA"},
                      ReadCase{"ReadFailsKeepsTheTotal", "1.5\r\n", "0.200000\r\n", "ReadFile"},
                      ReadCase{"CloseFailsAfterTheLineWasRead", "1.5\r\n", "1.500000\r\n", "CloseHandle"}));

// A process stopped while older calls replaced the hour file (below)
// leaves no hour file and the old reading in "x.old".
TEST_P(HourMeter, OldReadingLeftBesideAMissingHourFileIsRead)
{
    put("gauges/x.old", "3.000000\r\n");
    host.remove(place("x"));
    EXPECT_EQ(content("gauges/x.fhr"), "3.000000\r\n");
    put("gauges/x.fhr", "1.000000\r\n");  // beside an hour file it is not read
    host.remove(place("x"));
    EXPECT_EQ(content("gauges/x.fhr"), "1.000000\r\n");
}

TEST_P(HourMeter, FileReadingShowsOnTheWheels)
{
    put("gauges/x.fhr", "1.250000\r\n");
    host::PlacedGauge& meter = place("x");
    frame_at(0);
    expect_wheels(wheels(meter), {0, 0, 0, 3600, 720, 180});  // 0001.2, the running wheel half a turn on
}

TEST_P(HourMeter, NegativeReadingShowsAsCountingUpToZero)
{
    put("gauges/x.fhr", "-0.5\r\n");
    host::PlacedGauge& meter = place("x");
    frame_at(0);
    expect_wheels(wheels(meter), {32400000, 3240000, 324000, 32400, 1800, 0});  // 9999.5
    frame_at(1800);
    expect_wheels(wheels(meter), {0, 0, 0, 0, 0, 0});
}

// --- Where the file may lie -----------------------------------------------------------

struct NameCase {
    const char* name;
    std::string text;
    std::string written;  // below the sandbox; empty: no file at all
};

class HourFileNames : public HourMeterFixture, public ::testing::WithParamInterface<NameCase> {};

// Decoys lie where a name that leaves the gauges folder would reach; none
// is read or written, and the meter counts on in memory.
TEST_P(HourFileNames, StayInsideTheGaugesFolder)
{
    const NameCase& c = GetParam();
    const std::set<std::string> decoys = {"x.fhr", "gauges/x.fhr"};
    for (const std::string& decoy : decoys) put(decoy, "5.000000\r\n");
    fs::create_directories(sandbox() / "gauges/C172");
    host::PlacedGauge& meter = place(c.text);
    frame_at(100);
    expect_wheels(wheels(meter), {0, 0, 0, 0, 0, 100});
    host.remove(meter);

    std::set<std::string> expected = decoys;
    if (!c.written.empty()) expected.insert(c.written);
    EXPECT_EQ(files(), expected);
    for (const std::string& decoy : decoys) EXPECT_EQ(content(decoy), "5.000000\r\n") << decoy;
    if (!c.written.empty()) {
        EXPECT_EQ(content(c.written), "0.027778\r\n");
    }
}

const std::string longest_name(248, 'n');
const std::string too_long_name(249, 'n');

INSTANTIATE_ON_BOTH_BACKENDS(
    HourFileNames,
    ::testing::Values(NameCase{"PlainName", "Cessna", "gauges/Cessna.fhr"},
                      NameCase{"SubfolderWithBackslash", "C172\\N123", "gauges/C172/N123.fhr"},
                      NameCase{"SubfolderWithSlash", "C172/N123", "gauges/C172/N123.fhr"},
                      NameCase{"DotsWithinAName", "N123..old", "gauges/N123..old.fhr"},
                      NameCase{"LongestThatFits", longest_name, "gauges/" + longest_name + ".fhr"},
                      NameCase{"OneCharacterTooLong", too_long_name, ""},
                      NameCase{"ParentFolder", "..\\x", ""},
                      NameCase{"ParentFolderWithSlash", "../x", ""},
                      NameCase{"ParentWithinTheGaugesFolder", "C172\\..\\x", ""},
                      NameCase{"ParentWithATrailingBlank", ".. \\x", ""},
                      NameCase{"ThreeDots", "...\\x", ""},
                      NameCase{"ParentAtTheEnd", "C172\\..", ""},
                      NameCase{"DriveLetter", "C:\\x", ""},
                      NameCase{"DriveRelative", "c:x", ""},
                      NameCase{"LeadingBackslash", "\\gauges\\x", ""},
                      NameCase{"LeadingSlash", "/x", ""},
                      NameCase{"NetworkPath", "\\\\server\\x", ""}));

// --- Writing the hour file ------------------------------------------------------------

TEST_P(HourMeter, NewReadingReplacesTheOldOneInOneStep)
{
    put("gauges/x.fhr", "1.000000\r\n");
    host::PlacedGauge& meter = place("x");
    frame_at(0);
    win32::environment().calls.clear();
    frame_at(1800);
    host.remove(meter);
    EXPECT_EQ(content("gauges/x.fhr"), "1.500000\r\n");

    // The hour file itself is never opened for writing: the reading goes
    // to the temporary file, which then takes its place.
    const std::set<std::string> file_functions = {"CreateFileA", "ReadFile",    "WriteFile", "FlushFileBuffers",
                                                  "CloseHandle", "MoveFileExA", "MoveFileA", "DeleteFileA"};
    std::vector<std::string> file_calls;
    for (const win32::RecordedCall& call : win32::environment().calls) {
        if (!file_functions.contains(call.function)) continue;
        file_calls.push_back(call.function);
        if (call.function == "CreateFileA") {
            EXPECT_TRUE(call.detail.starts_with("\"gauges\\x.tmp\", write, share 0x0, CREATE_ALWAYS")) << call.detail;
        }
        if (call.function == "MoveFileExA") {
            EXPECT_TRUE(call.detail.starts_with("\"gauges\\x.tmp\", \"gauges\\x.fhr\", 0x9 -> TRUE")) << call.detail;
        }
    }
    EXPECT_EQ(file_calls, (std::vector<std::string>{"CreateFileA", "WriteFile", "FlushFileBuffers", "CloseHandle",
                                                    "MoveFileExA"}));
    EXPECT_EQ(win32::environment().alive(), std::vector<std::string>{});
}

struct WriteFailureCase {
    const char* name;
    const char* failing;  // the Windows function switched to fail at the removal; null: none
    bool folder;          // the gauges folder exists, with the hour file
    bool read_only;       // the hour file is read-only
};

class HourFileWriteFailure : public HourMeterFixture, public ::testing::WithParamInterface<WriteFailureCase> {};

// The old reading survives, no temporary file is left, nothing stays open,
// and the meter goes on: a later removal stores the whole total.
TEST_P(HourFileWriteFailure, LeavesTheOldReadingAndTheMeterWorking)
{
    const WriteFailureCase& c = GetParam();
    if (c.folder) {
        put("gauges/x.fhr", "1.000000\r\n");
    } else {
        fs::remove(sandbox() / "gauges");
    }
    if (c.read_only) fs::permissions(sandbox() / "gauges/x.fhr", fs::perms::owner_write | fs::perms::group_write |
                                                                         fs::perms::others_write,
                                     fs::perm_options::remove);
    host::PlacedGauge& meter = place("x");
    frame_at(0);
    frame_at(360);
    if (c.failing) win32::environment().fail(c.failing);
    host.remove(meter);
    if (c.failing) win32::environment().succeed(c.failing);

    if (c.folder) {
        EXPECT_EQ(content("gauges/x.fhr"), "1.000000\r\n");
        EXPECT_EQ(files(), std::set<std::string>{"gauges/x.fhr"});
    } else {
        EXPECT_FALSE(exists("gauges"));  // no folder is created
    }
    EXPECT_EQ(win32::environment().alive(), std::vector<std::string>{});

    fs::create_directories(sandbox() / "gauges");
    host::PlacedGauge& other = place("y");
    frame_at(720);
    host.remove(other);
    EXPECT_EQ(content("gauges/y.fhr"), c.folder ? "1.200000\r\n" : "0.200000\r\n");
}

INSTANTIATE_ON_BOTH_BACKENDS(
    HourFileWriteFailure,
    ::testing::Values(WriteFailureCase{"MissingFolder", nullptr, false, false},
                      WriteFailureCase{"ReadOnlyHourFile", nullptr, true, true},
                      WriteFailureCase{"TemporaryFileCannotBeMade", "CreateFileA", true, false},
                      WriteFailureCase{"WriteFailsHalfWay", "WriteFile", true, false},
                      WriteFailureCase{"FlushFails", "FlushFileBuffers", true, false},
                      WriteFailureCase{"CloseFails", "CloseHandle", true, false},
                      WriteFailureCase{"ReplacingFails", "MoveFileExA", true, false}));

// --- Where Windows cannot replace a file in one step ----------------------------------
// MoveFileExA answers ERROR_CALL_NOT_IMPLEMENTED, as on the oldest Windows:
// the old reading moves aside to "x.old", the new one takes its place.

struct OlderWindowsCase {
    const char* name;
    const char* failing;       // another function switched to fail at the removal; null: none
    bool read_only;            // the hour file is read-only
    const char* previous;      // "x.old" left from an earlier stop; null: none
    const char* stored;        // the hour file afterwards
    std::set<std::string> left;  // the files afterwards
};

class HourFileOlderWindows : public HourMeterFixture, public ::testing::WithParamInterface<OlderWindowsCase> {};

TEST_P(HourFileOlderWindows, NewReadingReplacesTheOldOrTheOldIsKept)
{
    const OlderWindowsCase& c = GetParam();
    put("gauges/x.fhr", "1.000000\r\n");
    if (c.previous) put("gauges/x.old", c.previous);
    if (c.read_only) fs::permissions(sandbox() / "gauges/x.fhr", fs::perms::owner_write, fs::perm_options::remove);
    host::PlacedGauge& meter = place("x");
    frame_at(0);
    frame_at(360);
    win32::environment().fail("MoveFileExA", ERROR_CALL_NOT_IMPLEMENTED);
    if (c.failing) win32::environment().fail(c.failing);
    host.remove(meter);
    EXPECT_EQ(content("gauges/x.fhr"), c.stored);
    EXPECT_EQ(files(), c.left);
    EXPECT_EQ(win32::environment().alive(), std::vector<std::string>{});
}

const std::set<std::string> hour_file_only = {"gauges/x.fhr"};

INSTANTIATE_ON_BOTH_BACKENDS(
    HourFileOlderWindows,
    ::testing::Values(
        OlderWindowsCase{"Replaced", nullptr, false, nullptr, "1.100000\r\n", hour_file_only},
        OlderWindowsCase{"StalePreviousFileGoes", nullptr, false, "0.500000\r\n", "1.100000\r\n", hour_file_only},
        OlderWindowsCase{"ReadOnlyHourFileIsKept", nullptr, true, nullptr, "1.000000\r\n", hour_file_only},
        OlderWindowsCase{"MovingFails", "MoveFileA", false, nullptr, "1.000000\r\n", hour_file_only},
        // The new reading is in place; the old one beside it is never read.
        OlderWindowsCase{"PreviousFileCannotBeRemoved", "DeleteFileA", false, nullptr, "1.100000\r\n",
                         {"gauges/x.fhr", "gauges/x.old"}}));

// --- A process stopped while it writes ------------------------------------------------

struct StopCase {
    const char* name;
    bool one_step;         // MoveFileExA replaces the file; else Windows lacks it
    const char* previous;  // "x.old" left from an earlier stop; null: none
};

class HourFileStopped : public HourMeterFixture, public ::testing::WithParamInterface<StopCase> {};

// The process stops before each Windows call of the removal in turn. What
// the next run reads is then the old reading or the new one, never a torn
// or empty file and never nothing; once the removal runs to its end, the
// new reading is the hour file's and no other file is left.
TEST_P(HourFileStopped, LeavesTheOldReadingOrTheNew)
{
    const StopCase& c = GetParam();
    win32::Environment& process = win32::environment();
    if (!c.one_step) process.fail("MoveFileExA", ERROR_CALL_NOT_IMPLEMENTED);
    const std::set<std::string> readings = {"1.000000\r\n", "1.100000\r\n"};
    for (std::size_t stop = 0;; ++stop) {
        SCOPED_TRACE("stopped before call " + std::to_string(stop));
        fs::remove_all(sandbox() / "gauges");
        put("gauges/x.fhr", "1.000000\r\n");
        if (c.previous) put("gauges/x.old", c.previous);
        host.variables().set(engine_elapsed, 0);
        host::PlacedGauge& meter = place("x");
        frame_at(360);  // 1.1 hours
        process.stop_before(stop);
        bool stopped = false;
        try {
            host.remove(meter);
        } catch (const host::ModuleFault& fault) {
            stopped = true;
            EXPECT_NE(std::string(fault.what()).find("the process was stopped"), std::string::npos) << fault.what();
        }
        process.stop_before(std::nullopt);
        process.close_files();

        // The next run: a total of its own, which the install replaces by the reading it finds.
        host::PlacedGauge& unnamed = place(std::nullopt);
        frame_at(540);
        host.remove(unnamed);
        host.remove(place("x"));
        EXPECT_TRUE(readings.contains(content("gauges/x.fhr"))) << content("gauges/x.fhr");
        if (!stopped) {
            EXPECT_EQ(content("gauges/x.fhr"), "1.100000\r\n");
            break;
        }
        ASSERT_LT(stop, 20u) << "the removal never ends";
    }
    EXPECT_EQ(files(), std::set<std::string>{"gauges/x.fhr"});
}

INSTANTIATE_ON_BOTH_BACKENDS(HourFileStopped,
                             ::testing::Values(StopCase{"OneStep", true, nullptr},
                                               StopCase{"OlderCalls", false, nullptr},
                                               StopCase{"OlderCallsWithAStalePreviousFile", false, "0.500000\r\n"}));

TEST_P(HourMeter, ReadOnlyHourFileIsStillRead)
{
    put("gauges/x.fhr", "3.000000\r\n");
    fs::permissions(sandbox() / "gauges/x.fhr", fs::perms::owner_write, fs::perm_options::remove);
    host::PlacedGauge& meter = place("x");
    frame_at(0);
    expect_wheels(wheels(meter), {0, 0, 0, 10800, 0, 0});
}

// --- Descriptors ----------------------------------------------------------------------

TEST_P(HourMeter, FaceSixWheelsAndBezelWithoutClicks)
{
    struct Layer {
        ElementKind kind;
        std::uint32_t bitmap_id;
        int x, y;
        std::uint32_t image_flags;
        double y_maximum;
    };
    const Layer layers[] = {
        {ElementKind::static_image, 1130, 0, 0, 0x4003, 0},
        {ElementKind::moving_image, 1170, 137, 122, 0x4083, 360},
        {ElementKind::moving_image, 1160, 120, 122, 0x4083, 3600},
        {ElementKind::moving_image, 1150, 103, 122, 0x4083, 36000},
        {ElementKind::moving_image, 1150, 86, 122, 0x4083, 360000},
        {ElementKind::moving_image, 1150, 69, 122, 0x4083, 3600000},
        {ElementKind::moving_image, 1150, 52, 122, 0x4083, 36000000},
        {ElementKind::static_image, 1140, 0, 0, 0x3, 0},
    };
    host::PlacedGauge& meter = place(std::nullopt);
    const host::GaugeDescription& description = meter.description();
    EXPECT_EQ(description.default_width_mm, 100u);
    EXPECT_NE(description.service, 0u);
    ASSERT_EQ(description.elements.size(), std::size(layers));
    for (std::size_t i = 0; i < std::size(layers); ++i) {
        const host::Element& element = description.elements[i].element;
        EXPECT_EQ(description.elements[i].depth, static_cast<int>(i)) << i;
        EXPECT_EQ(element.kind, layers[i].kind) << i;
        EXPECT_EQ(element.bitmap_id, layers[i].bitmap_id) << i;
        EXPECT_EQ(element.position.x, layers[i].x) << i;
        EXPECT_EQ(element.position.y, layers[i].y) << i;
        EXPECT_EQ(element.image_flags, layers[i].image_flags) << i;
        EXPECT_TRUE(element.failures.empty()) << i;
        if (element.kind != ElementKind::moving_image) continue;
        const host::MovingImageFields& range = element.as<host::MovingImageFields>();
        EXPECT_EQ(range.x_minimum, 0.0);
        EXPECT_EQ(range.x_maximum, 0.0);
        EXPECT_EQ(range.y_minimum, 0.0);
        EXPECT_EQ(range.y_maximum, layers[i].y_maximum);
        EXPECT_EQ(element.sources[0].token, 0u);
        EXPECT_EQ(element.sources[1].token, engine_elapsed);
        EXPECT_EQ(element.callbacks[0], 0u);
        EXPECT_EQ(element.callbacks[1], description.elements[1].element.callbacks[1]);  // one routine for all
    }
    EXPECT_EQ(meter.mouse().tooltip_at(100, 100), 43807u);
    EXPECT_TRUE(meter.mouse().children().empty());
}

TEST_P(HourMeter, BitmapsAreBuiltInAtTheirSizes)
{
    instrument_checks::expect_bitmaps(brimsett, {
        {1130, 200, 200}, {1140, 200, 200},
        {1150, 17, 264},  {1151, 17, 24},
        {1160, 17, 264},  {1161, 17, 24},
        {1170, 17, 264},  {1171, 17, 24},
    });
}

}  // namespace
