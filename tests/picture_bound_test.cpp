// How far the drawing may move from the pictures kept in tests/pictures/,
// drawn before gauges placed at less than three quarters of their size had
// their bitmaps shrunk once and turned from there, and before turned
// bitmaps were kept while they stay turned alike: the sample panel's main
// window and the demonstration panel, on both builds. Edges of turned and
// shrunk bitmaps may move; the picture as a whole may not.

#include "host/panel/demonstration.h"
#include "host/panel/panel_picture.h"
#include "tests/host_test.h"
#include "tests/module_path.h"
#include "tests/project_files.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using project_files::source;

struct Difference {
    double mean = 0;       // levels, over every channel of every pixel
    double far_share = 0;  // of pixels with a channel more than `far` levels away
};
constexpr int far = 32;

Difference difference(const host::Picture& drawn, const std::filesystem::path& kept)
{
    const host::Surface before(cairo_image_surface_create_from_png(kept.c_str()));
    EXPECT_EQ(cairo_surface_status(before.get()), CAIRO_STATUS_SUCCESS) << kept;
    const int width = cairo_image_surface_get_width(before.get());
    const int height = cairo_image_surface_get_height(before.get());
    EXPECT_EQ(drawn.width(), width);
    EXPECT_EQ(drawn.height(), height);
    if (drawn.width() != width || drawn.height() != height) return {255, 1};
    const unsigned char* rows = cairo_image_surface_get_data(before.get());
    const int stride = cairo_image_surface_get_stride(before.get());
    double total = 0;
    long far_pixels = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t was;
            std::memcpy(&was, rows + std::size_t(y) * stride + std::size_t(x) * 4, sizeof was);
            const std::uint32_t now = drawn.pixel(x, y);
            int farthest = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int apart = std::abs(int((was >> shift) & 0xFF) - int((now >> shift) & 0xFF));
                total += apart;
                farthest = std::max(farthest, apart);
            }
            far_pixels += farthest > far;
        }
    }
    const double pixels = double(width) * height;
    return {total / (pixels * 4), far_pixels / pixels};
}

using PictureBound = OnBoth<HostTest>;
ON_BOTH_BACKENDS(PictureBound);

TEST_P(PictureBound, SamplePanelStaysCloseToItsPictureBefore)
{
    host::Panel panel(host::read_panel_configuration(project_files::sample_panel), host::PanelOptions{.native = backend() == Backend::native});
    panel.run_frame();
    const Difference moved =
        difference(host::draw_window(panel, panel.windows().front()), source / "tests" / "pictures" / "sample-panel.png");
    EXPECT_LT(moved.mean, 0.25);
    EXPECT_LT(moved.far_share, 0.002);
}

TEST_P(PictureBound, DemonstrationPanelStaysCloseToItsPictureBefore)
{
    host::Host host;
    host::set_demo_flight_state(host.variables());
    const std::vector<const host::PlacedGauge*> placed =
        host::place_demo_gauges(host, {module_path("Brimsett", backend()), module_path("Tolvane", backend())});
    host.run_frame();
    host::Renderer renderer;
    host::PanelWindow window = host::demo_panel(placed, renderer);
    window.update();
    const Difference moved = difference(window.picture(), source / "tests" / "pictures" / "demonstration.png");
    EXPECT_LT(moved.mean, 0.01);
    EXPECT_EQ(moved.far_share, 0);
}

}  // namespace
