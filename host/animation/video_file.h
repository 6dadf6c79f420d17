#pragma once

// A video file written through FFmpeg's libraries, its format chosen by the
// file's extension (video_formats below). Frames are handed over as
// pictures; converting and encoding them runs on a thread of its own, so
// that the next frame can be drawn meanwhile. The file appears under its
// name only once finished: until then it is written beside it as
// NAME.part, which a failure or an unfinished file removes.

#include "host/drawing/render.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

namespace host {

// A file that cannot be written, an unknown extension, a codec that this
// FFmpeg lacks or that fails: one line.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VideoFormat {
    std::string_view extension;  // with its dot, lower case
    std::string_view muxer;
    std::string_view encoder;
    std::string_view description;
    double default_frames_per_second;
};

// The formats by extension: MP4 and WebM play in every browser and player;
// an animated WebP picture opens wherever pictures do.
inline constexpr VideoFormat video_formats[] = {
    {.extension = ".mp4", .muxer = "mp4", .encoder = "libx264", .description = "H.264 video",
     .default_frames_per_second = 30},
    {.extension = ".webm", .muxer = "webm", .encoder = "libvpx-vp9", .description = "VP9 video",
     .default_frames_per_second = 30},
    {.extension = ".webp", .muxer = "webp", .encoder = "libwebp_anim", .description = "animated WebP picture",
     .default_frames_per_second = 5},
};

// The format of a file by its extension (any case); throws VideoError for
// another extension, naming the known ones.
const VideoFormat& video_format_of(const std::filesystem::path& path);

class VideoFile {
public:
    // Opens NAME.part for writing and starts the encoder for frames of this
    // size (each side even, as the video formats need). Throws VideoError.
    VideoFile(const std::filesystem::path& path, frame::Size size, double frames_per_second);
    // Removes NAME.part unless finish() succeeded.
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // The next frame: the picture, which must be of the file's size, where
    // it changed since the frame before (the first frame takes it whole).
    // Only those rectangles are converted. Waits while the encoder holds
    // every frame it was given. Throws VideoError when encoding has failed.
    void add(const Picture& picture, std::span<const frame::Box> changed);
    // The next frame, the same as the one before.
    void repeat();
    // Encodes what is left, closes the file and gives it its name: its
    // size in bytes. Throws VideoError.
    std::uintmax_t finish();

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

}  // namespace host
