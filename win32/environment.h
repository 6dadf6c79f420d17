#pragma once

// The Windows process that our Windows functions stand in for: its last
// error, its files (kept inside a sandbox folder), its executable's name,
// its top-level windows, and the record of the calls made. One per host
// process, shared by every module whichever way it runs; tests set it up
// and read it.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

struct RecordedCall {
    std::string function;  // "DirectSoundCreate", "IDirectSoundBuffer::Play"
    std::string detail;    // the arguments and result that matter, as text
    bool operator==(const RecordedCall&) const = default;
};

class Environment {
public:
    // The thread's last-error code (the host runs one panel thread).
    std::uint32_t last_error = 0;

    // The folder that stands for the simulator's folder, the process's
    // current directory: relative paths resolve below it, and no path
    // reaches outside it.
    std::filesystem::path sandbox;

    // The full path of the host executable, as GetModuleFileName reports it
    // for the process's main module.
    std::string executable_path = "C:\\Flight Simulator\\fs9.exe";

    std::vector<RecordedCall> calls;
    void record(std::string function, std::string detail = {});

    // A function switched to fail does so as its documentation says it can
    // (its error result and last-error code) until switched back.
    void fail(std::string function) { failing_.insert(std::move(function)); }
    void succeed(const std::string& function) { failing_.erase(function); }
    bool failing(std::string_view function) const;

    // Back to a fresh process: no windows, no calls, nothing failing, a new
    // empty sandbox folder.
    void reset();

private:
    std::set<std::string, std::less<>> failing_;
};

Environment& environment();

}  // namespace win32
