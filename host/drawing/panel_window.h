#pragma once

// A panel window as this host draws it: a canvas of its own size with
// placed gauges at rectangles of it, each gauge's own size scaled to its
// rectangle, kept from one frame to the next. A frame redraws only the
// gauges whose look changed and says which rectangles of the window it
// changed, so that a viewer can take just those.
//
// What stays still is drawn once: each run of a gauge's static images
// (its face, a cover) is composed into a layer at its rectangle's size and
// recomposed only when one of them is blanked or shown again. A gauge
// draws nothing outside its rectangle.

#include "host/drawing/render.h"

#include <cstddef>
#include <vector>

namespace host {

class PanelWindow {
public:
    // A window of the backdrop's size, which shows wherever no gauge draws.
    // The renderer keeps the bitmaps and text layouts, for every window
    // that uses it, and must outlive the window.
    PanelWindow(Renderer& renderer, Picture backdrop);
    ~PanelWindow();
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;
    PanelWindow(PanelWindow&&) noexcept;

    // Places a gauge over those placed before, scaled from its own size to
    // the rectangle. The gauge must stay placed while the window shows it.
    // Throws std::invalid_argument for a rectangle with no pixels.
    void place(const PlacedGauge& gauge, frame::Box at);

    // Brings the picture up to the gauges' last frames: redraws each gauge
    // whose look changed since it was last drawn, and whatever overlaps it.
    // Returns the rectangles it redrew, in window pixels; none when nothing
    // changed, every placement the first time.
    std::vector<frame::Box> update();

    // Draws the whole window again, every gauge at its last frame (the
    // layers and images that stay still are reused). Returns the window's
    // rectangle.
    frame::Box redraw();

    const Picture& picture() const { return picture_; }

private:
    struct Placement;
    void draw_boxes(const std::vector<frame::Box>& boxes);
    void draw(cairo_t* cr, Placement& placement);

    Renderer* renderer_;
    Picture backdrop_;
    Picture picture_;
    std::vector<Placement> placements_;
};

}  // namespace host
