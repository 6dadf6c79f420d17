#pragma once

// What each element of a placed gauge shows after one update: the host
// looks up every value source, lets value callbacks replace the looked-up
// values, then turns each value into an angle, an offset, an image or a
// text. This is the one place where values become what is drawn.
//
// The element tree and its fields are the ones read after the gauge's
// set-up; a frame reads from the module's memory only what may change
// between frames: the values, the texts and the image flags.
//
// Decisions of this host where the descriptors leave it open:
// - Needle bitmaps are painted pointing right (+x) from their pivot; a
//   needle's rotation is clockwise from that direction.
// - A value that is NaN counts as 0; values are held within +-1e9 so that
//   angles and offsets stay finite.
// - An icon shows image trunc(value x scale), held within its images; only
//   a value of exactly -1 hides it.
// - A moving image's travel is the value's place between minimum and
//   maximum, held within 0..1: 0 shows the bitmap's left (top) edge in the
//   window, 1 its right (bottom) edge.
// - An active failure acts on each element that binds its key, by the
//   binding's action: 0 changes nothing that is drawn, 1 freezes the element
//   at what it showed at the last frame before (its callbacks still run),
//   2 shows it as though each of its value sources read 0, 3 leaves it
//   undrawn.

#include "frame/records.h"
#include "host/model/descriptors.h"
#include "host/model/variable_store.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace host {

struct PointD {
    double x;
    double y;

    bool operator==(const PointD&) const = default;
};

struct StaticImageShows {
    bool operator==(const StaticImageShows&) const = default;
};

struct NeedleShows {
    double value;
    double heading_degrees;   // screen direction, clockwise from straight up, 0..360
    double rotation_degrees;  // clockwise turn of the bitmap from its painted direction
    std::optional<PointD> aim;  // the face point it points at, with a table

    bool operator==(const NeedleShows&) const = default;
};

struct StringShows {
    std::string text;
    double value;  // the callback's result

    bool operator==(const StringShows&) const = default;
};

struct SliderShows {
    double x_value;
    double y_value;
    PointD offset;  // pixels right and down from the position

    bool operator==(const SliderShows&) const = default;
};

struct IconShows {
    double value;
    int image;  // -1: hidden
    std::uint32_t bitmap_id;  // 0 while hidden

    bool operator==(const IconShows&) const = default;
};

struct MovingImageShows {
    double x_value;
    double y_value;
    double x_travel;  // 0..1
    double y_travel;

    bool operator==(const MovingImageShows&) const = default;
};

struct SpriteShows {
    double x_value;
    double y_value;
    double rotation_value;
    PointD shift;  // pixels right and down
    double rotation_degrees;  // counterclockwise on the screen
    double texture_scale_x;
    double texture_scale_y;

    bool operator==(const SpriteShows&) const = default;
};

using Shows = std::variant<StaticImageShows, NeedleShows, StringShows, SliderShows, IconShows,
                           MovingImageShows, SpriteShows>;

enum FailureAction : std::uint32_t {
    failure_changes_nothing = 0,
    failure_freezes = 1,
    failure_zeroes = 2,
    failure_blanks = 3,
};

struct ElementState {
    const Element& element;    // as read after the gauge's set-up
    int depth;                 // 0 for the root
    std::uint32_t image_flags;  // at this frame, read after its value callbacks ran
    bool hidden;               // the hidden bit of the image flags
    // Bindings whose failure is active: the host word of each is 1.
    std::vector<frame::FailureBinding> failures;
    Shows shows;

    bool has_failure_action(std::uint32_t action) const;
    // Neither the hidden bit nor a failure keeps it off the screen.
    bool drawn() const { return !hidden && !has_failure_action(failure_blanks); }
};

// The text buffers of one placed gauge in its module's memory, each exactly
// its string's character count + 1 bytes, released with the placement.
class TextBuffers {
public:
    explicit TextBuffers(ModuleSpace& space) : space_(space) {}
    ~TextBuffers();
    TextBuffers(const TextBuffers&) = delete;
    TextBuffers& operator=(const TextBuffers&) = delete;

    Address buffer_for(const Element& string);

private:
    ModuleSpace& space_;
    std::map<Address, Address> buffers_;  // string element -> its buffer
};

// Fills the host field of every needle table entry with the heading at which
// the needle points there: degrees, clockwise from straight up.
void write_table_headings(ModuleSpace& space, const GaugeDescription& gauge);

// The elements of a gauge before its first frame, in drawing order, each
// referring to its element in `gauge`, which must outlive them.
std::vector<ElementState> element_states(const GaugeDescription& gauge);

// Updates every element of a gauge in place, in drawing order, running its
// value callbacks. A frozen element keeps what it showed at its last frame.
// The host word of a failure binding is written when its failure comes or goes.
void update_elements(ModuleSpace& space, std::vector<ElementState>& states, const VariableStore& variables,
                     const std::set<std::uint32_t>& active_failures, TextBuffers& buffers);

}  // namespace host
