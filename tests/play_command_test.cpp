// gaugehost play as a panel author runs it, on both builds of the modules:
// each video format written for a short flight and read back (frames,
// size, duration), the frames that --from, --to, --speed and --fps ask
// for, the windows each choice shows, the key events in the log beside the
// video, bad requests refused in one line leaving no file behind, and the
// progress line only on a terminal.

#include "tests/command_line.h"
#include "tests/files.h"
#include "tests/host_test.h"
#include "tests/project_files.h"

#include <cstdio>
#include <regex>
#include <string>

namespace {

using project_files::source;
using project_files::sample_panel;

// Two seconds: the aircraft turns (the compass window's card turns with
// it), the avionics switch is worked at 1 s.
constexpr std::string_view short_flight = "time,83 magnetic compass heading,events\n"
                                          "0,0,\n"
                                          "1,40,66293\n"
                                          "2,80,\n";

struct VideoFacts {
    std::string codec;
    int width = 0;
    int height = 0;
    long frames = 0;
    double seconds = 0;
};

// What ffprobe (Debian's ffmpeg) reads in a video file, its frames counted
// by decoding them.
VideoFacts probe(const std::filesystem::path& video)
{
    const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,width,height,nb_read_frames:format=duration "
                                "-of default=noprint_wrappers=1 '" + video.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    VideoFacts facts;
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        const std::string value = text.substr(text.find('=') + 1);
        if (text.starts_with("codec_name=")) facts.codec = value.substr(0, value.find('\n'));
        if (text.starts_with("width=")) facts.width = std::stoi(value);
        if (text.starts_with("height=")) facts.height = std::stoi(value);
        if (text.starts_with("nb_read_frames=")) facts.frames = std::stol(value);
        if (text.starts_with("duration=")) facts.seconds = std::stod(value);
    }
    if (pipe) pclose(pipe);
    return facts;
}

// An animated WebP picture read from its chunks (ffprobe does not decode
// animations): the canvas, the frames and their durations added up. The
// encoder merges a frame into the one before when nothing changed.
VideoFacts webp_facts(const std::filesystem::path& picture)
{
    const std::string bytes = file_text(picture);
    const auto number = [&](std::size_t at, int size) {
        long value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return value;
    };
    VideoFacts facts = {.codec = bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP" ? "webp" : ""};
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string chunk = bytes.substr(at, 4);
        const long size = number(at + 4, 4);
        const std::size_t payload = at + 8;
        if (chunk == "VP8X") {
            facts.width = static_cast<int>(number(payload + 4, 3) + 1);
            facts.height = static_cast<int>(number(payload + 7, 3) + 1);
        }
        if (chunk == "ANMF") {
            ++facts.frames;
            facts.seconds += number(payload + 12, 3) / 1000.0;
        }
        at = payload + size + size % 2;
    }
    return facts;
}

class PlayCommandFixture : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        folder_ = std::filesystem::path(::testing::TempDir()) / ("play-" + std::string(backend_name()));
        std::filesystem::remove_all(folder_);
        write_file(flight(), short_flight);
    }

    const char* backend_name() const { return backend() == Backend::native ? "native" : "emulated"; }
    std::filesystem::path flight() const { return folder_ / "short.csv"; }
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

    Outcome play(const std::string& arguments, const std::filesystem::path& flight_file) const
    {
        return gaugehost("play " + sample_panel.string() + " '" + flight_file.string() + "' " + arguments +
                         (backend() == Backend::native ? " --native" : ""));
    }
    Outcome play(const std::string& arguments) const { return play(arguments, flight()); }

    // The files that the folder holds besides the flight.
    std::vector<std::string> written() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (entry.path() != flight()) names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    std::filesystem::path folder_;
};

using PlayCommand = OnBoth<PlayCommandFixture>;
ON_BOTH_BACKENDS(PlayCommand);

// The frames and size that the summary line reports.
struct Summary {
    long frames = 0;
    int width = 0;
    int height = 0;
};

Summary summary(const std::string& output)
{
    std::smatch found;
    if (!std::regex_search(output, found, std::regex(R"((\d+) frames \(\d+ drawn, the rest unchanged\) of (\d+) x (\d+))"))) {
        return {};
    }
    return {std::stol(found[1]), std::stoi(found[2]), std::stoi(found[3])};
}

struct FormatCase {
    const char* name;
    std::string extension;
    std::string codec;
    long frames;  // 2 s of flight at the format's frame rate, both ends
    double seconds;
};

TEST_P(PlayCommand, WritesEachFormatThatReadsBackAsPlayed)
{
    for (const FormatCase& format : {
             FormatCase{"MP4", ".mp4", "h264", 61, 61 / 30.0},
             FormatCase{"WebM", ".webm", "vp9", 61, 61 / 30.0},
             FormatCase{"WebP", ".webp", "webp", 11, 11 / 5.0},
         }) {
        SCOPED_TRACE(format.name);
        const std::filesystem::path video = file("compass" + format.extension);
        const Outcome run = play("--window Compass --output '" + video.string() + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        const VideoFacts facts = format.extension == ".webp" ? webp_facts(video) : probe(video);
        EXPECT_EQ(facts.codec, format.codec);
        EXPECT_EQ(facts.width, 140);
        EXPECT_EQ(facts.height, 140);
        if (format.extension == ".webp") {
            EXPECT_LE(facts.frames, format.frames);
            EXPECT_GE(facts.frames, 2);  // the compass turns
        } else {
            EXPECT_EQ(facts.frames, format.frames);
        }
        EXPECT_NEAR(facts.seconds, format.seconds, 1.5 / 30);
        EXPECT_EQ(summary(run.output).frames, format.frames);
    }
}

TEST_P(PlayCommand, PlaysTheStretchAndTheWindowsAsked)
{
    struct Case {
        const char* name;
        std::string options;
        long frames;
        int width;
        int height;
    };
    for (const Case& asked : {
             // The main panel, the first shown window, 30 frames a second.
             Case{"Whole", "--to 0.5", 16, 1540, 660},
             Case{"FromTo", "--from 0.5 --to 1.5 --fps 10 --window Compass", 11, 140, 140},
             Case{"FourTimesAsFast", "--speed 4 --fps 10 --window Compass", 6, 140, 140},
             Case{"ToPastTheEnd", "--from 1 --to 60 --fps 10 --window Compass", 11, 140, 140},
             // Every window one above the other, each under its title, as the page shows them.
             Case{"AllWindows", "--to 0 --all-windows", 1, 1540 + 2 * 10, 1350 + 5 * (15 + 4 + 12) - 12 + 2 * 10},
         }) {
        SCOPED_TRACE(asked.name);
        const Outcome run = play(asked.options + " --output '" + file(std::string(asked.name) + ".mp4").string() + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        const Summary got = summary(run.output);
        EXPECT_EQ(got.frames, asked.frames) << run.output;
        EXPECT_EQ(got.width, asked.width);
        EXPECT_EQ(got.height, asked.height + asked.height % 2);
    }
}

TEST_P(PlayCommand, LogsEachFramesKeyEventsBesideTheVideo)
{
    const std::filesystem::path video = file("log.mp4");
    const Outcome run = play("--window Compass --fps 10 --output '" + video.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(file_text(video.string() + ".log"), "frame 10 at 1000 ms: key event 66293 = 0\n");
    EXPECT_EQ(written(), (std::vector<std::string>{"log.mp4", "log.mp4.log"}));
}

TEST_P(PlayCommand, RefusesABadRequestInOneLineLeavingNoFile)
{
    const std::filesystem::path empty = file("empty.csv");
    write_file(empty, "");
    struct Case {
        const char* name;
        std::string arguments;
        std::string message;
    };
    const std::string gif = file("x.gif").string();
    const std::string mp4 = file("x.mp4").string();
    for (const Case& bad : {
             Case{"UnknownExtension", "--output '" + gif + "'",
                  gif + ": the output's extension says its format: .mp4, .webm, .webp"},
             Case{"NoSuchFolder", "--output /no/such/folder/x.mp4",
                  "cannot write /no/such/folder/x.mp4: No such file or directory"},
             Case{"NoSuchWindow", "--window Compas --output '" + mp4 + "'",
                  "no window \"Compas\" to draw; nearest: Compass"},
             Case{"FromAfterTheEnd", "--from 5 --output '" + mp4 + "'", "the flight lasts 2 s: --from 5 lies after its end"},
             Case{"FromAfterTo", "--from 1.5 --to 1 --output '" + mp4 + "'",
                  "the flight lasts 2 s: --from 1.5 lies after --to"},
         }) {
        SCOPED_TRACE(bad.name);
        const Outcome run = play(bad.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "gaugehost: " + bad.message + "\n");
    }
    const Outcome run = play("--output '" + mp4 + "'", empty);
    EXPECT_EQ(run.output, "gaugehost: " + empty.string() + ":1: no header row: it names the columns, \"time\" first\n");
    EXPECT_EQ(written(), std::vector<std::string>{"empty.csv"});
}

TEST_P(PlayCommand, ShowsProgressOnlyOnATerminal)
{
    const std::string arguments = "--window Compass --fps 10 --output '" + file("progress.mp4").string() + "'";
    const Outcome piped = play(arguments);
    ASSERT_EQ(piped.status, 0) << piped.output;
    EXPECT_EQ(piped.output.find("frames/s"), std::string::npos) << piped.output;
    EXPECT_EQ(piped.output.find('\r'), std::string::npos);

    // util-linux's script (Debian's essential bsdutils) runs it on a pseudo-terminal of its own.
    const std::filesystem::path program =
        std::filesystem::path(host::module_beside_program("gaugehost")).parent_path() / "gaugehost";
    const std::string command = "script -qec \"" + program.string() + " play " + sample_panel.string() + " '" +
                                flight().string() + "' " + arguments +
                                (backend() == Backend::native ? " --native" : "") + "\" /dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string shown;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) shown.append(chunk, got);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(\r\x1b\[Kframe \d+ of 21, \d+ frames/s, \d+ s left)"))) << shown;
}

}  // namespace
