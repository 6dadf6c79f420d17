// The switch click, heard through the record of our Windows functions: the
// calls made at set-up, click and removal, what a failure of any step does
// to every sound-bearing switch, and that nothing made is left behind.

#include "tests/host_test.h"
#include "tests/win32/recorded_calls.h"
#include "win32/environment.h"
#include "win32/record.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using host::KeyEvent;

struct SoundSwitch {
    const char* gauge;
    std::uint32_t key_event;
};

constexpr SoundSwitch sound_switches[] = {
    {"Avionics_Switch", 66293},     {"Beacon_Lights_Switch", 66239}, {"Landing_Lights_Switch", 65751},
    {"Nav_Lights_Switch", 66379},   {"Panel_Lights_Switch", 65750},  {"Pitot_Heat", 65858},
    {"Strobe_Lights_Switch", 65560},
};

// A point inside every sound-bearing switch's lever area.
constexpr int lever_x = 15;
constexpr int lever_y = 23;

win32::Environment& process()
{
    return win32::environment();
}

class SoundFixture : public HostTest {
protected:
    SoundFixture() { process().calls.clear(); }  // only what the gauges call

    std::vector<std::string> functions() const
    {
        std::vector<std::string> names;
        for (const win32::RecordedCall& call : process().calls) names.push_back(call.function);
        return names;
    }

    std::size_t plays() const { return details("IDirectSoundBuffer::Play").size(); }

    // Open files, memory, memory files and sound objects, by kind.
    std::size_t alive(std::string_view kind) const
    {
        return std::ranges::count_if(process().alive(),
                                     [&](const std::string& line) { return line.starts_with(kind); });
    }

    std::vector<host::PlacedGauge*> place_every_switch()
    {
        std::vector<host::PlacedGauge*> placed;
        for (const SoundSwitch& sound_switch : sound_switches) {
            placed.push_back(&host.place(brimsett, sound_switch.gauge));
        }
        return placed;
    }

    void click_each(const std::vector<host::PlacedGauge*>& placed)
    {
        for (host::PlacedGauge* gauge : placed) host.mouse(*gauge, lever_x, lever_y);
    }

    void remove_each(const std::vector<host::PlacedGauge*>& placed)
    {
        for (host::PlacedGauge* gauge : placed) host.remove(*gauge);
    }

    static std::vector<KeyEvent> every_switch_event()
    {
        std::vector<KeyEvent> events;
        for (const SoundSwitch& sound_switch : sound_switches) events.push_back({sound_switch.key_event, 0});
        return events;
    }

    const host::Module& brimsett = load("Brimsett");
};

using SoundPlayer = OnBoth<SoundFixture>;
ON_BOTH_BACKENDS(SoundPlayer);

TEST_P(SoundPlayer, SetUpClickAndRemovalMakeTheirCallsInOrder)
{
    const win32::Handle window = process().create_window("FS98MAIN", "Panelsim");
    host::PlacedGauge& avionics = host.place(brimsett, "Avionics_Switch");
    const std::vector<std::string> set_up = {
        "GetModuleFileNameA", "FindWindowA", "DirectSoundCreate", "IDirectSound::SetCooperativeLevel",
        "FindResourceA", "LoadResource", "LockResource", "SizeofResource",
        "mmioOpenA", "mmioDescend", "mmioDescend", "mmioRead", "mmioAscend", "mmioDescend",
        "GlobalAlloc", "GlobalLock", "mmioRead", "mmioClose", "FreeResource",
        "IDirectSound::CreateSoundBuffer", "IDirectSoundBuffer::Lock", "IDirectSoundBuffer::Unlock",
        "IDirectSoundBuffer::SetCurrentPosition", "GlobalUnlock", "GlobalFree",
    };
    EXPECT_EQ(functions(), set_up);
    EXPECT_EQ(details("FindWindowA"), std::vector<std::string>{"\"FS98MAIN\", NULL -> " + win32::hex(window)});
    EXPECT_EQ(details("IDirectSound::SetCooperativeLevel"),
              std::vector<std::string>{"#1, window " + win32::hex(window) + ", level 1 -> 0x0"});
    EXPECT_TRUE(details("mmioOpenA").front().starts_with("\"MEM \" 3872 bytes, 0x10002 -> "));
    EXPECT_TRUE(details("mmioRead").front().ends_with(", 18 -> 18"));  // the whole record, its extra size too

    // DSBUFFERDESC is 36 bytes in a 32-bit module, 40 where an address takes 8.
    const std::size_t desc_size = 32 + brimsett.space().layout().pointer;
    EXPECT_EQ(details("IDirectSound::CreateSoundBuffer"),
              std::vector<std::string>{"#1, size " + std::to_string(desc_size) +
                                       ", flags 0x80E0, bytes 3828, format 1/1/22050/44100/2/16 -> 0x0, #2"});
    EXPECT_EQ(details("IDirectSoundBuffer::Lock"),
              std::vector<std::string>{"#2, offset 0, bytes 3828, flags 0x0 -> 0x0, regions 3828+0"});
    EXPECT_EQ(details("IDirectSoundBuffer::Unlock"), std::vector<std::string>{"#2, regions 3828+0 -> 0x0"});
    EXPECT_EQ(details("IDirectSoundBuffer::SetCurrentPosition"), std::vector<std::string>{"#2, 0 -> 0x0"});
    // The samples are in the buffer: nothing but the two objects is left.
    EXPECT_EQ(process().alive(),
              (std::vector<std::string>{"IDirectSound #1, 1 references", "IDirectSoundBuffer #2, 1 references"}));

    process().calls.clear();
    host.mouse(avionics, lever_x, lever_y);
    EXPECT_EQ(host.services().key_events(), (std::vector<KeyEvent>{{66293, 0}}));
    EXPECT_EQ(process().calls,
              (std::vector<win32::RecordedCall>{{"IDirectSoundBuffer::Play", "#2, priority 0, flags 0x0 -> 0x0"}}));

    process().calls.clear();
    host.remove(avionics);
    const std::vector<win32::RecordedCall> removal = {
        {"IDirectSoundBuffer::Release", "#2 -> 0, released"},
        {"IDirectSound::Release", "#1 -> 0, released"},
    };
    EXPECT_EQ(process().calls, removal);
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
}

TEST_P(SoundPlayer, EachSwitchClicksWithItsOwnBuffer)
{
    process().create_window("FS98MAIN", "");
    const std::vector<host::PlacedGauge*> placed = place_every_switch();
    EXPECT_EQ(alive("IDirectSound #"), std::size(sound_switches));
    EXPECT_EQ(alive("IDirectSoundBuffer #"), std::size(sound_switches));
    click_each(placed);
    EXPECT_EQ(host.services().key_events(), every_switch_event());
    std::vector<std::string> buffers;
    for (const std::string& detail : details("IDirectSoundBuffer::Play")) {
        buffers.push_back(detail.substr(0, detail.find(',')));  // the buffer's serial
    }
    EXPECT_EQ(buffers, (std::vector<std::string>{"#2", "#4", "#6", "#8", "#10", "#12", "#14"}));
    remove_each(placed);
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
}

// --- Failures ---------------------------------------------------------------------

struct FailureCase {
    const char* name;
    const char* failing;  // the function switched to fail; null: none
    bool host_window;
    std::size_t devices_after_set_up;  // objects alive once every switch is set up
    std::size_t buffers_after_set_up;
    std::size_t clips_sought;  // FindResourceA calls made by the seven set-ups
    std::size_t plays_tried;   // Play calls made by the seven clicks
};

class SoundFailure : public SoundFixture, public ::testing::WithParamInterface<FailureCase> {};

// Whatever fails, every click still sends its event, no click is heard, and
// what a failed step made is given back at once (files, memory, buffers) or
// at removal (devices).
TEST_P(SoundFailure, SilencesEverySwitchWhileEveryEventGoesOut)
{
    const FailureCase& row = GetParam();
    if (row.host_window) process().create_window("FS98MAIN", "");
    if (row.failing) process().fail(row.failing);

    const std::vector<host::PlacedGauge*> placed = place_every_switch();
    EXPECT_EQ(alive("IDirectSound #"), row.devices_after_set_up);
    EXPECT_EQ(alive("IDirectSoundBuffer #"), row.buffers_after_set_up);
    EXPECT_EQ(process().alive().size(), row.devices_after_set_up + row.buffers_after_set_up);
    // Devices are still made after the sound went off, but nothing more is loaded.
    EXPECT_EQ(details("DirectSoundCreate").size(), std::size(sound_switches));
    EXPECT_EQ(details("FindResourceA").size(), row.clips_sought);

    click_each(placed);
    EXPECT_EQ(host.services().key_events(), every_switch_event());
    EXPECT_EQ(plays(), row.plays_tried);
    EXPECT_EQ(plays_heard(), 0u);
    // A buffer whose play failed is released at once.
    EXPECT_EQ(alive("IDirectSoundBuffer #"), row.buffers_after_set_up - row.plays_tried);

    remove_each(placed);
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
}

INSTANTIATE_ON_BOTH_BACKENDS(
    SoundFailure,
    ::testing::Values(FailureCase{"NoHostWindow", nullptr, false, 0, 0, 0, 0},
                      FailureCase{"WindowLookupFails", "FindWindowA", true, 0, 0, 0, 0},
                      FailureCase{"DeviceRefused", "DirectSoundCreate", true, 0, 0, 0, 0},
                      FailureCase{"CooperativeLevelRefused", "IDirectSound::SetCooperativeLevel", true, 0, 0, 0, 0},
                      FailureCase{"NoClipResource", "FindResourceA", true, 7, 0, 1, 0},
                      FailureCase{"ClipNotLoaded", "LoadResource", true, 7, 0, 1, 0},
                      FailureCase{"ClipNotLocked", "LockResource", true, 7, 0, 1, 0},
                      FailureCase{"ClipSizeUnknown", "SizeofResource", true, 7, 0, 1, 0},
                      FailureCase{"MemoryFileNotOpened", "mmioOpenA", true, 7, 0, 1, 0},
                      FailureCase{"BrokenRiff", "mmioDescend", true, 7, 0, 1, 0},
                      // Still in the "fmt " chunk, the search for "data" reads no chunk.
                      FailureCase{"AscendFails", "mmioAscend", true, 7, 0, 1, 0},
                      FailureCase{"UnreadableClip", "mmioRead", true, 7, 0, 1, 0},
                      FailureCase{"NoMemoryForTheSamples", "GlobalAlloc", true, 7, 0, 1, 0},
                      FailureCase{"SampleMemoryNotLocked", "GlobalLock", true, 7, 0, 1, 0},
                      FailureCase{"BufferRefused", "IDirectSound::CreateSoundBuffer", true, 7, 0, 1, 0},
                      FailureCase{"LockFails", "IDirectSoundBuffer::Lock", true, 7, 0, 1, 0},
                      FailureCase{"UnlockFails", "IDirectSoundBuffer::Unlock", true, 7, 0, 1, 0},
                      FailureCase{"PositionRefused", "IDirectSoundBuffer::SetCurrentPosition", true, 7, 0, 1, 0},
                      FailureCase{"PlayFails", "IDirectSoundBuffer::Play", true, 7, 7, 7, 1}));

struct RideOutCase {
    const char* name;
    const char* failing;
    const char* left_kind;  // what stays behind after the removals ("memory file"); null: nothing
};

class SoundRidesOut : public SoundFixture, public ::testing::WithParamInterface<RideOutCase> {};

// Steps whose failure costs the click nothing: every switch still sounds,
// and after the removals only what Windows itself keeps (a memory file it
// could not flush, memory it would not free) is left, one per switch.
TEST_P(SoundRidesOut, EverySwitchStillClicks)
{
    const RideOutCase& row = GetParam();
    process().create_window("FS98MAIN", "");
    process().fail(row.failing);
    const std::vector<host::PlacedGauge*> placed = place_every_switch();
    click_each(placed);
    EXPECT_EQ(host.services().key_events(), every_switch_event());
    EXPECT_EQ(plays_heard(), std::size(sound_switches));
    remove_each(placed);
    const std::size_t left = row.left_kind ? std::size(sound_switches) : 0;
    EXPECT_EQ(process().alive().size(), left);
    if (row.left_kind) {
        EXPECT_EQ(alive(row.left_kind), left);
    }
}

// The release of a sound object has no failure: it answers the references left.
INSTANTIATE_ON_BOTH_BACKENDS(
    SoundRidesOut,
    ::testing::Values(RideOutCase{"ExecutableNameUnknown", "GetModuleFileNameA", nullptr},  // "FS98MAIN" is sought
                      RideOutCase{"ClipNotFreed", "FreeResource", nullptr},
                      RideOutCase{"SampleMemoryNotUnlocked", "GlobalUnlock", nullptr},
                      RideOutCase{"MemoryFileNotClosed", "mmioClose", "memory file"},
                      RideOutCase{"SampleMemoryNotFreed", "GlobalFree", "global memory"}));

TEST_P(SoundPlayer, SilenceOutlastsAPanelReload)
{
    process().create_window("FS98MAIN", "");
    process().fail("FindResourceA");
    remove_each(place_every_switch());
    process().succeed("FindResourceA");

    const std::vector<host::PlacedGauge*> again = place_every_switch();
    EXPECT_EQ(details("FindResourceA").size(), 1u);  // the first set-up's only
    click_each(again);
    EXPECT_EQ(host.services().key_events(), every_switch_event());
    EXPECT_EQ(plays(), 0u);
    remove_each(again);
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
}

// Two placements of a switch share its slots: the second set-up gives back
// what the first made, and once one placement is removed the other has an
// empty slot, which plays nothing and leaves the sound on.
TEST_P(SoundPlayer, TwoPlacementsOfASwitchShareOneSound)
{
    process().create_window("FS98MAIN", "");
    host::PlacedGauge& first = host.place(brimsett, "Avionics_Switch");
    host::PlacedGauge& second = host.place(brimsett, "Avionics_Switch");
    EXPECT_EQ(alive("IDirectSound #"), 1u);
    EXPECT_EQ(alive("IDirectSoundBuffer #"), 1u);
    host.mouse(first, lever_x, lever_y);
    EXPECT_EQ(plays_heard(), 1u);

    host.remove(first);
    host.mouse(second, lever_x, lever_y);
    EXPECT_EQ(plays(), 1u);
    EXPECT_EQ(host.services().key_events(), (std::vector<KeyEvent>{{66293, 0}, {66293, 0}}));

    host::PlacedGauge& beacon = host.place(brimsett, "Beacon_Lights_Switch");
    host.mouse(beacon, lever_x, lever_y);
    EXPECT_EQ(plays_heard(), 2u);
    host.remove(second);
    host.remove(beacon);
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
}

// --- The host's window ---------------------------------------------------------------

struct ExecutableCase {
    const char* name;
    std::string executable;
    const char* window_class;
};

class HostWindow : public SoundFixture, public ::testing::WithParamInterface<ExecutableCase> {};

// Exactly one class is searched, chosen by the executable's base name; the
// device takes that window, and the click is heard.
TEST_P(HostWindow, ClassComesFromTheExecutablesBaseName)
{
    const ExecutableCase& row = GetParam();
    const win32::Handle fs98main = process().create_window("FS98MAIN", "");
    const win32::Handle mscfsmain = process().create_window("MSCFSMAIN", "");
    process().executable_path = row.executable;

    host.mouse(host.place(brimsett, "Avionics_Switch"), lever_x, lever_y);
    const std::string chosen = std::string("\"") + row.window_class + "\", NULL -> ";
    const win32::Handle window = std::string_view(row.window_class) == "FS98MAIN" ? fs98main : mscfsmain;
    EXPECT_EQ(details("FindWindowA"), std::vector<std::string>{chosen + win32::hex(window)});
    EXPECT_EQ(details("IDirectSound::SetCooperativeLevel"),
              std::vector<std::string>{"#1, window " + win32::hex(window) + ", level 1 -> 0x0"});
    EXPECT_EQ(plays_heard(), 1u);
}

INSTANTIATE_ON_BOTH_BACKENDS(
    HostWindow,
    ::testing::Values(ExecutableCase{"AnyOtherName", "C:\\Sims\\Host\\panelsim.exe", "FS98MAIN"},
                      ExecutableCase{"BeginsWithC", "D:\\Sims\\Cockpit.exe", "MSCFSMAIN"},
                      ExecutableCase{"TwoAsFourthCharacter", "D:\\Sims\\sim2.exe", "MSCFSMAIN"},
                      ExecutableCase{"TwoOnlyAsThirdCharacter", "C:\\Sims\\sk2panel.exe", "FS98MAIN"},
                      ExecutableCase{"LowerCaseC", "C:\\Games\\cockpit.exe", "FS98MAIN"},
                      ExecutableCase{"DirectoryDoesNotCount", "C:\\Cab2\\panelsim.exe", "FS98MAIN"},
                      ExecutableCase{"DriveDoesNotCount", "C:panelsim.exe", "FS98MAIN"},
                      ExecutableCase{"ForwardSlashes", "D:/Sims/COCKPIT.EXE", "MSCFSMAIN"},
                      ExecutableCase{"NoExtensionDotInDirectory", "C:\\Cabin.2\\panelsim", "FS98MAIN"},
                      ExecutableCase{"OnlyTheLastExtensionGoes", "C:\\Sims\\sim2.old.exe", "MSCFSMAIN"},
                      ExecutableCase{"NameShorterThanFour", "C:\\Sims\\pit.exe", "FS98MAIN"},
                      ExecutableCase{"NoName", "", "FS98MAIN"},
                      ExecutableCase{"PathLongerThanWindowsGives",
                                     "C:\\" + std::string(300, 'd') + "\\Cockpit.exe", "FS98MAIN"}));

}  // namespace
