// Multimedia files on memory, read as the click loader reads its clip: the
// RIFF "WAVE" form, its "fmt " chunk (18 bytes read from a 16-byte chunk),
// then its "data" chunk; and broken clips, which fail as Windows fails them
// and are never read outside their bytes.

#include "tests/win32/riff.h"
#include "tests/win32/win32_test.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// What the click loader saw at each step; a step after a failed one is not
// taken (its result stays -2), except the ascent, which it does not check.
struct Loaded {
    LONG riff = -2, fmt = -2, format_read = -2, ascend = -2, data = -2, data_read = -2;
    DWORD data_size = 0;
    WAVEFORMATEX format = {};
    unsigned char sample_bytes[64] = {};
};

Loaded load(Bytes& file)
{
    static char empty_file;
    Loaded out;
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = file.empty() ? &empty_file : reinterpret_cast<char*>(file.data());
    info.cchBuffer = static_cast<LONG>(file.size());
    HMMIO clip = mmioOpenA(nullptr, &info, MMIO_READWRITE | MMIO_ALLOCBUF);
    if (!clip) return out;

    MMCKINFO wave = {};
    wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMCKINFO fmt = {};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    MMCKINFO data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if ((out.riff = mmioDescend(clip, &wave, nullptr, MMIO_FINDRIFF)) == MMSYSERR_NOERROR &&
        (out.fmt = mmioDescend(clip, &fmt, &wave, MMIO_FINDCHUNK)) == MMSYSERR_NOERROR &&
        (out.format_read = mmioRead(clip, reinterpret_cast<HPSTR>(&out.format), sizeof out.format)) != -1) {
        out.ascend = mmioAscend(clip, &fmt, 0);
        if ((out.data = mmioDescend(clip, &data, &wave, MMIO_FINDCHUNK)) == MMSYSERR_NOERROR) {
            out.data_size = data.cksize;
            const LONG wanted = static_cast<LONG>(std::min<DWORD>(data.cksize, sizeof out.sample_bytes));
            out.data_read = mmioRead(clip, reinterpret_cast<HPSTR>(out.sample_bytes), wanted);
        }
    }
    EXPECT_EQ(mmioClose(clip, 0), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    return out;
}

using MultimediaFiles = Win32Test;

struct ClipCase {
    const char* name;
    std::function<Bytes()> file;
    LONG riff, fmt, format_read, ascend, data, data_read;
};

constexpr LONG ok = MMSYSERR_NOERROR, not_found = MMIOERR_CHUNKNOTFOUND, cannot_seek = MMIOERR_CANNOTSEEK, untaken = -2;
constexpr std::uint32_t past_the_end = 0x7FFFFFF0;

const ClipCase clip_cases[] = {
    {"good clip", good_clip, ok, ok, 18, ok, ok, 8},
    {"cut short in its samples", [] { Bytes b = good_clip(); b.resize(b.size() - 4); return b; }, ok, ok, 18, ok, ok, 4},
    {"data size past the end", [] { return riff("WAVE", {chunk("fmt ", pcm_format()), chunk("data", samples, past_the_end)}); },
     ok, ok, 18, ok, ok, 8},
    {"fmt size past the end", [] { return riff("WAVE", {chunk("fmt ", pcm_format(), past_the_end), chunk("data", samples)}); },
     ok, ok, 18, cannot_seek, not_found, untaken},
    {"RIFF size past the end", [] { return riff("WAVE", {chunk("fmt ", pcm_format()), chunk("data", samples)}, past_the_end); },
     ok, ok, 18, ok, ok, 8},
    {"odd chunk before the samples",
     [] { return riff("WAVE", {chunk("fmt ", pcm_format()), chunk("junk", {9, 9, 9}), chunk("data", samples)}); }, ok, ok, 18,
     ok, ok, 8},
    {"no fmt", [] { return riff("WAVE", {chunk("data", samples)}); }, ok, not_found, untaken, untaken, untaken, untaken},
    {"no data", [] { return riff("WAVE", {chunk("fmt ", pcm_format())}); }, ok, ok, 16, ok, not_found, untaken},
    {"data outside the RIFF", [] { Bytes b = riff("WAVE", {chunk("fmt ", pcm_format())}); Bytes d = chunk("data", samples);
                                   b.insert(b.end(), d.begin(), d.end()); return b; },
     ok, ok, 18, ok, not_found, untaken},
    {"not RIFF", [] { Bytes b = good_clip(); std::memcpy(b.data(), "RIFX", 4); return b; }, not_found, untaken, untaken, untaken,
     untaken, untaken},
    {"other form type", [] { return riff("AVI ", {chunk("fmt ", pcm_format()), chunk("data", samples)}); }, not_found, untaken,
     untaken, untaken, untaken, untaken},
    {"header cut short", [] { Bytes b = good_clip(); b.resize(10); return b; }, not_found, untaken, untaken, untaken, untaken,
     untaken},
    {"empty", [] { return Bytes{}; }, not_found, untaken, untaken, untaken, untaken, untaken},
};

class Clips : public Win32Test, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(Clips, LoadAsWindowsLoadsThem)
{
    const ClipCase& row = GetParam();
    Bytes file = row.file();
    const Loaded loaded = load(file);
    EXPECT_EQ(loaded.riff, row.riff);
    EXPECT_EQ(loaded.fmt, row.fmt);
    EXPECT_EQ(loaded.format_read, row.format_read);
    EXPECT_EQ(loaded.ascend, row.ascend);
    EXPECT_EQ(loaded.data, row.data);
    EXPECT_EQ(loaded.data_read, row.data_read);
    if (row.data_read > 0) {
        EXPECT_TRUE(std::equal(loaded.sample_bytes, loaded.sample_bytes + row.data_read, samples.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(Win32, Clips, ::testing::ValuesIn(clip_cases));

TEST_F(MultimediaFiles, GoodClipGivesItsFormatWithTheNextTwoBytes)
{
    Bytes file = good_clip();
    const Loaded loaded = load(file);
    EXPECT_EQ(loaded.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(loaded.format.nChannels, 1u);
    EXPECT_EQ(loaded.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(loaded.format.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(loaded.format.nBlockAlign, 2u);
    EXPECT_EQ(loaded.format.wBitsPerSample, 16u);
    EXPECT_EQ(loaded.format.cbSize, 'd' | 'a' << 8);  // the start of the "data" chunk's header
    EXPECT_EQ(loaded.data_size, 8u);

    const std::vector<win32::RecordedCall> expected = {
        {"mmioOpenA", "\"MEM \" 52 bytes, 0x10002 -> 0x1000"},
        {"mmioDescend", "0x1000, \"RIFF\" \"WAVE\", no parent, 0x20 -> 0, \"RIFF\" 44 at 8"},
        {"mmioDescend", "0x1000, \"fmt \", \"RIFF\", 0x10 -> 0, \"fmt \" 16 at 20"},
        {"mmioRead", "0x1000, 18 -> 18"},
        {"mmioAscend", "0x1000, \"fmt \", 0x0 -> 0"},
        {"mmioDescend", "0x1000, \"data\", \"RIFF\", 0x10 -> 0, \"data\" 8 at 44"},
        {"mmioRead", "0x1000, 8 -> 8"},
        {"mmioClose", "0x1000, 0x0 -> 0"},
    };
    EXPECT_EQ(process().calls, expected);
}

// An open memory file on a good clip.
class MemoryFile : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        info.fccIOProc = FOURCC_MEM;
        info.pchBuffer = reinterpret_cast<char*>(file.data());
        info.cchBuffer = static_cast<LONG>(file.size());
        clip = mmioOpenA(nullptr, &info, MMIO_READ);
        ASSERT_NE(clip, nullptr);
    }
    void TearDown() override
    {
        mmioClose(clip, 0);
        Win32Test::TearDown();
    }

    Bytes file = good_clip();
    MMIOINFO info = {};
    HMMIO clip = nullptr;
};

TEST_F(MemoryFile, PlainDescentsWalkIntoTheNextChunk)
{
    MMCKINFO wave = {}, first = {};
    EXPECT_EQ(mmioDescend(clip, &wave, nullptr, 0), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    EXPECT_EQ(wave.ckid, FOURCC_RIFF);
    EXPECT_EQ(wave.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(mmioDescend(clip, &first, &wave, 0), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    EXPECT_EQ(first.ckid, mmioFOURCC('f', 'm', 't', ' '));
    EXPECT_EQ(first.dwDataOffset, 20u);
}

TEST_F(MemoryFile, DescentOutsideItsParentFindsNothing)
{
    MMCKINFO wave = {}, fmt = {}, data = {};
    wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(clip, &wave, nullptr, MMIO_FINDRIFF), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    ASSERT_EQ(mmioDescend(clip, &fmt, &wave, MMIO_FINDCHUNK), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    // Still inside "fmt ": looking for "data" within "fmt " finds nothing and leaves the file where it stood.
    EXPECT_EQ(mmioDescend(clip, &data, &fmt, MMIO_FINDCHUNK), static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
    char first_format_byte = 0;
    EXPECT_EQ(mmioRead(clip, &first_format_byte, 1), 1);
    EXPECT_EQ(first_format_byte, WAVE_FORMAT_PCM);
}

TEST_F(MemoryFile, ReadsStopAtTheEndOfTheFile)
{
    char all[128];
    EXPECT_EQ(mmioRead(clip, all, sizeof all), static_cast<LONG>(file.size()));
    EXPECT_EQ(mmioRead(clip, all, sizeof all), 0);
    EXPECT_EQ(mmioRead(clip, all, -1), -1);
    EXPECT_EQ(mmioRead(reinterpret_cast<HMMIO>(0x2000), all, 1), -1);
}

TEST_F(MemoryFile, SwitchedFunctionsFail)
{
    MMCKINFO wave = {};
    char byte;
    process().fail("mmioDescend");
    EXPECT_EQ(mmioDescend(clip, &wave, nullptr, 0), static_cast<MMRESULT>(MMIOERR_CHUNKNOTFOUND));
    process().fail("mmioRead");
    EXPECT_EQ(mmioRead(clip, &byte, 1), -1);
    process().fail("mmioAscend");
    EXPECT_EQ(mmioAscend(clip, &wave, 0), static_cast<MMRESULT>(MMIOERR_CANNOTSEEK));
    process().fail("mmioClose");
    EXPECT_EQ(mmioClose(clip, 0), static_cast<MMRESULT>(MMIOERR_CANNOTWRITE));
    EXPECT_EQ(process().alive().size(), 1u);  // still open
    process().succeed("mmioClose");
}

struct OpenCase {
    const char* name;
    FOURCC io_proc;
    LONG length;
    DWORD flags;
    UINT error;
};

const OpenCase open_cases[] = {
    {"disk file", 0, 52, MMIO_READ, MMIOERR_CANNOTOPEN},
    {"other I/O procedure", mmioFOURCC('D', 'O', 'S', ' '), 52, MMIO_READ, MMIOERR_CANNOTOPEN},
    {"creating", FOURCC_MEM, 52, MMIO_READ | 0x1000, MMIOERR_CANNOTOPEN},
    {"unknown access", FOURCC_MEM, 52, 0x3, MMSYSERR_INVALPARAM},
    {"negative length", FOURCC_MEM, -1, MMIO_READ, MMSYSERR_INVALPARAM},
};

class Opens : public Win32Test, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Opens, AreRefusedWithTheirError)
{
    const OpenCase& row = GetParam();
    Bytes file = good_clip();
    MMIOINFO info = {};
    info.fccIOProc = row.io_proc;
    info.pchBuffer = reinterpret_cast<char*>(file.data());
    info.cchBuffer = row.length;
    EXPECT_EQ(mmioOpenA(nullptr, &info, row.flags), nullptr);
    EXPECT_EQ(info.wErrorRet, row.error);
}

INSTANTIATE_TEST_SUITE_P(Win32, Opens, ::testing::ValuesIn(open_cases));

TEST_F(MultimediaFiles, SwitchedOpenFailsOutOfMemory)
{
    Bytes file = good_clip();
    MMIOINFO info = {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<char*>(file.data());
    info.cchBuffer = static_cast<LONG>(file.size());
    process().fail("mmioOpenA");
    EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, static_cast<UINT>(MMIOERR_OUTOFMEMORY));
    EXPECT_EQ(mmioClose(reinterpret_cast<HMMIO>(0x1000), 0), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

}  // namespace
