/*
 * Keeps a panel window's picture up to date from a backdrop and placed gauges. place splits each
 * gauge's elements into runs of static images, which become layers, and records the scale from the
 * gauge's own size. update compares each placement's element looks with those remembered when it
 * was last drawn, repaints the changed rectangles, and only then remembers the new looks.
 * draw_boxes repaints each box with the backdrop and then every overlapping placement, in the
 * order placed. draw interleaves live elements with cached layer surfaces, and recomposes a layer
 * only when its elements' looks differ from those it was composed with.
 */
#include "host/drawing/panel_window.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace host {
namespace {

using frame::Box;
using frame::ElementKind;

// What an element looked like when the window last drew it.
struct Look {
    bool drawn;
    std::uint32_t image_flags;
    Shows shows;
};

bool looks_alike(const Look& look, const ElementState& state)
{
    // Only these three fields decide whether a gauge or layer needs drawing again.
    return look.drawn == state.drawn() && look.image_flags == state.image_flags && look.shows == state.shows;
}

Look look_of(const ElementState& state)
{
    return {.drawn = state.drawn(), .image_flags = state.image_flags, .shows = state.shows};
}

bool overlap(const Box& a, const Box& b)
{
    // The comparisons are strict, so boxes that only touch do not overlap: a box at x 0 with width
    // 10 and a box at x 10 fail 10 < 10.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A run of static images composed at the placement's size; composed again
// when one of them is blanked or shown again, or its flags change.
struct Layer {
    // The layer covers elements [first, end).
    std::size_t first;
    std::size_t end;
    std::vector<Look> looks;  // of its elements when composed; empty before
    // Null until the layer is first composed.
    Surface surface;
};

}  // namespace

struct PanelWindow::Placement {
    const PlacedGauge* gauge;
    Box box;
    double scale_x;
    double scale_y;
    std::vector<Layer> layers;
    std::vector<Look> looks;  // empty: not drawn yet

    bool changed() const
    {
        const std::vector<ElementState>& elements = gauge->elements();
        // Empty looks before the first draw differ in size, so the first update draws every
        // placement.
        if (looks.size() != elements.size()) return true;
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (!looks_alike(looks[i], elements[i])) return true;
        }
        return false;
    }

    void remember_looks()
    {
        looks.clear();
        for (const ElementState& state : gauge->elements()) looks.push_back(look_of(state));
    }

    // The gauge's own pixels on `cr`, whose user space is the window's.
    void to_gauge_space(cairo_t* cr) const
    {
        // Translating before scaling puts the gauge's origin at the rectangle's corner: a gauge
        // 100 wide in a 200-wide box gets scale 2.
        cairo_translate(cr, box.x, box.y);
        cairo_scale(cr, scale_x, scale_y);
    }
};

PanelWindow::PanelWindow(Renderer& renderer, Picture backdrop)
    : renderer_(&renderer),
      backdrop_(std::move(backdrop)),
      picture_(backdrop_.width(), backdrop_.height())
{
    // The picture starts as a copy of the backdrop.
    cairo_t* cr = cairo_create(picture_.surface());
    cairo_set_source_surface(cr, backdrop_.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

PanelWindow::~PanelWindow() = default;
PanelWindow::PanelWindow(PanelWindow&&) noexcept = default;

void PanelWindow::place(const PlacedGauge& gauge, Box at)
{
    if (at.width <= 0 || at.height <= 0) {
        throw std::invalid_argument("a gauge's rectangle of " + std::to_string(at.width) + " x " +
                                    std::to_string(at.height) + " pixels");
    }
    const frame::Size own = renderer_->gauge_size(gauge);
    Placement placement = {.gauge = &gauge,
                           .box = at,
                           .scale_x = static_cast<double>(at.width) / own.width,
                           .scale_y = static_cast<double>(at.height) / own.height,
                           .layers = {},
                           .looks = {}};
    const std::vector<ElementState>& elements = gauge.elements();
    // Each maximal run of consecutive static images becomes one layer, and any other element
    // advances by one: kinds S S N S give layers [0, 2) and [3, 4).
    for (std::size_t i = 0; i < elements.size();) {
        std::size_t end = i;
        while (end < elements.size() && elements[end].element.kind == ElementKind::static_image) ++end;
        if (end > i) placement.layers.push_back({.first = i, .end = end, .looks = {}, .surface = nullptr});
        i = end == i ? i + 1 : end;
    }
    placements_.push_back(std::move(placement));
}

std::vector<Box> PanelWindow::update()
{
    std::vector<Placement*> changed;
    std::vector<Box> boxes;
    for (Placement& placement : placements_) {
        if (!placement.changed()) continue;
        changed.push_back(&placement);
        boxes.push_back(placement.box);
    }
    draw_boxes(boxes);
    // The looks are remembered only after drawing; the pointers stay valid because placements_
    // does not grow in between.
    for (Placement* placement : changed) placement->remember_looks();
    return boxes;
}

Box PanelWindow::redraw()
{
    const Box whole = picture_.whole();
    draw_boxes({whole});
    for (Placement& placement : placements_) placement.remember_looks();
    return whole;
}

// Each box afresh: the backdrop, then every gauge that reaches into it, in order.
void PanelWindow::draw_boxes(const std::vector<Box>& boxes)
{
    if (boxes.empty()) return;
    cairo_t* cr = cairo_create(picture_.surface());
    for (const Box& box : boxes) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
        // SOURCE replaces the box's pixels with the backdrop, wiping any earlier gauge pixels;
        // OVER then lays the gauges on top.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, backdrop_.surface(), 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        for (Placement& placement : placements_) {
            // Every gauge reaching into the box is drawn again, in the order placed, so later
            // gauges stay on top; the clip limits the drawing to the box.
            if (overlap(placement.box, box)) draw(cr, placement);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
}

// The gauge within its rectangle: its still layers as composed, the rest
// drawn element by element.
void PanelWindow::draw(cairo_t* cr, Placement& placement)
{
    const Module& module = placement.gauge->module();
    const std::span<const ElementState> elements = placement.gauge->elements();
    const Box& box = placement.box;
    auto draw_elements = [&](std::size_t first, std::size_t end) {
        if (first == end) return;
        cairo_save(cr);
        placement.to_gauge_space(cr);
        renderer_->draw(cr, module, elements.subspan(first, end - first));
        cairo_restore(cr);
    };

    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    // This clip keeps the gauge from drawing outside its rectangle.
    cairo_clip(cr);
    std::size_t next = 0;
    for (Layer& layer : placement.layers) {
        // Live elements between layers are drawn in index order, so layers and live elements keep
        // their stacking.
        draw_elements(next, layer.first);
        next = layer.end;
        // The layer is stale if it was never composed or if any of its elements' looks has
        // changed.
        bool stale = layer.looks.size() != layer.end - layer.first;
        for (std::size_t i = layer.first; !stale && i < layer.end; ++i) {
            stale = !looks_alike(layer.looks[i - layer.first], elements[i]);
        }
        if (stale) {
            // The surface has the box's size, so composing scales without translating, and the
            // result is painted at the box's corner.
            layer.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height));
            cairo_t* composing = cairo_create(layer.surface.get());
            cairo_scale(composing, placement.scale_x, placement.scale_y);
            renderer_->draw(composing, module, elements.subspan(layer.first, layer.end - layer.first));
            cairo_destroy(composing);
            layer.looks.clear();
            for (std::size_t i = layer.first; i < layer.end; ++i) layer.looks.push_back(look_of(elements[i]));
        }
        cairo_set_source_surface(cr, layer.surface.get(), box.x, box.y);
        cairo_paint(cr);
    }
    draw_elements(next, elements.size());
    cairo_restore(cr);
}

}  // namespace host
