#pragma once

// A flight played into a panel and kept as a video file (video_file.h says
// which formats): the panel's first shown window, a window by its name, or
// every window stacked as the web page stacks them; a stretch of the flight
// at a chosen frame rate and speed; the key events of each frame in a log
// beside the file.
//
// Each frame runs the panel, redraws only the gauges whose look changed and
// copies only those rectangles into the frame; a frame in which nothing
// changed is handed on as a repeat of the one before. The encoder works on
// its own thread meanwhile.

#include "host/flight/flight.h"
#include "host/panel/panel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace host {

struct PlayOptions {
    double frames_per_second;  // of the video
    double speed = 1;          // seconds of flight in a second of video
    double from = 0;           // seconds of flight
    std::optional<double> to;  // seconds of flight; none: the flight's end
    std::optional<std::string> window;  // a window's name; none: the first shown window
    bool all_windows = false;           // every window that can be drawn, one above the other
};

// Options that do not fit the panel or the flight, or a panel with no window
// to show: one line.
class PlayError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct AnimationFigures {
    std::size_t frames;
    std::size_t frames_drawn;  // the rest repeat the frame before
    frame::Size size;
    double seconds;  // of video
    std::uintmax_t bytes;
};

// Called after each frame with the frames done and the frames in all;
// returning false stops the play (PlayError), leaving no file.
using PlayProgress = std::function<bool(std::size_t done, std::size_t frames)>;

// Writes the video to `output` and the log to `output` + ".log"; neither
// is left behind when writing fails. Throws PlayError, VideoError
// (video_file.h) and std::runtime_error for a log that cannot be written.
AnimationFigures write_flight_video(Panel& panel, Flight flight, const std::filesystem::path& output,
                                    const PlayOptions& options, const PlayProgress& progress = {});

}  // namespace host
