// gaugehost record: a flight from FlightGear's packets, written as a flight recording.

#include "host/cli/command.h"
#include "host/flightgear/flight_recorder.h"
#include "host/panel/demonstration.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace cli {
namespace {

// Filled by the options that add_record registers. flightgear is handed to flightgear_link as
// given.
struct RecordRequest {
    int flightgear = 0;
    std::string output;
    std::vector<std::string> settings;
};

// Passed to record_flight as its stop flag. It is atomic because the signal handler sets it while
// the recording loop runs.
std::atomic<bool> stop_recording = false;

// Has C linkage so it can be handed to std::signal, and does nothing except set the atomic flag.
extern "C" void end_recording(int)
{
    stop_recording = true;
}

// Records until interrupted (Ctrl-C) or terminated; the tokens that
// FlightGear does not feed keep the panel's defaults (and --set).
int record(const RecordRequest& request)
{
    host::FlightGearLink link = flightgear_link(request.flightgear);
    host::VariableStore variables;
    host::set_demo_flight_state(variables);
    // Settings are applied after the demonstration state and in command-line order, so a later
    // --set of the same token takes effect over an earlier one.
    for (const std::string& setting : request.settings) variables.apply_setting(setting);
    std::ofstream file(request.output, std::ios::binary);
    if (!file) throw std::runtime_error("cannot write " + request.output);
    host::FlightRecorder recorder(file, variables);

    // The handlers are installed only after the set-up succeeds, so Ctrl-C during set-up still
    // ends the process in the default way.
    std::signal(SIGINT, end_recording);
    std::signal(SIGTERM, end_recording);
    std::printf("gaugehost: recording FlightGear's packets from UDP port %d into %s until Ctrl-C\n", link.port(),
                request.output.c_str());
    // Flushed so the message shows up even when stdout is a pipe, because the recording blocks
    // until a signal arrives.
    std::fflush(stdout);
    host::record_flight(link, variables, recorder, stop_recording,
                        [](const std::string& note) { std::fprintf(stderr, "gaugehost: %s\n", note.c_str()); });
    file.close();
    // Buffered writes can fail only when the file is closed, so the stream is checked again after
    // close.
    if (!file) throw std::runtime_error("cannot write " + request.output);
    std::printf("%s: %zu rows, %.1f s of flight; %ju packets skipped\n", request.output.c_str(), recorder.rows(),
                recorder.duration(), static_cast<std::uintmax_t>(link.status(0).skipped));
    return 0;
}

}  // namespace

Command add_record(CLI::App& app)
{
    auto request = std::make_shared<RecordRequest>();
    CLI::App* record_command = app.add_subcommand(
        "record", "record a flight from a running FlightGear as a flight recording, until Ctrl-C");
    add_flightgear_option(record_command, request->flightgear, "record")->required();
    record_command->add_option("--output", request->output, "the flight recording (CSV) to write")->required();
    add_settings_option(record_command, request->settings);
    return {record_command, [request] { return record(*request); }};
}

}  // namespace cli
