#include "host/panel/panel_picture.h"

namespace host {

Picture window_backdrop(const ConfiguredWindow& window)
{
    const frame::Size size = *window.section->size;
    Picture picture(size.width, size.height);
    cairo_t* cr = cairo_create(picture.surface());
    cairo_set_source_rgb(cr, 0.20, 0.21, 0.23);
    cairo_paint(cr);
    cairo_destroy(cr);
    return picture;
}

Picture draw_window(Panel& panel, const ConfiguredWindow& window)
{
    Picture picture = window_backdrop(window);
    cairo_t* cr = cairo_create(picture.surface());
    for (const PanelGauge& gauge : window.gauges) {
        const frame::Size pixels = panel.renderer().gauge_size(*gauge.gauge);
        cairo_save(cr);
        cairo_translate(cr, gauge.box.x, gauge.box.y);
        cairo_scale(cr, double(gauge.box.width) / std::max(pixels.width, 1),
                    double(gauge.box.height) / std::max(pixels.height, 1));
        panel.renderer().draw(cr, *gauge.gauge);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return picture;
}

}  // namespace host
