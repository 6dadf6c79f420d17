#pragma once

// The Windows process that our Windows functions stand in for: its last
// error, its files (kept inside a sandbox folder), its executable's name,
// its top-level windows, what it has handed out (open files, memory, memory
// files, sound objects) and the record of the calls made. One per host
// process, shared by every module whichever way it runs; tests set it up
// and read it.

#include "frame/resources.h"
#include "win32/caller.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// Thrown by the call at which a test stops the process.
struct ProcessStopped : std::runtime_error {
    explicit ProcessStopped(std::string_view function)
        : std::runtime_error("the process was stopped at " + std::string(function))
    {
    }
};

struct RecordedCall {
    std::string function;  // "DirectSoundCreate", "IDirectSoundBuffer::Play"
    std::string detail;    // the arguments and result that matter, as text
    bool operator==(const RecordedCall&) const = default;
};

struct Window {
    Handle handle;
    std::string class_name;
    std::string title;
};

struct OpenFile {
    Handle handle;
    std::filesystem::path path;  // on this machine, inside the sandbox
    int descriptor;
    bool readable;
    bool writable;
    std::uint32_t share;  // FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
};

// A block of global memory. Fixed memory is known by its address, movable
// memory by a handle of its own; a movable block of size 0 has no memory.
struct GlobalBlock {
    const Caller* space;
    Handle handle;
    Address at;
    std::uint32_t size;
    bool movable;
    std::uint32_t locks;
};

struct FoundResource {
    const Caller* space;
    Handle handle;
    Address module;
    std::uint32_t type;
    std::uint32_t id;
    Address at;
    std::uint32_t size;
};

// A multimedia file on the caller's own memory.
struct MemoryFile {
    const Caller* space;
    Handle handle;
    Address buffer;
    std::uint32_t size;
    std::uint32_t position;
    bool readable;
};

struct WaveFormat {
    std::uint16_t format_tag;
    std::uint16_t channels;
    std::uint32_t samples_per_second;
    std::uint32_t bytes_per_second;
    std::uint16_t block_align;
    std::uint16_t bits_per_sample;
};

// Sound objects live in the caller's memory (a block whose first field is
// the method table); `serial` names them in the records ("#2").
struct SoundDevice {
    const Caller* space;
    Address at;
    std::uint32_t serial;
    std::uint32_t references;
    std::uint32_t cooperative_level;  // 0 until set
};

struct SoundBuffer {
    struct Region {
        Address at;
        std::uint32_t size;
    };
    const Caller* space;
    Address at;
    std::uint32_t serial;
    std::uint32_t references;
    Address device;  // the device object that made it
    std::uint32_t flags;
    std::uint32_t size;
    WaveFormat format;
    Address samples;
    std::uint32_t position;
    bool playing;
    bool looping;
    std::vector<std::array<Region, 2>> locks;  // regions handed out by Lock, not yet unlocked
};

class Environment {
public:
    Environment() = default;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    ~Environment();

    // The thread's last-error code (the host runs one panel thread).
    std::uint32_t last_error = 0;

    // The folder that stands for the simulator's folder, the process's
    // current directory: relative paths resolve below it, and no path
    // reaches outside it. Empty until first needed, then a new temporary
    // folder (removed at reset and at exit); a test or the host may name a
    // folder of its own instead, which is never removed.
    std::filesystem::path sandbox;
    const std::filesystem::path& sandbox_folder();

    // The full path of the host executable, as GetModuleFileName reports it
    // for the process's main module.
    static constexpr const char* default_executable_path = "C:\\Sims\\Host\\panelsim.exe";
    std::string executable_path = default_executable_path;

    // The user interface language of the process and its one thread (a
    // Windows language id), which picks the language of a resource that a
    // module holds in several (resource_language).
    static constexpr std::uint16_t default_ui_language = frame::language_us_english;
    std::uint16_t ui_language = default_ui_language;

    std::vector<RecordedCall> calls;
    void record(std::string function, std::string detail = {});

    // A function switched to fail does so as its documentation says it can
    // (its error result and last-error code) until switched back. Given an
    // error, it sets that last-error code instead: ERROR_CALL_NOT_IMPLEMENTED
    // makes it a function this Windows lacks, as MoveFileExA on the oldest.
    void fail(std::string function, std::optional<std::uint32_t> error = {}) { failing_[std::move(function)] = error; }
    void succeed(const std::string& function) { failing_.erase(function); }
    bool failing(std::string_view function) const;
    std::optional<std::uint32_t> failure_error(std::string_view function) const;

    // The process is stopped from outside just before its next `calls`-th
    // call of one of our functions (0: the very next one; none: never):
    // that call throws ProcessStopped and does nothing, and so does nothing
    // after it. Once.
    void stop_before(std::optional<std::size_t> calls) { calls_before_stop_ = calls; }
    void about_to_call(std::string_view function);
    // What Windows does with a stopped process's files: it closes them;
    // whatever they were given stays on disk.
    void close_files();

    // Top-level windows, newest first in the search order, as a newly
    // created window comes to the top.
    Handle create_window(std::string class_name, std::string title);
    void destroy_window(Handle window);
    std::vector<Window> windows;

    // What the process has handed out and not yet taken back.
    std::vector<OpenFile> files;
    std::vector<GlobalBlock> global_memory;
    std::vector<FoundResource> resources;
    std::vector<MemoryFile> memory_files;
    std::vector<SoundDevice> sound_devices;
    std::vector<SoundBuffer> sound_buffers;

    // One line per open file, global memory block, memory file and sound
    // object ("IDirectSoundBuffer #2, 1 reference"): empty when nothing has
    // leaked. Found resources and windows are not counted; they live as long
    // as their module and the test that made them.
    std::vector<std::string> alive() const;

    // A new handle, distinct from every one handed out since the last reset
    // (none is reused, so a stale one is always refused).
    Handle new_handle();
    std::uint32_t new_serial() { return ++last_serial_; }

    // Back to a fresh process: no windows, no calls, nothing failing, nothing
    // handed out (open files are closed; memory in callers' spaces is the
    // callers' to free), a new empty sandbox folder.
    void reset();

private:
    void clear();

    std::map<std::string, std::optional<std::uint32_t>, std::less<>> failing_;
    std::optional<std::size_t> calls_before_stop_;
    std::filesystem::path owned_sandbox_;
    Handle last_handle_ = first_handle - 4;
    std::uint32_t last_serial_ = 0;

    static constexpr Handle first_handle = 0x1000;
};

Environment& environment();

// A letter of the process's code page (Windows-1252) in lower case: A-Z,
// the accented capitals from 0xC0 to 0xDE (but the sign x), and the
// capitals S, OE and Z with caron or ligature and Y with diaeresis.
constexpr unsigned char lower_case(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 0x10;
    return c == 0x9F ? 0xFF : c;
}

// Whether two names are the same as Windows compares file, class and
// resource names: letters without regard to case.
inline bool same_ignoring_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return lower_case(x) == lower_case(y); });
}

// Where a Windows path of the process lies on this machine, inside the
// sandbox folder ("gauges\x.fhr" is <sandbox>/gauges/x.fhr, names matched
// without regard to case): 0 with `path` set, or the Windows error that
// refuses the path (ERROR_ACCESS_DENIED for one that would leave the folder:
// a drive letter, a leading separator, ".." above the top; ERROR_INVALID_NAME;
// ERROR_PATH_NOT_FOUND for an empty path; ERROR_FILENAME_EXCED_RANGE).
std::uint32_t sandbox_path(const std::string& windows_path, std::filesystem::path& path);

}  // namespace win32
