#include "host/animation/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

namespace {

// How each encoder is set up: the pixel format it takes and its options
// (FFmpeg's names), and the muxer's options.
struct EncoderSetup {
    std::string_view encoder;
    AVPixelFormat pixels;
    std::initializer_list<std::pair<const char*, const char*>> options;
    std::initializer_list<std::pair<const char*, const char*>> muxer_options;
};

const EncoderSetup encoder_setups[] = {
    // A panel is mostly still: the fastest presets keep its needles sharp
    // at a few megabytes for minutes; the index up front lets a browser
    // start playing before the whole file has come.
    {.encoder = "libx264",
     .pixels = AV_PIX_FMT_YUV420P,
     .options = {{"preset", "ultrafast"}, {"crf", "23"}},
     .muxer_options = {{"movflags", "+faststart"}}},
    // Constant quality at libvpx's real-time speed; its default would take
    // many times the flight's duration.
    {.encoder = "libvpx-vp9",
     .pixels = AV_PIX_FMT_YUV420P,
     .options = {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "32"}, {"b", "0"}},
     .muxer_options = {}},
    // Lossy frames, as the instruments' faces are photographs; a picture
    // that plays on and on, as animated pictures do.
    {.encoder = "libwebp_anim",
     .pixels = AV_PIX_FMT_BGRA,
     .options = {{"quality", "75"}, {"lossless", "0"}},
     .muxer_options = {{"loop", "0"}}},
};

const EncoderSetup& setup_of(std::string_view encoder)
{
    return *std::ranges::find(encoder_setups, encoder, &EncoderSetup::encoder);
}

std::string error_text(int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return text;
}

std::string lower_case(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Dictionary {
    AVDictionary* entries = nullptr;
    explicit Dictionary(std::initializer_list<std::pair<const char*, const char*>> options)
    {
        for (const auto& [key, value] : options) av_dict_set(&entries, key, value, 0);
    }
    ~Dictionary() { av_dict_free(&entries); }
};

// Frames waiting for the encoder, and pixels that the drawing may fill.
constexpr std::size_t frame_slots = 3;
constexpr int repeated = -1;

}  // namespace

const VideoFormat& video_format_of(const std::filesystem::path& path)
{
    const std::string extension = lower_case(path.extension().string());
    for (const VideoFormat& format : video_formats) {
        if (format.extension == extension) return format;
    }
    std::string known;
    for (const VideoFormat& format : video_formats) known += (known.empty() ? "" : ", ") + std::string(format.extension);
    throw VideoError(path.string() + ": the output's extension says its format: " + known);
}

struct VideoFile::Encoder {
    std::filesystem::path path;
    std::filesystem::path partial;
    frame::Size size;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    std::int64_t next_pts = 0;
    bool finished = false;

    // Shared with the encoding thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> slots;
    std::vector<int> free_slots;
    std::deque<int> queue;  // slot numbers, or `repeated`
    bool ending = false;
    bool abandoned = false;  // unfinished: the frames left are dropped, not encoded
    std::exception_ptr failure;
    std::thread thread;

    ~Encoder()
    {
        {
            const std::lock_guard lock(mutex);
            abandoned = !finished;
            queue.clear();
        }
        stop();
        sws_freeContext(converter);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
        if (!finished) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
        }
    }

    [[noreturn]] void fail(const std::string& what, int status) const
    {
        throw VideoError(path.string() + ": " + what + ": " + error_text(status));
    }

    void open(const VideoFormat& video, double frames_per_second)
    {
        const EncoderSetup& setup = setup_of(video.encoder);
        const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(video.encoder).c_str());
        if (!encoder) {
            throw VideoError(path.string() + ": this FFmpeg has no " + std::string(video.encoder) + " encoder for " +
                             std::string(video.description) + "s");
        }
        int status = avformat_alloc_output_context2(&format, nullptr, std::string(video.muxer).c_str(),
                                                    partial.string().c_str());  // the MP4 muxer reopens it to move its index
        if (status < 0) fail("cannot make a " + std::string(video.muxer) + " file", status);

        codec = avcodec_alloc_context3(encoder);
        const AVRational rate = av_d2q(frames_per_second, 100000);
        codec->width = size.width;
        codec->height = size.height;
        codec->pix_fmt = setup.pixels;
        codec->framerate = rate;
        codec->time_base = av_inv_q(rate);
        codec->thread_count = 0;  // as many as the machine has
        // Cairo's pixels are sRGB; the conversion below uses BT.709's matrix.
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_IEC61966_2_1;
        if (setup.pixels == AV_PIX_FMT_YUV420P) {
            codec->colorspace = AVCOL_SPC_BT709;
            codec->color_range = AVCOL_RANGE_MPEG;
        }
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Dictionary options(setup.options);
        if (const char* experiment = std::getenv("EXPERIMENT_PRESET")) av_dict_set(&options.entries, "preset", experiment, 0);
        if (const char* experiment = std::getenv("EXPERIMENT_TUNE")) av_dict_set(&options.entries, "tune", experiment, 0);
        if (const char* experiment = std::getenv("EXPERIMENT_PARAMS")) av_dict_set(&options.entries, "x264-params", experiment, 0);
        status = avcodec_open2(codec, encoder, &options.entries);
        if (status < 0) fail("cannot start the " + std::string(video.encoder) + " encoder", status);

        stream = avformat_new_stream(format, nullptr);
        if (!stream) throw VideoError(path.string() + ": cannot add a video stream");
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = rate;
        status = avcodec_parameters_from_context(stream->codecpar, codec);
        if (status < 0) fail("cannot describe the video stream", status);

        status = avio_open(&format->pb, partial.string().c_str(), AVIO_FLAG_WRITE);
        if (status < 0) throw VideoError("cannot write " + path.string() + ": " + error_text(status));
        Dictionary muxer_options(setup.muxer_options);
        status = avformat_write_header(format, &muxer_options.entries);
        if (status < 0) fail("cannot start the file", status);

        frame = av_frame_alloc();
        packet = av_packet_alloc();
        frame->format = setup.pixels;
        frame->width = size.width;
        frame->height = size.height;
        frame->color_primaries = codec->color_primaries;
        frame->color_trc = codec->color_trc;
        frame->colorspace = codec->colorspace;
        frame->color_range = codec->color_range;
        status = av_frame_get_buffer(frame, 0);
        if (status < 0) fail("cannot make a frame", status);
        converter = sws_getContext(size.width, size.height, AV_PIX_FMT_BGRA, size.width, size.height, setup.pixels,
                                   SWS_POINT, nullptr, nullptr, nullptr);
        if (!converter) throw VideoError(path.string() + ": cannot convert pictures to its pixel format");
        if (setup.pixels == AV_PIX_FMT_YUV420P) {
            sws_setColorspaceDetails(converter, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                     sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
        }

        slots.assign(frame_slots, std::vector<std::uint8_t>(std::size_t(size.width) * size.height * 4));
        for (int slot = 0; slot < static_cast<int>(frame_slots); ++slot) free_slots.push_back(slot);
        thread = std::thread([this] { run(); });
    }

    // The encoding thread: each queued frame converted and encoded, until
    // the queue ends; the first failure is kept for the drawing's thread.
    void run()
    {
        try {
            for (;;) {
                int slot;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return !queue.empty() || ending; });
                    if (queue.empty()) {
                        if (abandoned) return;
                        break;
                    }
                    slot = queue.front();
                    queue.pop_front();
                }
                if (slot != repeated) convert(slot);
                frame->pts = next_pts++;
                encode(frame);
            }
            encode(nullptr);
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            changed.notify_all();
        }
    }

    void convert(int slot)
    {
        const int status = av_frame_make_writable(frame);
        if (status < 0) fail("cannot make a frame", status);
        const std::uint8_t* source[] = {slots[slot].data()};
        const int stride[] = {size.width * 4};
        sws_scale(converter, source, stride, 0, size.height, frame->data, frame->linesize);
        const std::lock_guard lock(mutex);
        free_slots.push_back(slot);
        changed.notify_all();
    }

    // Sends a frame (none: the end) and writes the packets that come out.
    void encode(const AVFrame* next)
    {
        int status = avcodec_send_frame(codec, next);
        if (status < 0) fail("cannot encode a frame", status);
        while ((status = avcodec_receive_packet(codec, packet)) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            status = av_interleaved_write_frame(format, packet);
            if (status < 0) fail("cannot write a frame", status);
        }
        if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) fail("cannot encode a frame", status);
    }

    // Hands a slot (or a repeat) to the encoding thread.
    void queue_frame(int slot)
    {
        const std::lock_guard lock(mutex);
        queue.push_back(slot);
        changed.notify_all();
    }

    int free_slot()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !free_slots.empty() || failure; });
        if (failure) std::rethrow_exception(failure);
        const int slot = free_slots.back();
        free_slots.pop_back();
        return slot;
    }

    void stop()
    {
        if (!thread.joinable()) return;
        {
            const std::lock_guard lock(mutex);
            ending = true;
            changed.notify_all();
        }
        thread.join();
    }
};

VideoFile::VideoFile(const std::filesystem::path& path, frame::Size size, double frames_per_second)
    : encoder_(std::make_unique<Encoder>())
{
    av_log_set_level(AV_LOG_QUIET);  // failures come back as one line each
    const VideoFormat& format = video_format_of(path);
    if (size.width <= 0 || size.height <= 0 || size.width % 2 || size.height % 2) {
        throw VideoError(path.string() + ": frames of " + std::to_string(size.width) + " x " +
                         std::to_string(size.height) + " pixels; each side must be even");
    }
    encoder_->path = path;
    encoder_->partial = path.string() + ".part";
    encoder_->size = size;
    encoder_->open(format, frames_per_second);
}

VideoFile::~VideoFile() = default;

void VideoFile::add(const Picture& picture)
{
    Encoder& encoder = *encoder_;
    if (picture.width() != encoder.size.width || picture.height() != encoder.size.height) {
        throw std::invalid_argument("a frame of another size than the video's");
    }
    const int slot = encoder.free_slot();
    cairo_surface_flush(picture.surface());
    const std::uint8_t* rows = cairo_image_surface_get_data(picture.surface());
    const std::size_t stride = cairo_image_surface_get_stride(picture.surface());
    const std::size_t row_bytes = std::size_t(encoder.size.width) * 4;
    std::uint8_t* pixels = encoder.slots[slot].data();
    for (int y = 0; y < encoder.size.height; ++y) std::memcpy(pixels + y * row_bytes, rows + y * stride, row_bytes);
    encoder.queue_frame(slot);
}

void VideoFile::repeat()
{
    Encoder& encoder = *encoder_;
    {
        const std::lock_guard lock(encoder.mutex);
        if (encoder.failure) std::rethrow_exception(encoder.failure);
    }
    encoder.queue_frame(repeated);
}

std::uintmax_t VideoFile::finish()
{
    Encoder& encoder = *encoder_;
    encoder.stop();
    if (encoder.failure) std::rethrow_exception(encoder.failure);
    int status = av_write_trailer(encoder.format);
    if (status < 0) encoder.fail("cannot finish the file", status);
    status = avio_closep(&encoder.format->pb);
    if (status < 0) encoder.fail("cannot finish the file", status);
    std::error_code error;
    std::filesystem::rename(encoder.partial, encoder.path, error);
    if (error) throw VideoError("cannot write " + encoder.path.string() + ": " + error.message());
    encoder.finished = true;
    return std::filesystem::file_size(encoder.path, error);
}

}  // namespace host
