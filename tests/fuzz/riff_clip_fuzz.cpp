// libFuzzer target: the click clip as the switch sound player reads it.
// Each input is the module's "WAVE" resource 10, in memory of exactly its
// size: the player finds and locks it, reads it through the multimedia file
// functions (RIFF descent, "fmt " and "data" chunks) into movable memory
// and copies it into a new DirectSound buffer, which is played and
// released. AddressSanitizer catches any read past the resource or the
// samples; the checks below what the player promises: a clip loads whole
// (its buffer as long as the length it reports, in the format it read) or
// not at all, and whatever was made is given back.

// The player itself, so that its module-wide sound switch goes back on
// before each input: the first failure turns it off for good.
#include "controls/sound_player.cpp"

#include "frame/resources.h"
#include "win32/environment.h"

#include <dlfcn.h>

#include <memory>

namespace {

void require(bool promise)
{
    if (!promise) __builtin_trap();
}

}  // namespace

// The program's own resource table, which the resource functions find by
// its name: the clip of each input.
frame::EmbeddedResource clip_resources[2] __asm__("embedded_resources") = {};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto program = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_NOW));
    win32::Environment& process = win32::environment();
    static const HWND window = reinterpret_cast<HWND>(process.create_window("FS98MAIN", ""));
    process.calls.clear();
    process.resources.clear();  // where the last input's module kept its clip

    const auto clip = std::make_unique<unsigned char[]>(size);
    std::copy(data, data + size, clip.get());
    clip_resources[0] = {frame::resource_type_wave, 10, frame::language_us_english, clip.get(), clip.get() + size};
    sound_enabled = true;

    LPDIRECTSOUND device = nullptr;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    require(create_sound_device(window, &device) == 1);
    const DWORD length = load_click_sound(window, &device, &buffer, 10, program);
    require((length != 0) == (buffer != nullptr));
    if (buffer) {
        require(process.sound_buffers.size() == 1 && process.sound_buffers[0].size == length);
        require(play_click_sound(&buffer, 0) == 1);
    }
    release_sound_object(&buffer);
    release_sound_object(&device);
    require(process.alive().empty());
    return 0;
}
