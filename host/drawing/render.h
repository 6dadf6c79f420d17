#pragma once

// Draws placed gauges as this host shows them, with Cairo: every element of
// a gauge's last frame, in drawing order, from the module's own bitmaps.
// host/drawing/RENDERING.md says what image flags, companion windows, failures and
// font faces mean to this drawing.

#include "host/core/host.h"
#include "host/drawing/bitmaps.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace host {

// Image flag bits that change what this host draws.
constexpr std::uint32_t image_black_transparent = 0x1;

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// A drawn picture: 32-bit ARGB, premultiplied, transparent where nothing is drawn.
class Picture {
public:
    Picture(int width, int height);

    int width() const;
    int height() const;
    frame::Box whole() const { return {0, 0, width(), height()}; }  // the whole picture as a rectangle
    std::uint32_t pixel(int x, int y) const;  // 0xAARRGGBB; 0 outside the picture
    cairo_surface_t* surface() const { return surface_.get(); }

    // Throws std::runtime_error when the file cannot be written.
    void write_png(const std::string& path) const;

    // A rectangle of the picture as PNG file bytes; the rectangle must lie
    // inside the picture.
    std::string png(frame::Box box) const;

    // The same picture resampled to a width, keeping its proportions.
    Picture scaled_to_width(int width) const;

private:
    Surface surface_;
};

bool same_pixels(const Picture& a, const Picture& b);

// The modules' texts are single-byte (Latin-1 in the default character
// set); Cairo takes UTF-8.
std::string utf8_from_latin1(std::string_view text);

// How a face named by a string element is drawn: the Debian font family
// that stands in for it, bold or not. Face names match whatever their case,
// as on Windows.
struct FontChoice {
    std::string_view family;
    bool bold;
};
FontChoice font_for(std::string_view face, std::uint32_t weight);
// Whether the face is one of the table's; any other is drawn in the
// stand-in family for unknown faces.
bool known_face(std::string_view face);

// Frees the font caches that Cairo and fontconfig keep for the process.
// Call it only when no picture or renderer is left, so that leak checkers
// see a clean exit.
void release_font_caches();

using BitmapLoader = std::function<std::optional<Bitmap>(const Module& module, std::uint32_t id)>;

// Part of a line of text that one font family draws.
struct TextRun {
    std::string text;  // UTF-8
    std::string family;
};

// How a string's text is set in its box.
struct TextLayout {
    double size;  // font pixels
    bool bold;
    std::vector<TextRun> runs;
    double advance;  // the line's width
    double ascent;   // of the face's own family, which sets the baseline
    double descent;
};

// Keeps the images of the modules it has drawn: use one only while those
// modules stay loaded.
class Renderer {
public:
    // Largest picture side this renderer makes, in pixels.
    static constexpr int largest_side = 8192;

    explicit Renderer(BitmapLoader loader = load_bitmap);

    // The gauge's own size: its root element's bitmap; without one, the
    // extent of its elements' bitmaps and boxes.
    frame::Size gauge_size(const PlacedGauge& gauge);

    // The gauge's last frame at its own size, or scaled to `width` pixels.
    // Throws std::invalid_argument for a width outside 1..largest_side.
    Picture render(const PlacedGauge& gauge, std::optional<int> width = std::nullopt);

    // Draws the gauge's last frame on a context whose user space is the
    // gauge's own pixels.
    void draw(cairo_t* cr, const PlacedGauge& gauge);
    // Draws some of a gauge's elements at their last frame, in order.
    void draw(cairo_t* cr, const Module& module, std::span<const ElementState> elements);

private:
    // Layouts kept at most: a readout's changing texts would grow the cache
    // without end, so it starts afresh instead.
    static constexpr std::size_t most_text_layouts = 4096;
    // The face, weight, box and text of a string, and the drawing's scale,
    // which sets the fonts' metrics.
    using TextKey = std::tuple<std::string, std::uint32_t, int, int, std::string, double, double, double, double>;

    // Below this scale Cairo filters a bitmap through a convolution, many
    // times slower than when it turns one at its own size.
    static constexpr double least_filtered_scale = 0.75;
    struct Scale {
        double x;
        double y;
    };
    enum class Use { source, mask };

    // The bitmap as a Cairo image, decoded once; null when the module lacks it.
    cairo_surface_t* image(const Module& module, std::uint32_t id, bool black_transparent);
    // The image scaled down once, with Cairo's default filter.
    cairo_surface_t* shrunk(cairo_surface_t* image, Scale scale);
    struct Turned {
        cairo_matrix_t matrix;  // user to device, as it was sampled
        frame::Box box;         // the device pixels it holds
        Surface surface;
    };
    // A turned image kept larger than a square of 1024 pixels a side would
    // cost more memory than it saves time.
    static constexpr double largest_turned_pixels = 1024.0 * 1024.0;
    const Turned* turned_image(cairo_surface_t* image, const cairo_matrix_t& matrix);
    // Paints (or masks with) an image at a point of the user space. A
    // drawing that shrinks bitmaps to less than `least_filtered_scale` paints
    // them shrunk once instead, turned or moved from there.
    void paint(cairo_t* cr, cairo_surface_t* image, double x, double y, Use use = Use::source);
    void draw_element(cairo_t* cr, const Module& module, const ElementState& state);
    void draw_string(cairo_t* cr, const Element& element, std::uint32_t flags, const std::string& text);
    // Worked out once per font, box, text and scale.
    const TextLayout& text_layout(cairo_t* cr, const StringFields& string, const std::string& text);

    BitmapLoader loader_;
    std::map<std::tuple<const Module*, std::uint32_t, bool>, Surface> images_;
    std::map<TextKey, TextLayout> text_layouts_;
    std::map<std::tuple<cairo_surface_t*, double, double>, Surface> shrunk_images_;
    std::optional<Scale> shrink_;  // of the drawing under way
    const ElementState* element_ = nullptr;  // being drawn
    std::map<std::pair<const ElementState*, cairo_surface_t*>, Turned> turned_images_;
};

}  // namespace host
