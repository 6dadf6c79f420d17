#include "host/animation/flight_animation.h"

#include "host/live/live_panel.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace host {

namespace {

// Lossy frames: the instruments' faces are photographs, and a lossless
// flight of minutes would be many times larger.
constexpr float frame_quality = 75;

struct EncoderRelease {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// Adds a picture (Cairo's premultiplied 0xAARRGGBB words, opaque here) as
// the frame shown from `at_ms` on.
void add_frame(WebPAnimEncoder* encoder, const Picture& picture, int at_ms, const WebPConfig& config)
{
    WebPPicture frame;
    WebPPictureInit(&frame);
    frame.width = picture.width();
    frame.height = picture.height();
    cairo_surface_flush(picture.surface());
    const bool imported = WebPPictureImportBGRA(&frame, cairo_image_surface_get_data(picture.surface()),
                                                cairo_image_surface_get_stride(picture.surface()));
    const bool added = imported && WebPAnimEncoderAdd(encoder, &frame, at_ms, &config);
    WebPPictureFree(&frame);
    if (!added) throw std::runtime_error(std::string("cannot encode a frame: ") + WebPAnimEncoderGetError(encoder));
}

}  // namespace

AnimationFigures write_flight_animation(Panel& panel, Flight flight, const std::filesystem::path& output,
                                        double frames_per_second)
{
    LivePanel live(panel);
    std::size_t window = 0;
    while (window < panel.windows().size() && !(panel.windows()[window].shown && live.picture(window))) ++window;
    if (window == panel.windows().size()) throw std::runtime_error("the panel shows no window to draw");
    const Picture& picture = *live.picture(window);

    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config)) throw std::runtime_error("libwebp is unusable");
    config.quality = frame_quality;
    const std::unique_ptr<WebPAnimEncoder, EncoderRelease> encoder(
        WebPAnimEncoderNew(picture.width(), picture.height(), &options));

    std::ofstream log(output.string() + ".log");
    if (!log) throw std::runtime_error("cannot write " + output.string() + ".log");
    live.play(std::move(flight));
    const double step = 1.0 / frames_per_second;
    std::size_t frames = 0;
    for (bool first = true; first || live.playing(); first = false) {
        live.frame(first ? 0 : step);
        const int at_ms = static_cast<int>(std::lround(frames * step * 1000));
        for (const LogEntry& entry : live.take_log()) {
            if (entry.kind == "key") log << "frame " << frames << " at " << at_ms << " ms: key event " << entry.text << '\n';
        }
        add_frame(encoder.get(), picture, at_ms, config);
        ++frames;
    }
    WebPData data;
    WebPDataInit(&data);
    const int end_ms = static_cast<int>(std::lround(frames * step * 1000));
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, end_ms, nullptr) || !WebPAnimEncoderAssemble(encoder.get(), &data)) {
        throw std::runtime_error(std::string("cannot assemble the animation: ") + WebPAnimEncoderGetError(encoder.get()));
    }
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(data.bytes), static_cast<std::streamsize>(data.size));
    const std::uintmax_t bytes = data.size;
    WebPDataClear(&data);
    if (!file) throw std::runtime_error("cannot write " + output.string());
    return {frames, bytes};
}

}  // namespace host
