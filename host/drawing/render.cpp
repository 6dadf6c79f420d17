#include "host/drawing/render.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <variant>
#include <vector>

namespace host {
namespace {

using namespace frame;

constexpr double pi = 3.14159265358979323846;
// Shifts beyond this many pixels put an element far off any gauge; holding
// them there keeps Cairo's fixed-point coordinates in range.
constexpr double far_off = 1e5;
constexpr double largest_font_pixels = 512;

template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 does not deduce it for an aggregate

// Faces that the modules' strings and the registration plate's parameter
// text name, and the Debian fonts that stand in for them (packages
// fonts-dseg, fonts-liberation2 and fonts-dejavu-core). A segment font draws
// some characters unlike themselves: the seven-segment font's letters, the
// fourteen-segment font's angles for "<" and ">". Those, and any character
// a family lacks, are drawn in its fallback family.
struct FontSubstitute {
    std::string_view face;
    std::string_view family;
    std::string_view fallback = "Liberation Sans";
    std::string_view drawn_by_fallback;
    bool bold = false;  // drawn bold at any weight
};
constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr FontSubstitute font_substitutes[] = {
    // red segment readouts with letters
    {.face = "Glass Gauge", .family = "DSEG14 Classic", .fallback = "Liberation Sans", .drawn_by_fallback = "<>"},
    // numeric segment readouts; their labels in fourteen segments
    {.face = "Quartz", .family = "DSEG7 Classic", .fallback = "DSEG14 Classic", .drawn_by_fallback = letters},
    {.face = "Arial", .family = "Liberation Sans"},                    // metric-compatible sans
    {.face = "Arial Black", .family = "Liberation Sans", .bold = true},  // its heaviest style
    {.face = "Times New Roman", .family = "Liberation Serif"},         // metric-compatible serif
    {.face = "Courier New", .family = "Liberation Mono"},              // metric-compatible typewriter face
    {.face = "Verdana", .family = "DejaVu Sans"},                      // the same wide, open screen sans
};
constexpr FontSubstitute any_other_face = {.family = "Liberation Sans"};
// Draws what neither a family nor its fallback has.
constexpr std::string_view last_resort_family = "Liberation Sans";
constexpr std::uint32_t least_bold_weight = 600;

bool same_face(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

// Face names match whatever their case, as on Windows.
const FontSubstitute& substitute_for(std::string_view face)
{
    for (const FontSubstitute& substitute : font_substitutes) {
        if (same_face(substitute.face, face)) return substitute;
    }
    return any_other_face;
}

double held(double offset)
{
    return std::isfinite(offset) ? std::clamp(offset, -far_off, far_off) : 0.0;
}

void set_colour_bgr(cairo_t* cr, std::uint32_t bgr)
{
    cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
}

void paint_image(cairo_t* cr, cairo_surface_t* image, double x, double y)
{
    cairo_set_source_surface(cr, image, x, y);
    cairo_paint(cr);
}

void select_family(cairo_t* cr, std::string_view family, bool bold)
{
    cairo_select_font_face(cr, std::string(family).c_str(), CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

// Whether the family that fontconfig gives for the name has a glyph for
// the character (the missing glyph is glyph 0).
bool has_glyph(cairo_t* cr, std::string_view family, bool bold, const std::string& character)
{
    select_family(cr, family, bold);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
        cairo_get_scaled_font(cr), 0, 0, character.data(), static_cast<int>(character.size()), &glyphs, &count,
        nullptr, nullptr, nullptr);
    const bool found = status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0;
    cairo_glyph_free(glyphs);
    return found;
}

// The line cut into runs of characters that one family draws.
std::vector<TextRun> runs_of(cairo_t* cr, std::string_view latin1, const FontSubstitute& substitute, bool bold)
{
    std::vector<TextRun> runs;
    for (const char c : latin1) {
        const std::string character = utf8_from_latin1(std::string_view(&c, 1));
        std::string_view family = substitute.family;
        if (substitute.drawn_by_fallback.find(c) != std::string_view::npos ||
            !has_glyph(cr, family, bold, character)) {
            family = has_glyph(cr, substitute.fallback, bold, character) ? substitute.fallback : last_resort_family;
        }
        if (runs.empty() || runs.back().family != family) runs.push_back({.text = {}, .family = std::string(family)});
        runs.back().text += character;
    }
    return runs;
}

double advance_of(cairo_t* cr, const std::vector<TextRun>& runs, bool bold)
{
    double advance = 0;
    for (const TextRun& run : runs) {
        select_family(cr, run.family, bold);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, run.text.c_str(), &extents);
        advance += extents.x_advance;
    }
    return advance;
}

// The text on one line in the box: the size fills 80 % of the box height,
// smaller when the line would not fit the box's width; the baseline is the
// substitute family's, whichever family draws a character. Measured on `cr`
// as it will draw.
TextLayout lay_out(cairo_t* cr, const StringFields& string, std::string_view text)
{
    const FontSubstitute& substitute = substitute_for(string.font_face);
    const bool bold = font_for(string.font_face, string.font_weight).bold;
    TextLayout layout = {.size = std::min(string.box.height * 0.8, largest_font_pixels), .bold = bold};
    cairo_set_font_size(cr, layout.size);
    layout.runs = runs_of(cr, text, substitute, bold);
    layout.advance = advance_of(cr, layout.runs, bold);
    if (layout.advance > string.box.width) {
        layout.size *= string.box.width / layout.advance;
        cairo_set_font_size(cr, layout.size);
        layout.advance = advance_of(cr, layout.runs, bold);
    }
    select_family(cr, substitute.family, bold);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    layout.ascent = font.ascent;
    layout.descent = font.descent;
    return layout;
}

}  // namespace

// --- Picture -------------------------------------------------------------------

Picture::Picture(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))
{
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::invalid_argument("cannot make a picture of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels");
    }
}

int Picture::width() const
{
    return cairo_image_surface_get_width(surface_.get());
}

int Picture::height() const
{
    return cairo_image_surface_get_height(surface_.get());
}

std::uint32_t Picture::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    cairo_surface_flush(surface_.get());
    const unsigned char* row =
        cairo_image_surface_get_data(surface_.get()) + std::size_t(y) * cairo_image_surface_get_stride(surface_.get());
    std::uint32_t value;
    std::memcpy(&value, row + std::size_t(x) * 4, sizeof value);
    return value;
}

void Picture::write_png(const std::string& path) const
{
    if (cairo_surface_write_to_png(surface_.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string Picture::png(frame::Box box) const
{
    Picture part(box.width, box.height);
    cairo_t* cr = cairo_create(part.surface());
    cairo_set_source_surface(cr, surface_.get(), -box.x, -box.y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    const auto append = [](void* to, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(to)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(part.surface(), append, &bytes) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot make a PNG picture");
    }
    return bytes;
}

Picture Picture::scaled_to_width(int new_width) const
{
    const double scale = static_cast<double>(new_width) / width();
    Picture scaled(new_width, std::max(1, static_cast<int>(std::lround(height() * scale))));
    cairo_t* cr = cairo_create(scaled.surface());
    cairo_scale(cr, scale, scale);
    paint_image(cr, surface_.get(), 0, 0);
    cairo_destroy(cr);
    return scaled;
}

bool same_pixels(const Picture& a, const Picture& b)
{
    if (a.width() != b.width() || a.height() != b.height()) return false;
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const unsigned char* a_row = cairo_image_surface_get_data(a.surface());
    const unsigned char* b_row = cairo_image_surface_get_data(b.surface());
    const int a_stride = cairo_image_surface_get_stride(a.surface());
    const int b_stride = cairo_image_surface_get_stride(b.surface());
    for (int y = 0; y < a.height(); ++y, a_row += a_stride, b_row += b_stride) {
        if (std::memcmp(a_row, b_row, std::size_t(a.width()) * 4) != 0) return false;
    }
    return true;
}

void release_font_caches()
{
    cairo_debug_reset_static_data();
    FcFini();
}

std::string utf8_from_latin1(std::string_view text)
{
    std::string utf8;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

FontChoice font_for(std::string_view face, std::uint32_t weight)
{
    const FontSubstitute& substitute = substitute_for(face);
    return {.family = substitute.family, .bold = weight >= least_bold_weight || substitute.bold};
}

bool known_face(std::string_view face)
{
    return &substitute_for(face) != &any_other_face;
}

// --- Renderer ------------------------------------------------------------------

Renderer::Renderer(BitmapLoader loader) : loader_(std::move(loader)) {}

cairo_surface_t* Renderer::image(const Module& module, std::uint32_t id, bool black_transparent)
{
    const auto key = std::make_tuple(&module, id, black_transparent);
    if (const auto found = images_.find(key); found != images_.end()) return found->second.get();

    Surface surface;
    if (const std::optional<Bitmap> bitmap = loader_(module, id)) {
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height));
        unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        for (int y = 0; y < bitmap->height; ++y) {
            for (int x = 0; x < bitmap->width; ++x) {
                const std::uint32_t rgb = bitmap->pixels[std::size_t(y) * bitmap->width + x] & 0xFFFFFF;
                const std::uint32_t argb = black_transparent && rgb == 0 ? 0 : 0xFF000000 | rgb;
                std::memcpy(data + std::size_t(y) * stride + std::size_t(x) * 4, &argb, sizeof argb);
            }
        }
        cairo_surface_mark_dirty(surface.get());
    }
    return images_.emplace(key, std::move(surface)).first->second.get();
}

Size Renderer::gauge_size(const PlacedGauge& gauge)
{
    const std::uint32_t root_bitmap = gauge.description().elements.front().element.bitmap_id;
    if (cairo_surface_t* background = image(gauge.module(), root_bitmap, false)) {
        return {cairo_image_surface_get_width(background), cairo_image_surface_get_height(background)};
    }
    Size extent = {1, 1};
    for (const ElementState& state : gauge.elements()) {
        const Element& element = state.element;
        Size size = {0, 0};
        if (element.kind == ElementKind::string) {
            size = element.as<StringFields>().box;
        } else if (cairo_surface_t* bitmap = image(gauge.module(), element.bitmap_id, false)) {
            size = {cairo_image_surface_get_width(bitmap), cairo_image_surface_get_height(bitmap)};
        }
        if (size.width <= 0 || size.height <= 0) continue;
        const Point position = element.position;
        const std::int64_t right = std::int64_t(position.x) + size.width;
        const std::int64_t bottom = std::int64_t(position.y) + size.height;
        extent.width = static_cast<int>(std::clamp<std::int64_t>(right, extent.width, largest_side));
        extent.height = static_cast<int>(std::clamp<std::int64_t>(bottom, extent.height, largest_side));
    }
    return extent;
}

Picture Renderer::render(const PlacedGauge& gauge, std::optional<int> width)
{
    if (width && (*width < 1 || *width > largest_side)) {
        throw std::invalid_argument("a width of 1 to " + std::to_string(largest_side) + " pixels");
    }
    const Size size = gauge_size(gauge);
    const double scale = width ? static_cast<double>(*width) / size.width : 1.0;
    const int height = std::clamp(static_cast<int>(std::lround(size.height * scale)), 1, largest_side);
    Picture picture(width.value_or(size.width), height);
    cairo_t* cr = cairo_create(picture.surface());
    cairo_scale(cr, scale, scale);
    draw(cr, gauge);
    cairo_destroy(cr);
    return picture;
}

void Renderer::draw(cairo_t* cr, const PlacedGauge& gauge)
{
    draw(cr, gauge.module(), gauge.elements());
}

void Renderer::draw(cairo_t* cr, const Module& module, std::span<const ElementState> elements)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const bool shrinks = matrix.xy == 0 && matrix.yx == 0 && matrix.xx > 0 && matrix.yy > 0 &&
                         (matrix.xx < least_filtered_scale || matrix.yy < least_filtered_scale);
    shrink_ = shrinks ? std::optional<Scale>({matrix.xx, matrix.yy}) : std::nullopt;
    for (const ElementState& state : elements) {
        if (state.drawn()) draw_element(cr, module, state);
    }
    element_ = nullptr;
}

cairo_surface_t* Renderer::shrunk(cairo_surface_t* image, Scale scale)
{
    const auto key = std::make_tuple(image, scale.x, scale.y);
    if (const auto found = shrunk_images_.find(key); found != shrunk_images_.end()) return found->second.get();
    const int width = std::max(1, static_cast<int>(std::ceil(cairo_image_surface_get_width(image) * scale.x)));
    const int height = std::max(1, static_cast<int>(std::ceil(cairo_image_surface_get_height(image) * scale.y)));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale.x, scale.y);
    paint_image(cr, image, 0, 0);
    cairo_destroy(cr);
    return shrunk_images_.emplace(key, std::move(surface)).first->second.get();
}

void Renderer::paint(cairo_t* cr, cairo_surface_t* image, double x, double y, Use use)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (shrink_) {
        image = shrunk(image, *shrink_);
        cairo_scale(cr, 1 / shrink_->x, 1 / shrink_->y);
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const bool copied = matrix.xx == 1 && matrix.yy == 1 && matrix.xy == 0 && matrix.yx == 0 &&
                        matrix.x0 == std::floor(matrix.x0) && matrix.y0 == std::floor(matrix.y0);
    if (use == Use::mask) {
        cairo_mask_surface(cr, image, 0, 0);
    } else if (copied || !element_) {
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
    } else if (const Turned* turned = turned_image(image, matrix)) {
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, turned->surface.get(), turned->box.x, turned->box.y);
        cairo_paint(cr);
    } else {
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

// The image as the matrix samples it onto whole device pixels, kept for
// the element until it is drawn otherwise: compositing that copy costs a
// fraction of sampling the image again, and gives the same pixels. Null
// for an image turned or stretched beyond `largest_turned_pixels`, which is
// drawn directly.
const Renderer::Turned* Renderer::turned_image(cairo_surface_t* image, const cairo_matrix_t& matrix)
{
    Turned& turned = turned_images_[{element_, image}];
    const cairo_matrix_t& had = turned.matrix;
    if (turned.surface && had.xx == matrix.xx && had.yx == matrix.yx && had.xy == matrix.xy &&
        had.yy == matrix.yy && had.x0 == matrix.x0 && had.y0 == matrix.y0) {
        return &turned;
    }
    // The device pixels that the image's rectangle reaches, and one more on
    // each side for the filter's reach.
    const double width = cairo_image_surface_get_width(image);
    const double height = cairo_image_surface_get_height(image);
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const auto& [corner_x, corner_y] : {std::pair{0.0, 0.0}, {width, 0.0}, {0.0, height}, {width, height}}) {
        double device_x = corner_x, device_y = corner_y;
        cairo_matrix_transform_point(&matrix, &device_x, &device_y);
        left = std::min(left, device_x);
        top = std::min(top, device_y);
        right = std::max(right, device_x);
        bottom = std::max(bottom, device_y);
    }
    const double far_side = largest_side * 4.0;
    if (!(left > -far_side && top > -far_side && right < far_side && bottom < far_side) ||
        (right - left + 3) * (bottom - top + 3) > largest_turned_pixels) {
        turned.surface.reset();
        return nullptr;
    }
    const int x = static_cast<int>(std::floor(left)) - 1;
    const int y = static_cast<int>(std::floor(top)) - 1;
    turned.box = {x, y, static_cast<int>(std::ceil(right)) + 1 - x, static_cast<int>(std::ceil(bottom)) + 1 - y};
    turned.matrix = matrix;
    turned.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, turned.box.width, turned.box.height));
    cairo_t* cr = cairo_create(turned.surface.get());
    cairo_matrix_t shifted = matrix;
    shifted.x0 -= x;
    shifted.y0 -= y;
    cairo_set_matrix(cr, &shifted);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return &turned;
}

const TextLayout& Renderer::text_layout(cairo_t* cr, const StringFields& string, const std::string& text)
{
    cairo_matrix_t scale;
    cairo_get_matrix(cr, &scale);
    TextKey key = {string.font_face, string.font_weight, string.box.width, string.box.height, text,
                   scale.xx, scale.yx, scale.xy, scale.yy};
    if (const auto known = text_layouts_.find(key); known != text_layouts_.end()) return known->second;
    if (text_layouts_.size() == most_text_layouts) text_layouts_.clear();
    return text_layouts_.emplace(std::move(key), lay_out(cr, string, text)).first->second;
}

// The text centred on one line in the box, over its background colour
// unless that is black on a transparent element.
void Renderer::draw_string(cairo_t* cr, const Element& element, std::uint32_t flags, const std::string& text)
{
    const StringFields& string = element.as<StringFields>();
    const Point position = element.position;
    const Size box = string.box;
    if (box.width <= 0 || box.height <= 0) return;

    cairo_save(cr);
    cairo_rectangle(cr, position.x, position.y, box.width, box.height);
    cairo_clip(cr);
    if (!((flags & image_black_transparent) && (string.background_colour & 0xFFFFFF) == 0)) {
        set_colour_bgr(cr, string.background_colour);
        cairo_paint(cr);
    }
    const TextLayout& layout = text_layout(cr, string, text);
    cairo_set_font_size(cr, layout.size);
    set_colour_bgr(cr, string.text_colour);
    cairo_move_to(cr, position.x + (box.width - layout.advance) / 2,
                  position.y + (box.height + layout.ascent - layout.descent) / 2);
    for (const TextRun& run : layout.runs) {
        select_family(cr, run.family, layout.bold);
        cairo_show_text(cr, run.text.c_str());
    }
    cairo_restore(cr);
}

void Renderer::draw_element(cairo_t* cr, const Module& module, const ElementState& state)
{
    const Element& element = state.element;
    const Point position = element.position;
    const Point pivot = element.pivot;
    const bool transparent = (state.image_flags & image_black_transparent) != 0;
    cairo_surface_t* own = image(module, element.bitmap_id, transparent);
    element_ = &state;

    cairo_save(cr);
    std::visit(
        Overloaded{
            [&](const StaticImageShows&) {
                if (own) paint(cr, own, position.x, position.y);
            },
            [&](const NeedleShows& needle) {
                if (!own) return;
                cairo_translate(cr, position.x, position.y);
                cairo_rotate(cr, needle.rotation_degrees * pi / 180.0);
                paint(cr, own, -pivot.x, -pivot.y);
            },
            [&](const StringShows& string) {
                draw_string(cr, element, state.image_flags, string.text);
            },
            [&](const SliderShows& slider) {
                if (own) paint(cr, own, position.x + held(slider.offset.x), position.y + held(slider.offset.y));
            },
            [&](const IconShows& icon) {
                if (icon.image < 0) return;
                if (cairo_surface_t* shown = image(module, icon.bitmap_id, transparent)) {
                    paint(cr, shown, position.x, position.y);
                }
            },
            [&](const MovingImageShows& moving) {
                cairo_surface_t* window = image(module, element.bitmap_id + 1, true);
                if (!own || !window) return;
                const double spare_x = cairo_image_surface_get_width(own) - cairo_image_surface_get_width(window);
                const double spare_y = cairo_image_surface_get_height(own) - cairo_image_surface_get_height(window);
                cairo_push_group(cr);
                paint(cr, own, position.x - moving.x_travel * spare_x, position.y - moving.y_travel * spare_y);
                cairo_pop_group_to_source(cr);
                paint(cr, window, position.x, position.y, Use::mask);
            },
            [&](const SpriteShows& sprite) {
                cairo_surface_t* window = image(module, element.bitmap_id + 1, true);
                const bool scalable = std::isnormal(sprite.texture_scale_x) && std::isnormal(sprite.texture_scale_y);
                if (!own || !window || !scalable) return;
                cairo_push_group(cr);
                cairo_translate(cr, pivot.x + held(sprite.shift.x), pivot.y + held(sprite.shift.y));
                cairo_rotate(cr, -sprite.rotation_degrees * pi / 180.0);
                cairo_scale(cr, sprite.texture_scale_x, sprite.texture_scale_y);
                paint(cr, own, -cairo_image_surface_get_width(own) / 2.0, -cairo_image_surface_get_height(own) / 2.0);
                cairo_pop_group_to_source(cr);
                paint(cr, window, position.x, position.y, Use::mask);
            },
        },
        state.shows);
    cairo_restore(cr);
}

}  // namespace host
