#include "host/animation/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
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
    // A panel is mostly still: a fast preset keeps its needles sharp at
    // about 10 kB a second (the fastest ones make files three times as
    // large). Needles move a few pixels a frame, so the quickest motion
    // search finds what a wider one would (a tenth faster, 4 % larger).
    // The index up front lets a browser start playing before the whole
    // file has come.
    {.encoder = "libx264",
     .pixels = AV_PIX_FMT_YUV420P,
     .options = {{"preset", "veryfast"}, {"x264-params", "me=dia:subme=1"}, {"crf", "23"}},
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

constexpr double key_frame_seconds = 10;

// Frames that the encoder may hold while the next is filled.
constexpr std::size_t pooled_frames = 3;

struct FrameRelease {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// A frame of the encoder's pixel format, and the rectangles of the
// pictures handed over since it was last filled.
struct PooledFrame {
    std::unique_ptr<AVFrame, FrameRelease> frame;
    std::vector<frame::Box> stale;
    int queued = 0;  // times it waits in the queue
};

// The box grown to edges that converting it can keep to: even rows, as
// 4:2:0 chroma takes pixels in twos, and columns in runs of 32, as
// libswscale writes whole runs of pixels and would spill over the pixels
// to the right (at the frame's right edge, into its rows' padding).
constexpr int column_run = 32;
frame::Box converted_box(frame::Box box, frame::Size size)
{
    const int x = box.x - box.x % column_run;
    const int y = box.y - box.y % 2;
    const int right = std::min(size.width, (box.x + box.width + column_run - 1) / column_run * column_run);
    const int bottom = std::min(size.height, box.y + box.height + (box.y + box.height) % 2);
    return {x, y, right - x, bottom - y};
}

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
    AVPixelFormat pixels = AV_PIX_FMT_NONE;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    std::map<std::pair<int, int>, SwsContext*> converters;  // by rectangle size
    std::int64_t next_pts = 0;
    int last_queued = -1;
    bool finished = false;

    // Shared with the encoding thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PooledFrame> pool;
    std::deque<int> queue;  // pool frames in order, a repeated frame again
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
        for (const auto& [rectangle, converter] : converters) sws_freeContext(converter);
        av_packet_free(&packet);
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
        pixels = setup.pixels;
        const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(video.encoder).c_str());
        if (!encoder) {
            throw VideoError(path.string() + ": this FFmpeg has no " + std::string(video.encoder) + " encoder for " +
                             std::string(video.description) + "s");
        }
        // The MP4 muxer opens the file again by this name to move its index up front.
        int status = avformat_alloc_output_context2(&format, nullptr, std::string(video.muxer).c_str(),
                                                    partial.string().c_str());
        if (status < 0) fail("cannot make a " + std::string(video.muxer) + " file", status);

        codec = avcodec_alloc_context3(encoder);
        const AVRational rate = av_d2q(frames_per_second, 100000);
        codec->width = size.width;
        codec->height = size.height;
        codec->pix_fmt = pixels;
        codec->framerate = rate;
        codec->time_base = av_inv_q(rate);
        codec->thread_count = 0;  // as many as the machine has
        // A key frame every ten seconds: a player seeks to one, and each
        // costs as much as a few hundred frames of moving needles.
        codec->gop_size = static_cast<int>(std::lround(key_frame_seconds * frames_per_second));
        // Cairo's pixels are sRGB; the conversion below uses BT.709's matrix.
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_IEC61966_2_1;
        if (pixels == AV_PIX_FMT_YUV420P) {
            codec->colorspace = AVCOL_SPC_BT709;
            codec->color_range = AVCOL_RANGE_MPEG;
        }
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Dictionary options(setup.options);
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

        packet = av_packet_alloc();
        for (std::size_t i = 0; i < pooled_frames; ++i) {
            PooledFrame& pooled = pool.emplace_back(PooledFrame{.frame = {av_frame_alloc(), {}}, .stale = {}});
            AVFrame* frame = pooled.frame.get();
            frame->format = pixels;
            frame->width = size.width;
            frame->height = size.height;
            frame->color_primaries = codec->color_primaries;
            frame->color_trc = codec->color_trc;
            frame->colorspace = codec->colorspace;
            frame->color_range = codec->color_range;
            status = av_frame_get_buffer(frame, 0);
            if (status < 0) fail("cannot make a frame", status);
            pooled.stale.push_back({0, 0, size.width, size.height});
        }
        thread = std::thread([this] { run(); });
    }

    // The encoding thread: each queued frame encoded, until the queue ends;
    // the first failure is kept for the drawing's thread.
    void run()
    {
        try {
            for (;;) {
                int next;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return !queue.empty() || ending; });
                    if (queue.empty()) {
                        if (abandoned) return;
                        break;
                    }
                    next = queue.front();
                    queue.pop_front();
                }
                AVFrame* frame = pool[next].frame.get();
                frame->pts = next_pts++;
                encode(frame);
                const std::lock_guard lock(mutex);
                --pool[next].queued;
                changed.notify_all();
            }
            encode(nullptr);
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            changed.notify_all();
        }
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

    SwsContext* converter(int width, int height)
    {
        SwsContext*& converter = converters[{width, height}];
        if (converter) return converter;
        converter = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, pixels, SWS_POINT, nullptr,
                                   nullptr, nullptr);
        if (!converter) throw VideoError(path.string() + ": cannot convert pictures to its pixel format");
        if (pixels == AV_PIX_FMT_YUV420P) {
            sws_setColorspaceDetails(converter, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                     sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
        }
        return converter;
    }

    // A rectangle of the picture into the frame, in its pixel format.
    void convert(const Picture& picture, const frame::Box& box, AVFrame* frame)
    {
        const int stride = cairo_image_surface_get_stride(picture.surface());
        const std::uint8_t* source[] = {cairo_image_surface_get_data(picture.surface()) + box.y * stride + box.x * 4};
        const int source_stride[] = {stride};
        std::uint8_t* target[AV_NUM_DATA_POINTERS] = {};
        const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(pixels);
        for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
            const bool chroma = plane == 1 || plane == 2;
            const int x = chroma ? box.x >> layout->log2_chroma_w : box.x;
            const int y = chroma ? box.y >> layout->log2_chroma_h : box.y;
            target[plane] = frame->data[plane] + y * frame->linesize[plane] + x * layout->comp[plane].step;
        }
        sws_scale(converter(box.width, box.height), source, source_stride, 0, box.height, target, frame->linesize);
    }

    // A pool frame that the encoder does not hold, brought up to the picture.
    int fill(const Picture& picture)
    {
        int free = -1;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                for (std::size_t i = 0; i < pool.size() && free < 0; ++i) {
                    if (pool[i].queued == 0) free = static_cast<int>(i);
                }
                return free >= 0 || failure;
            });
            if (failure) std::rethrow_exception(failure);
        }
        PooledFrame& pooled = pool[free];
        const int status = av_frame_make_writable(pooled.frame.get());
        if (status < 0) fail("cannot make a frame", status);
        for (const frame::Box& box : pooled.stale) convert(picture, box, pooled.frame.get());
        pooled.stale.clear();
        return free;
    }

    void queue_frame(int frame)
    {
        const std::lock_guard lock(mutex);
        if (failure) std::rethrow_exception(failure);
        ++pool[frame].queued;
        queue.push_back(frame);
        last_queued = frame;
        changed.notify_all();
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

void VideoFile::add(const Picture& picture, std::span<const frame::Box> changed)
{
    Encoder& encoder = *encoder_;
    if (picture.width() != encoder.size.width || picture.height() != encoder.size.height) {
        throw std::invalid_argument("a frame of another size than the video's");
    }
    cairo_surface_flush(picture.surface());
    for (PooledFrame& pooled : encoder.pool) {
        for (const frame::Box& box : changed) {
            const frame::Box converted = converted_box(box, encoder.size);
            if (std::ranges::find(pooled.stale, converted) == pooled.stale.end()) pooled.stale.push_back(converted);
        }
    }
    encoder.queue_frame(encoder.fill(picture));
}

void VideoFile::repeat()
{
    if (encoder_->last_queued < 0) throw std::logic_error("no frame to repeat");
    encoder_->queue_frame(encoder_->last_queued);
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
