#include "win32/environment.h"

#include "win32/record.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace win32 {

Environment::~Environment()
{
    clear();
}

const std::filesystem::path& Environment::sandbox_folder()
{
    if (sandbox.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "win32-sandbox-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a sandbox folder in " + pattern);
        owned_sandbox_ = sandbox = pattern;
    }
    return sandbox;
}

void Environment::record(std::string function, std::string detail)
{
    calls.push_back({std::move(function), std::move(detail)});
}

bool Environment::failing(std::string_view function) const
{
    return failing_.find(function) != failing_.end();
}

std::optional<std::uint32_t> Environment::failure_error(std::string_view function) const
{
    const auto switched = failing_.find(function);
    return switched == failing_.end() ? std::nullopt : switched->second;
}

void Environment::about_to_call(std::string_view function)
{
    if (!calls_before_stop_) return;
    if (*calls_before_stop_ > 0) {
        --*calls_before_stop_;
        return;
    }
    calls_before_stop_.reset();
    throw ProcessStopped(function);
}

void Environment::close_files()
{
    for (const OpenFile& file : files) ::close(file.descriptor);
    files.clear();
}

Handle Environment::create_window(std::string class_name, std::string title)
{
    const Handle handle = new_handle();
    windows.insert(windows.begin(), {handle, std::move(class_name), std::move(title)});
    return handle;
}

void Environment::destroy_window(Handle window)
{
    std::erase_if(windows, [&](const Window& w) { return w.handle == window; });
}

std::vector<std::string> Environment::alive() const
{
    std::vector<std::string> lines;
    for (const OpenFile& file : files) {
        lines.push_back(text("file %s: %s", hex(file.handle).c_str(), file.path.string().c_str()));
    }
    for (const GlobalBlock& block : global_memory) {
        lines.push_back(text("global memory %s: %u bytes, %s, %u locks", block.movable ? hex(block.handle).c_str() : "ptr",
                             block.size, block.movable ? "movable" : "fixed", block.locks));
    }
    for (const MemoryFile& file : memory_files) {
        lines.push_back(text("memory file %s: %u bytes", hex(file.handle).c_str(), file.size));
    }
    for (const SoundDevice& device : sound_devices) {
        lines.push_back(text("IDirectSound #%u, %u references", device.serial, device.references));
    }
    for (const SoundBuffer& buffer : sound_buffers) {
        lines.push_back(text("IDirectSoundBuffer #%u, %u references", buffer.serial, buffer.references));
    }
    return lines;
}

Handle Environment::new_handle()
{
    return last_handle_ += 4;
}

void Environment::clear()
{
    for (const OpenFile& file : files) ::close(file.descriptor);
    std::error_code ignored;
    if (!owned_sandbox_.empty()) std::filesystem::remove_all(owned_sandbox_, ignored);
}

void Environment::reset()
{
    clear();
    last_error = 0;
    sandbox.clear();
    owned_sandbox_.clear();
    executable_path = default_executable_path;
    ui_language = default_ui_language;
    calls.clear();
    failing_.clear();
    calls_before_stop_.reset();
    windows.clear();
    files.clear();
    global_memory.clear();
    resources.clear();
    memory_files.clear();
    sound_devices.clear();
    sound_buffers.clear();
    last_handle_ = first_handle - 4;
    last_serial_ = 0;
    sandbox_folder();
}

Environment& environment()
{
    static Environment process;
    return process;
}

}  // namespace win32
