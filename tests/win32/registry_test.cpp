// The functions as the emulator reaches them: by DLL and name, popping as
// many argument words as the Windows function does, on a 32-bit caller's
// memory that they check before every read and write.

#include "tests/win32/riff.h"
#include "tests/win32/space32.h"
#include "tests/win32/win32_test.h"
#include "win32/layouts.h"
#include "win32/registry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using win32::Address;
using win32::Interface;

struct Import {
    const char* name;
    const char* dll;
    std::size_t words;  // the @N of its decorated stdcall name, in 4-byte words
};

const Import imports[] = {
    {"FindResourceA", "KERNEL32.dll", 3},
    {"LoadResource", "KERNEL32.dll", 2},
    {"LockResource", "KERNEL32.dll", 1},
    {"SizeofResource", "KERNEL32.dll", 2},
    {"FreeResource", "KERNEL32.dll", 1},
    {"GetModuleFileNameA", "KERNEL32.dll", 3},
    {"GetLastError", "KERNEL32.dll", 0},
    {"GlobalAlloc", "KERNEL32.dll", 2},
    {"GlobalLock", "KERNEL32.dll", 1},
    {"GlobalUnlock", "KERNEL32.dll", 1},
    {"GlobalFree", "KERNEL32.dll", 1},
    {"CreateFileA", "KERNEL32.dll", 7},
    {"ReadFile", "KERNEL32.dll", 5},
    {"WriteFile", "KERNEL32.dll", 5},
    {"FlushFileBuffers", "KERNEL32.dll", 1},
    {"CloseHandle", "KERNEL32.dll", 1},
    {"DeleteFileA", "KERNEL32.dll", 1},
    {"MoveFileA", "KERNEL32.dll", 2},
    {"MoveFileExA", "KERNEL32.dll", 3},
    {"GetFileAttributesA", "KERNEL32.dll", 1},
    {"FindWindowA", "USER32.dll", 2},
    {"mmioOpenA", "WINMM.dll", 3},
    {"mmioDescend", "WINMM.dll", 4},
    {"mmioAscend", "WINMM.dll", 3},
    {"mmioRead", "WINMM.dll", 3},
    {"mmioClose", "WINMM.dll", 2},
    {"DirectSoundCreate", "DSOUND.dll", 3},
};

TEST(Registry, ListsEveryFunctionWithTheWordsItPops)
{
    ASSERT_EQ(win32::shared_functions().size(), std::size(imports));
    for (const Import& expected : imports) {
        const auto& functions = win32::shared_functions();
        const auto found = std::ranges::find_if(functions, [&](const win32::Function& f) { return f.name == std::string_view(expected.name); });
        ASSERT_NE(found, functions.end()) << expected.name;
        EXPECT_STREQ(found->dll, expected.dll) << expected.name;
        EXPECT_EQ(found->convention, win32::Convention::stdcall) << expected.name;
        EXPECT_EQ(found->argument_words, expected.words) << expected.name;
    }
}

// Method order and words (the object included) as in dsound.h.
TEST(Registry, ListsMethodsInTableOrder)
{
    const std::vector<std::pair<std::string, std::size_t>> sound = {
        {"QueryInterface", 3}, {"AddRef", 1}, {"Release", 1}, {"CreateSoundBuffer", 4}, {"GetCaps", 2},
        {"DuplicateSoundBuffer", 3}, {"SetCooperativeLevel", 3}, {"Compact", 1}, {"GetSpeakerConfig", 2},
        {"SetSpeakerConfig", 2}, {"Initialize", 2},
    };
    const std::vector<std::pair<std::string, std::size_t>> buffer = {
        {"QueryInterface", 3}, {"AddRef", 1}, {"Release", 1}, {"GetCaps", 2}, {"GetCurrentPosition", 3}, {"GetFormat", 4},
        {"GetVolume", 2}, {"GetPan", 2}, {"GetFrequency", 2}, {"GetStatus", 2}, {"Initialize", 3}, {"Lock", 8}, {"Play", 4},
        {"SetCurrentPosition", 2}, {"SetFormat", 2}, {"SetVolume", 2}, {"SetPan", 2}, {"SetFrequency", 2}, {"Stop", 1},
        {"Unlock", 5}, {"Restore", 1},
    };
    auto listed = [](Interface kind, const char* prefix) {
        std::vector<std::pair<std::string, std::size_t>> out;
        for (const win32::Method& m : win32::methods(kind)) {
            EXPECT_TRUE(std::string_view(m.name).starts_with(prefix)) << m.name;
            out.emplace_back(std::string(m.name).substr(std::strlen(prefix)), m.argument_words);
        }
        return out;
    };
    EXPECT_EQ(listed(Interface::direct_sound, "IDirectSound::"), sound);
    EXPECT_EQ(listed(Interface::direct_sound_buffer, "IDirectSoundBuffer::"), buffer);
}

class Emulated : public Win32Test {
protected:
    void TearDown() override
    {
        EXPECT_EQ(space.allocations(), 0u);
        Win32Test::TearDown();
    }

    std::uint64_t call(std::string_view name, const Words& words) { return call32(space, name, words); }
    std::uint64_t sound(std::string_view name, const Words& words) { return method32(space, Interface::direct_sound, name, words); }
    std::uint64_t buffer(std::string_view name, const Words& words)
    {
        return method32(space, Interface::direct_sound_buffer, name, words);
    }
    Address word_cell() { return space.reserve(4); }

    Space32 space;
};

// The click loader's whole path, as a real 32-bit module takes it.
TEST_F(Emulated, ClickLoaderRunsOnThirtyTwoBitMemory)
{
    const std::vector<unsigned char> wave = good_clip();
    space.add_resource(win32::resource_type_wave, 10, wave);
    const Address window = process().create_window("FS98MAIN", "");

    const Address path = space.reserve(MAX_PATH);
    EXPECT_EQ(call("GetModuleFileNameA", {0, path, MAX_PATH}),
              std::string_view(win32::Environment::default_executable_path).size());
    EXPECT_EQ(call("FindWindowA", {space.put_text("FS98MAIN"), 0}), window);

    const Address device_cell = word_cell();
    ASSERT_EQ(call("DirectSoundCreate", {0, device_cell, 0}), 0u);
    const Address device = space.u32(device_cell);
    EXPECT_EQ(space.u32(device), 0x7000u);  // the method table the caller gave
    ASSERT_EQ(sound("IDirectSound::SetCooperativeLevel", {device, window, DSSCL_NORMAL}), 0u);

    const Address found = call("FindResourceA", {Space32::module, 10, space.put_text("WAVE")});
    ASSERT_NE(found, 0u);
    const Address bytes = call("LockResource", {call("LoadResource", {Space32::module, found})});
    const std::uint64_t size = call("SizeofResource", {Space32::module, found});
    ASSERT_EQ(size, wave.size());

    const Address info = space.reserve(win32::mmioinfo_32.size);
    const std::uint32_t mem = FOURCC_MEM;
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.io_proc_code, 4), &mem, 4);
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.buffer_length, 4), &size, 4);
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.buffer, 4), &bytes, 4);
    const Address clip_file = call("mmioOpenA", {0, info, MMIO_READWRITE | MMIO_ALLOCBUF});
    ASSERT_NE(clip_file, 0u);
    const Address riff = space.reserve(20), fmt = space.reserve(20), data = space.reserve(20);
    std::memcpy(space.write_bytes(riff + 8, 4), "WAVE", 4);
    std::memcpy(space.write_bytes(fmt, 4), "fmt ", 4);
    std::memcpy(space.write_bytes(data, 4), "data", 4);
    ASSERT_EQ(call("mmioDescend", {clip_file, riff, 0, MMIO_FINDRIFF}), 0u);
    ASSERT_EQ(call("mmioDescend", {clip_file, fmt, riff, MMIO_FINDCHUNK}), 0u);
    const Address format = space.reserve(18);
    ASSERT_EQ(call("mmioRead", {clip_file, format, 18}), 18u);
    ASSERT_EQ(call("mmioAscend", {clip_file, fmt, 0}), 0u);
    ASSERT_EQ(call("mmioDescend", {clip_file, data, riff, MMIO_FINDCHUNK}), 0u);
    const std::uint32_t length = space.u32(data + 4);
    const Address memory = call("GlobalAlloc", {GMEM_MOVEABLE, length});
    const Address samples = call("GlobalLock", {memory});
    ASSERT_EQ(call("mmioRead", {clip_file, samples, length}), length);
    EXPECT_EQ(call("mmioClose", {clip_file, 0}), 0u);
    EXPECT_EQ(call("FreeResource", {bytes}), 0u);

    // A 32-bit caller's DSBUFFERDESC is 36 bytes; the 64-bit size is refused.
    const Address desc = space.reserve(36);
    const std::uint32_t fields[] = {36, 0x80E0, length, 0, static_cast<std::uint32_t>(format)};
    std::memcpy(space.write_bytes(desc, sizeof fields), fields, sizeof fields);
    const Address buffer_cell = word_cell();
    ASSERT_EQ(sound("IDirectSound::CreateSoundBuffer", {device, desc, buffer_cell, 0}), 0u);
    const Address click = space.u32(buffer_cell);
    const std::uint32_t wrong_size = 40;
    std::memcpy(space.write_bytes(desc, 4), &wrong_size, 4);
    EXPECT_EQ(sound("IDirectSound::CreateSoundBuffer", {device, desc, word_cell(), 0}), 0x80070057u);

    const Address first = word_cell(), first_bytes = word_cell(), second = word_cell(), second_bytes = word_cell();
    ASSERT_EQ(buffer("IDirectSoundBuffer::Lock", {click, 0, length, first, first_bytes, second, second_bytes, 0}), 0u);
    ASSERT_EQ(space.u32(first_bytes), length);
    std::memcpy(space.write_bytes(space.u32(first), length), space.write_bytes(samples, length), length);
    EXPECT_EQ(buffer("IDirectSoundBuffer::Unlock", {click, space.u32(first), length, space.u32(second), 0}), 0u);
    EXPECT_EQ(buffer("IDirectSoundBuffer::SetCurrentPosition", {click, 0}), 0u);
    EXPECT_EQ(buffer("IDirectSoundBuffer::Play", {click, 0, 0, 0}), 0u);
    EXPECT_EQ(last_detail("IDirectSound::CreateSoundBuffer"),
              "#1, size 40, flags 0x0, bytes 0, format NULL -> 0x80070057");
    EXPECT_EQ(details("IDirectSound::CreateSoundBuffer").front(),
              "#1, size 36, flags 0x80E0, bytes 8, format 1/1/22050/44100/2/16 -> 0x0, #2");

    EXPECT_EQ(buffer("IDirectSoundBuffer::Release", {click}), 0u);
    EXPECT_EQ(sound("IDirectSound::Release", {device}), 0u);
    EXPECT_EQ(call("GlobalFree", {memory}), 0u);
}

TEST_F(Emulated, AddressesOutsideTheCallersMemoryAreRefused)
{
    constexpr Address outside = 0x00300000;
    const Address end = Space32::base + (1 << 20);

    EXPECT_EQ(call("GetModuleFileNameA", {0, outside, MAX_PATH}), 0u);
    EXPECT_EQ(process().last_error, static_cast<std::uint32_t>(ERROR_NOACCESS));
    EXPECT_EQ(call("GetModuleFileNameA", {0, end - 4, MAX_PATH}), 0u);  // runs off the end

    const std::string name = "x.fhr";
    const Address unterminated = end - name.size();
    std::memcpy(space.write_bytes(unterminated, name.size()), name.data(), name.size());
    EXPECT_EQ(call("CreateFileA", {unterminated, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(process().last_error, static_cast<std::uint32_t>(ERROR_NOACCESS));

    const Address file = call("CreateFileA", {space.put_text("x.fhr"), GENERIC_READ | GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0});
    const Address done = word_cell();
    EXPECT_EQ(call("WriteFile", {file, end - 2, 16, done, 0}), 0u);
    EXPECT_EQ(process().last_error, static_cast<std::uint32_t>(ERROR_NOACCESS));
    EXPECT_EQ(call("ReadFile", {file, outside, 16, done, 0}), 0u);
    EXPECT_EQ(call("ReadFile", {file, space.reserve(16), 16, outside, 0}), 0u);
    EXPECT_EQ(process().last_error, static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(call("CloseHandle", {file}), 1u);

    const std::vector<unsigned char> wave = good_clip();
    const Address bytes = space.put(wave);
    const Address info = space.reserve(win32::mmioinfo_32.size);
    const std::uint32_t mem = FOURCC_MEM, too_long = 1 << 21;
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.io_proc_code, 4), &mem, 4);
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.buffer_length, 4), &too_long, 4);
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.buffer, 4), &bytes, 4);
    EXPECT_EQ(call("mmioOpenA", {0, info, MMIO_READ}), 0u);
    EXPECT_EQ(space.u32(info + win32::mmioinfo_32.error), static_cast<std::uint32_t>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(call("mmioOpenA", {0, end - 8, MMIO_READ}), 0u);

    const std::uint32_t length = static_cast<std::uint32_t>(wave.size());
    std::memcpy(space.write_bytes(info + win32::mmioinfo_32.buffer_length, 4), &length, 4);
    const Address clip_file = call("mmioOpenA", {0, info, MMIO_READ});
    ASSERT_NE(clip_file, 0u);
    EXPECT_EQ(call("mmioRead", {clip_file, end - 4, 16}), 0xFFFFFFFFu);  // LONG -1
    EXPECT_EQ(call("mmioDescend", {clip_file, outside, 0, 0}), static_cast<std::uint64_t>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(call("mmioClose", {clip_file, 0}), 0u);

    const Address device_cell = word_cell();
    ASSERT_EQ(call("DirectSoundCreate", {0, device_cell, 0}), 0u);
    const Address device = space.u32(device_cell);
    const Address desc = space.reserve(36);
    const std::uint32_t fields[] = {36, 0, 8, 0, static_cast<std::uint32_t>(outside)};
    std::memcpy(space.write_bytes(desc, sizeof fields), fields, sizeof fields);
    EXPECT_EQ(sound("IDirectSound::CreateSoundBuffer", {device, desc, word_cell(), 0}), 0x80070057u);
    EXPECT_EQ(sound("IDirectSound::CreateSoundBuffer", {device, end - 4, word_cell(), 0}), 0x80070057u);
    EXPECT_EQ(call("DirectSoundCreate", {0, outside, 0}), 0x80070057u);
    EXPECT_EQ(sound("IDirectSound::Release", {device}), 0u);
}

// The emulator can still call into an object's old block: the call is
// refused, not served from freed state.
TEST_F(Emulated, MethodsOfReleasedObjectsAreRefused)
{
    const Address device_cell = word_cell();
    ASSERT_EQ(call("DirectSoundCreate", {0, device_cell, 0}), 0u);
    const Address device = space.u32(device_cell);
    EXPECT_EQ(sound("IDirectSound::Release", {device}), 0u);
    EXPECT_EQ(sound("IDirectSound::SetCooperativeLevel", {device, 0, DSSCL_NORMAL}), 0x88780032u);  // DSERR_INVALIDCALL
    EXPECT_EQ(sound("IDirectSound::Release", {device}), 0u);
    EXPECT_EQ(last_detail("IDirectSound::SetCooperativeLevel"), "dead object, window NULL, level 1 -> 0x88780032");
}

// A method no module calls pops its words and fails, recorded as not implemented.
TEST_F(Emulated, UnusedMethodsFailAsNotImplemented)
{
    const Address device_cell = word_cell();
    ASSERT_EQ(call("DirectSoundCreate", {0, device_cell, 0}), 0u);
    const Address device = space.u32(device_cell);
    EXPECT_EQ(sound("IDirectSound::GetCaps", {device, word_cell()}), 0x80004001u);  // E_NOTIMPL
    EXPECT_EQ(sound("IDirectSound::AddRef", {device}), 0u);
    EXPECT_EQ(last_detail("IDirectSound::GetCaps"), "not implemented -> 0x80004001");
    EXPECT_EQ(last_detail("IDirectSound::AddRef"), "not implemented -> 0");
    EXPECT_EQ(sound("IDirectSound::Release", {device}), 0u);
}

TEST_F(Emulated, HandlesBelongToTheCallerTheyWereHandedTo)
{
    std::vector<unsigned char> wave = good_clip();
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<char*>(wave.data());
    info.cchBuffer = static_cast<LONG>(wave.size());
    HMMIO native = mmioOpenA(nullptr, &info, MMIO_READ);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(call("mmioRead", {reinterpret_cast<std::uintptr_t>(native), space.reserve(4), 4}), 0xFFFFFFFFu);
    EXPECT_EQ(call("GlobalFree", {reinterpret_cast<std::uintptr_t>(GlobalAlloc(GMEM_MOVEABLE, 4))}), 0x1004u);
    GlobalFree(reinterpret_cast<HGLOBAL>(0x1004));
    mmioClose(native, 0);
}

}  // namespace
