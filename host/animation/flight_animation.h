#pragma once

// A flight played into a panel and kept as an animated WebP picture of its
// first shown window, one frame per step at a chosen frame rate, with the
// key events of each frame written to a log beside it.

#include "host/flight/flight.h"
#include "host/panel/panel.h"

#include <cstdint>
#include <filesystem>

namespace host {

struct AnimationFigures {
    std::size_t frames;
    std::uintmax_t bytes;
};

// Writes the animation to `output` and the log to `output` + ".log".
// Throws std::runtime_error when the panel shows no window to draw or a
// file cannot be written.
AnimationFigures write_flight_animation(Panel& panel, Flight flight, const std::filesystem::path& output,
                                        double frames_per_second);

}  // namespace host
