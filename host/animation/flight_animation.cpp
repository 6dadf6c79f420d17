#include "host/animation/flight_animation.h"

#include "host/animation/video_file.h"
#include "host/live/live_panel.h"
#include "host/panel/nearest_names.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace host {

namespace {

// How the web page arranges the windows (host/server/web/panel.css): one
// above the other in the panel's order, each at its own size under its
// title, on the page's background.
struct PageLayout {
    int margin;  // around the windows
    int title_height;
    int title_gap;   // between a title and its window
    int window_gap;  // between a window and the next title
    double title_font_pixels;
    std::uint32_t background;  // 0xRRGGBB
    std::uint32_t title_colour;
};
constexpr PageLayout page = {.margin = 10,
                             .title_height = 15,
                             .title_gap = 4,
                             .window_gap = 12,
                             .title_font_pixels = 13,
                             .background = 0x1b1c1e,
                             .title_colour = 0xaaaaaa};
constexpr std::string_view title_family = "Liberation Sans";  // the page's sans-serif

// Where a shown window lies in the frame.
struct FramedWindow {
    std::size_t window;
    int x;
    int y;
};

// Video frames need even sides; the spare row or column shows the background.
int even(int pixels)
{
    return pixels + pixels % 2;
}

void set_colour(cairo_t* cr, std::uint32_t rgb)
{
    cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// The windows that the video shows and where, frame by frame.
class Framing {
public:
    Framing(LivePanel& live, const PlayOptions& options) : live_(live), titled_(options.all_windows)
    {
        const std::vector<ConfiguredWindow>& windows = live.panel().windows();
        for (std::size_t index = 0; index < windows.size(); ++index) {
            if (!live.picture(index)) continue;
            const bool chosen = options.all_windows || (options.window ? windows[index].name() == *options.window
                                                                       : windows[index].shown && windows_.empty());
            if (chosen) windows_.push_back(index);
        }
        if (windows_.empty()) {
            if (!options.window) throw PlayError("the panel shows no window to draw");
            std::vector<std::string> names;
            for (const ConfiguredWindow& window : windows) {
                if (window.drawable()) names.push_back(window.name());
            }
            throw PlayError("no window \"" + *options.window + "\" to draw" +
                            nearest_names_note(*options.window, names));
        }
        int width = 0;
        int height = titled_ ? 2 * page.margin - page.window_gap : 0;
        for (const std::size_t index : windows_) {
            width = std::max(width, live.picture(index)->width());
            height += live.picture(index)->height() + (titled_ ? page.title_height + page.title_gap + page.window_gap : 0);
        }
        size_ = {even(width + (titled_ ? 2 * page.margin : 0)), even(height)};
    }

    frame::Size size() const { return size_; }

    // The chosen windows that show now, placed as the page places them.
    std::vector<FramedWindow> arrange() const
    {
        std::vector<FramedWindow> placed;
        const int margin = titled_ ? page.margin : 0;
        int y = margin;
        for (const std::size_t index : windows_) {
            if (!live_.panel().windows()[index].shown) continue;
            if (titled_) y += page.title_height + page.title_gap;
            placed.push_back({index, margin, y});
            y += live_.picture(index)->height() + page.window_gap;
        }
        return placed;
    }

    // The whole frame afresh: the background, and each shown window under its title.
    void compose(cairo_t* cr, const std::vector<FramedWindow>& placed) const
    {
        set_colour(cr, page.background);
        cairo_paint(cr);
        for (const FramedWindow& framed : placed) {
            if (titled_) {
                set_colour(cr, page.title_colour);
                cairo_select_font_face(cr, std::string(title_family).c_str(), CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(cr, page.title_font_pixels);
                cairo_move_to(cr, framed.x, framed.y - page.title_gap - page.title_height * 0.25);
                cairo_show_text(cr, live_.panel().windows()[framed.window].name().c_str());
            }
            copy(cr, framed, live_.picture(framed.window)->whole());
        }
    }

    // A rectangle of a window's picture into the frame.
    void copy(cairo_t* cr, const FramedWindow& framed, const frame::Box& box) const
    {
        cairo_save(cr);
        cairo_rectangle(cr, framed.x + box.x, framed.y + box.y, box.width, box.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, live_.picture(framed.window)->surface(), framed.x, framed.y);
        cairo_paint(cr);
        cairo_restore(cr);
    }

private:
    LivePanel& live_;
    bool titled_;
    std::vector<std::size_t> windows_;
    frame::Size size_ = {};
};

// The log is written beside the video under a passing name, and takes its
// own name only with the video.
class FrameLog {
public:
    explicit FrameLog(const std::filesystem::path& output)
        : path_(output.string() + ".log"), partial_(path_.string() + ".part"), file_(partial_)
    {
        if (!file_) throw std::runtime_error("cannot write " + path_.string());
    }
    ~FrameLog()
    {
        if (kept_) return;
        file_.close();
        std::error_code ignored;
        std::filesystem::remove(partial_, ignored);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    void note(std::size_t frame, double seconds, const std::vector<LogEntry>& entries)
    {
        const long at_ms = std::lround(seconds * 1000);
        for (const LogEntry& entry : entries) {
            if (entry.kind == "key") file_ << "frame " << frame << " at " << at_ms << " ms: key event " << entry.text << '\n';
        }
    }

    void keep()
    {
        file_.close();
        std::error_code error;
        if (file_.fail() || (std::filesystem::rename(partial_, path_, error), error)) {
            throw std::runtime_error("cannot write " + path_.string());
        }
        kept_ = true;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path partial_;
    std::ofstream file_;
    bool kept_ = false;
};

std::string seconds_text(double seconds)
{
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

AnimationFigures write_flight_video(Panel& panel, Flight flight, const std::filesystem::path& output,
                                    const PlayOptions& options, const PlayProgress& progress)
{
    if (!(std::isfinite(options.frames_per_second) && options.frames_per_second > 0 && std::isfinite(options.speed) &&
          options.speed > 0)) {
        throw PlayError("frames a second and the speed are numbers above 0");
    }
    const double duration = flight.duration();
    const double to = std::min(options.to.value_or(duration), duration);
    if (!(options.from >= 0 && options.from <= to)) {
        throw PlayError("the flight lasts " + seconds_text(duration) + " s: --from " + seconds_text(options.from) +
                        " lies " + (options.from > duration ? "after its end" : "after --to"));
    }
    const double step = options.speed / options.frames_per_second;  // of flight, between frames
    const std::size_t frames = 1 + static_cast<std::size_t>(std::ceil((to - options.from) / step - 1e-9));

    LivePanel live(panel);
    const Framing framing(live, options);
    VideoFile video(output, framing.size(), options.frames_per_second);
    FrameLog log(output);

    // Up to the first frame the flight plays undrawn, at the frames' pace,
    // so that the panel stands there as it would have.
    live.play(std::move(flight));
    while (live.flight_time() < options.from) live.run(std::min(step, options.from - live.flight_time()));
    live.take_log();
    live.take_windows_changed();

    Picture frame(framing.size().width, framing.size().height);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(frame.surface()), cairo_destroy);
    std::vector<FramedWindow> placed;
    std::size_t drawn = 0;
    for (std::size_t index = 0; index < frames; ++index) {
        const double time = std::min(options.from + index * step, to);
        live.run(time - live.flight_time());
        log.note(index, index / options.frames_per_second, live.take_log());
        std::vector<frame::Box> changed;
        for (const WindowBox& box : live.draw()) {
            for (const FramedWindow& framed : placed) {
                if (framed.window != box.window) continue;
                framing.copy(cr.get(), framed, box.box);
                changed.push_back({framed.x + box.box.x, framed.y + box.box.y, box.box.width, box.box.height});
            }
        }
        const bool rearranged = live.take_windows_changed();
        if (index == 0 || rearranged) {
            placed = framing.arrange();
            framing.compose(cr.get(), placed);
            changed = {{0, 0, framing.size().width, framing.size().height}};
        }
        if (changed.empty()) {
            video.repeat();
        } else {
            cairo_surface_flush(frame.surface());
            video.add(frame, changed);
            ++drawn;
        }
        if (progress && !progress(index + 1, frames)) throw PlayError("stopped");
    }
    const std::uintmax_t bytes = video.finish();
    log.keep();
    return {.frames = frames,
            .frames_drawn = drawn,
            .size = framing.size(),
            .seconds = frames / options.frames_per_second,
            .bytes = bytes};
}

}  // namespace host
