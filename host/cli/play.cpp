// gaugehost play: a flight recording played into a panel, as a video.

#include "host/animation/flight_animation.h"
#include "host/animation/video_file.h"
#include "host/cli/command.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace cli {
namespace {

// The play subcommand's options; panel carries the configuration, --folder and --native fields
// that other panel commands share.
struct PlayRequest {
    PanelRequest panel;
    std::string flight;
    std::string output;
    std::optional<double> frames_per_second;  // none: the format's
    double speed = 1;
    double from = 0;
    // None means the flight's end; play_flight also clamps a later value to the flight's duration.
    std::optional<double> to;
    std::optional<std::string> window;
    bool all_windows = false;
};

// Set by Ctrl-C: the play stops at the next frame and leaves no file.
std::atomic<bool> interrupted = false;

// "frame 1200 of 12601, 310 frames/s, 37 s left" on one line of a
// terminal, written again at most a few times a second.
class ProgressLine {
public:
    // Progress is drawn only when standard error is a terminal; otherwise each call only reports
    // whether Ctrl-C came.
    ProgressLine() : shown_(isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine()
    {
        // Erases the line it wrote so later output starts on a clean line.
        if (written_) std::fputs("\r\033[K", stderr);
    }

    // Called with the frames done and their total; it returns false once interrupted is set, which
    // tells the play to stop.
    bool operator()(std::size_t done, std::size_t frames)
    {
        if (!shown_) return !interrupted;
        const clock::time_point now = clock::now();
        // Redraws at most every 250 ms, but the last frame (done == frames) is always drawn so the
        // line ends at the total.
        if (done < frames && now - last_ < std::chrono::milliseconds(250)) return !interrupted;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        // With no elapsed time the rate is 0 and so is the time left, avoiding a division by zero.
        const double rate = seconds > 0 ? done / seconds : 0;
        std::fprintf(stderr, "\r\033[Kframe %zu of %zu, %.0f frames/s, %.0f s left", done, frames, rate,
                     rate > 0 ? (frames - done) / rate : 0.0);
        written_ = true;
        return !interrupted;
    }

private:
    using clock = std::chrono::steady_clock;
    bool shown_;
    bool written_ = false;
    clock::time_point start_ = clock::now();
    // The clock's epoch, so the first call is always far enough from it to draw.
    clock::time_point last_ = {};
};

// Plays a flight into the panel and writes its video and key event log.
int play_flight(const PlayRequest& request)
{
    const FontCacheRelease release_font_caches_at_return;
    // Looked up first, so an unknown extension fails before the flight or panel is read.
    const host::VideoFormat& format = host::video_format_of(request.output);
    host::Flight flight = host::Flight::read_file(request.flight);
    host::Panel panel(host::read_panel_configuration(request.panel.configuration), panel_options(request.panel));
    print_findings(panel, panel.findings(), stderr);
    const host::PlayOptions options = {
        .frames_per_second = request.frames_per_second.value_or(format.default_frames_per_second),
        .speed = request.speed,
        .from = request.from,
        .to = request.to,
        .window = request.window,
        .all_windows = request.all_windows,
    };
    // Seconds of flight played: --to clamped to the flight's end, minus --from; a 120 s flight
    // with --from 20 and no --to gives 100.
    const double flight_seconds = std::min(options.to.value_or(flight.duration()), flight.duration()) - options.from;
    // Set only after the files are read, so Ctrl-C during setup still ends the program the default
    // way.
    std::signal(SIGINT, [](int) { interrupted = true; });
    const auto start = std::chrono::steady_clock::now();
    host::AnimationFigures figures;
    {
        // Scoped so its destructor clears the progress line before the summary is printed.
        ProgressLine progress;
        // std::ref hands over the progress object itself rather than a copy, so its timing state
        // lasts across calls.
        figures = host::write_flight_video(panel, std::move(flight), request.output, options, std::ref(progress));
    }
    // Wall time of the whole write; the summary's last figure divides flight seconds by it.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu frames (%zu drawn, the rest unchanged) of %d x %d, %.1f s of video, %ju bytes, written in "
                "%.1f s (%.1f s of flight a second); key events in %s.log\n",
                std::filesystem::absolute(request.output).string().c_str(), figures.frames, figures.frames_drawn,
                figures.size.width,
                figures.size.height, figures.seconds, figures.bytes, seconds, flight_seconds / seconds,
                request.output.c_str());
    return 0;
}

}  // namespace

Command add_play(CLI::App& app)
{
    auto request = std::make_shared<PlayRequest>();
    CLI::App* play_command = app.add_subcommand(
        "play", "play a flight recording into a panel and write it as a video: MP4, WebM or animated WebP");
    play_command->add_option("PANEL", request->panel.configuration, "the panel configuration")->required();
    play_command->add_option("FLIGHT", request->flight, "the flight recording (CSV)")->required();
    play_command
        ->add_option("--output", request->output,
                     "the video: FILE.mp4 (H.264), FILE.webm (VP9) or FILE.webp; the key events go to FILE.log")
        ->required();
    // Left unset unless given, so play_flight can fall back to the format's own rate.
    play_command->add_option("--fps", request->frames_per_second, "frames per second of video (default: 30; 5 for WebP)")
        ->check(CLI::Range(1.0, 60.0));
    play_command->add_option("--speed", request->speed, "seconds of flight in a second of video")
        ->capture_default_str()->check(CLI::Range(0.01, 1000.0));
    play_command->add_option("--from", request->from, "the first frame's second of flight")
        ->capture_default_str()->check(CLI::Range(0.0, 1e9));
    play_command->add_option("--to", request->to, "the last frame's second of flight (default: the end)")
        ->check(CLI::Range(0.0, 1e9));
    CLI::Option* window = play_command->add_option("--window", request->window,
                                                   "the window by its title (default: the first shown)");
    play_command->add_flag("--all-windows", request->all_windows,
                           "every window, shown ones one above the other as the web page shows them")
        ->excludes(window);
    add_panel_options(play_command, request->panel);
    return {play_command, [request] { return play_flight(*request); }};
}

}  // namespace cli
