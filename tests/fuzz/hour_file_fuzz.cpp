// libFuzzer target: the hour meter's file, through the gauge as the host
// drives it. Each input is a parameter text, the host's elapsed time at
// the install, the update and the removal, and the bytes of the hour file
// that the text names. The gauge is installed (reading the file), updated,
// asked for its six wheels and removed (writing the file); then:
// - every wheel lies between 0 and its maximum;
// - the hour file holds the bytes it was given, or one line that "%f" and
//   the line end make; no temporary or previous file is left;
// - no file lies outside the gauges folder, and nothing is left open.
// The files live in a sandbox folder in memory (/dev/shm), so that writing
// them costs little.

#include "engine/hour_meter.h"
#include "frame/services.h"
#include "win32/environment.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using namespace frame;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t engine_elapsed_seconds = 607;

void require(bool promise)
{
    if (!promise) __builtin_trap();
}

// --- The host's side: token 607 ------------------------------------------------------

double elapsed = 0.0;

std::uint32_t GAUGE_CALL look_up(ModuleVariable* variable)
{
    variable->value.number = variable->token == engine_elapsed_seconds ? elapsed : 0.0;
    return 0;
}

ServiceEntry* service_table()
{
    static ServiceEntry table[64] = {};
    table[slot_lookup_variable] = reinterpret_cast<ServiceEntry>(look_up);
    return table;
}

// --- The files ------------------------------------------------------------------------

const fs::path& sandbox()
{
    static const fs::path folder = [] {
        std::string pattern = "/dev/shm/hour-file-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        win32::environment().sandbox = pattern;
        return fs::path(pattern);
    }();
    return folder;
}

std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Where the hour file of a parameter text lies, as the Windows functions
// resolve its path; none for a path they refuse, one outside the gauges
// folder, or one whose folder is missing.
std::optional<fs::path> hour_file_of(const std::string& text)
{
    fs::path path;
    if (win32::sandbox_path("gauges\\" + text + ".fhr", path) != 0) return std::nullopt;
    if (*fs::relative(path, sandbox()).begin() != "gauges") return std::nullopt;
    std::error_code error;
    if (!fs::is_directory(path.parent_path(), error)) return std::nullopt;
    return path;
}

// One line as the meter writes it: the hours with six decimals, then CR LF.
bool written_reading(const std::string& content)
{
    static const std::regex line("-?[0-9]+\\.[0-9]{6}\r\n");
    return std::regex_match(content, line);
}

// Every file below the sandbox lies below its gauges folder.
bool only_in_gauges_folder()
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox())) {
        const fs::path relative = fs::relative(entry.path(), sandbox());
        if (*relative.begin() != "gauges") return false;
    }
    return true;
}

// --- The gauge ------------------------------------------------------------------------

// The six wheels, each between 0 and its own maximum.
void check_wheels(GaugeHeader& gauge)
{
    for (ElementHeader* element = gauge.root[0]; element && element->following; element = element->following[0]) {
        if (element->kind != ElementKind::moving_image) continue;
        const MovingImage& wheel = *reinterpret_cast<MovingImage*>(element);
        const double value = wheel.y_callback(element);
        require(value >= 0.0 && value <= wheel.y.maximum);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ImportTable[0].address = service_table();
    win32::Environment& process = win32::environment();
    process.calls.clear();
    fs::remove_all(sandbox() / "gauges");
    fs::create_directories(sandbox() / "gauges/C172");

    FuzzedDataProvider input(data, size);
    std::string text = input.ConsumeRandomLengthString(300);
    double elapsed_at[3];
    for (double& at : elapsed_at) at = std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const std::optional<fs::path> hour_file = hour_file_of(text);
    if (hour_file) put(*hour_file, bytes);

    GaugeHeader& gauge = hourmeter_gauge.header;
    gauge.parameter_text = text.data();
    elapsed = elapsed_at[0];
    gauge.service(&gauge, service_set_up, 0);
    check_wheels(gauge);
    elapsed = elapsed_at[1];
    gauge.service(&gauge, service_update, 0);
    check_wheels(gauge);
    elapsed = elapsed_at[2];
    gauge.service(&gauge, service_discard, 0);
    gauge.parameter_text = nullptr;

    if (hour_file && fs::exists(*hour_file)) {
        const std::string content = file_text(*hour_file);
        require(content == bytes || written_reading(content));
        require(!fs::exists(fs::path(*hour_file).replace_extension(".tmp")));
        require(!fs::exists(fs::path(*hour_file).replace_extension(".old")));
    }
    require(only_in_gauges_folder());
    require(process.alive().empty());
    return 0;
}
