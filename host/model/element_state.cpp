/*
 * Turns a gauge that has been read into per-element display state, and refreshes that state
 * against module memory. element_states builds one ElementState per element, in drawing order.
 * Each call to update_elements then updates every element's active failure bindings, fills its
 * value sources, takes each axis value from a value callback or the VariableStore, and converts
 * the values into the Shows variant for the element's kind. TextBuffers allocates one module-space
 * text buffer per string element, keyed by the element's address, and releases them all when
 * destroyed. write_table_headings stores, in each nonlinearity table entry's host field, the
 * heading from the needle's position to that entry's point.
 */
#include "host/model/element_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {
namespace {

using namespace frame;

constexpr double pi = 3.14159265358979323846;
// Every value taken from a variable or a callback is bounded here: sane clamps it to ±1e9 and maps
// NaN to 0, so an infinity becomes ±1e9.
constexpr double largest_value = 1e9;

double sane(double value)
{
    if (std::isnan(value)) return 0.0;
    return std::clamp(value, -largest_value, largest_value);
}

double normalized_degrees(double degrees)
{
    // fmod keeps the sign of the dividend, so -30 becomes 330 after the correction and 725 becomes
    // 5.
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

// Screen direction from `from` to `to`, clockwise from straight up.
double heading_to(Point from, Point to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // The call is atan2(dx, -dy) because screen y grows downward. A point straight above gives 0
    // and one to the right gives 90; for example, (0,0) to (10,0) gives 90.
    return normalized_degrees(std::atan2(dx, -dy) * 180.0 / pi);
}

double distance(Point from, Point to)
{
    return std::hypot(to.x - from.x, to.y - from.y);
}

// The needle turns clockwise from one entry to the next in table order, in
// proportion to the value, and beyond either end at the nearest pair's rate.
// Two entries on one point make no turn: a stop.
NeedleShows needle_on_table(Point position, const std::vector<TableEntry>& table, double value)
{
    const std::size_t entries = table.size();
    // The table's direction is judged from its two ends only. For a falling table, `before`
    // reverses the comparison so the same pair search works.
    const bool rising = table[entries - 1].value >= table[0].value;
    auto before = [&](double a, double b) { return rising ? a < b : a > b; };

    std::size_t pair = 0;  // the pair (pair, pair + 1) that governs the value
    while (pair + 2 < entries && !before(value, table[pair + 1].value)) ++pair;

    // The search stops at the first pair whose upper value lies beyond `value`, or else at the
    // last pair. With values 0, 50, 100, both 75 and 150 give pair (1, 2), and -10 gives pair (0,
    // 1).
    const TableEntry& from = table[pair];
    const TableEntry& to = table[pair + 1];
    const double start = heading_to(position, from.point);
    // Normalizing makes the sweep clockwise, from 0 up to 360, so the needle never turns back
    // between entries. Two entries at the same heading give a sweep of 0.
    const double sweep = normalized_degrees(heading_to(position, to.point) - start);
    const double span = to.value - from.value;
    // A fraction outside 0..1 extrapolates the heading past either end at that pair's rate. A zero
    // span gives a fraction of 0 instead of a division by zero.
    const double fraction = span == 0 ? 0.0 : (value - from.value) / span;

    double heading = start;
    double radius = distance(position, from.point);
    // Take a needle at (100,100) with entries (100,50) at 0 and (150,100) at 100. The start is 0
    // and the sweep 90, so the value 50 gives fraction 0.5, heading 45 and radius 50.
    if (sweep != 0 && span != 0) {
        heading = start + fraction * sweep;
        const double along = std::clamp(fraction, 0.0, 1.0);
        // The radius blends between the two entries' distances, but it stays within them while the
        // heading extrapolates.
        radius += along * (distance(position, to.point) - radius);
    } else if (fraction >= 1.0) {
        radius = distance(position, to.point);
    }
    heading = normalized_degrees(heading);
    const double radians = heading * pi / 180.0;
    // The aim point uses the same screen convention: sin for x and minus cos for y. In the
    // example, heading 45 aims at about (135.4, 64.6).
    const PointD aim = {position.x + radius * std::sin(radians), position.y - radius * std::cos(radians)};
    // rotation_degrees measures the heading from pointing right, so a heading of 90 gives a
    // rotation of 0.
    return {.value = value,
            .heading_degrees = heading,
            .rotation_degrees = normalized_degrees(heading - 90.0),
            .aim = aim};
}

// Everything one element's evaluation needs.
struct Evaluation {
    // It holds references only and is rebuilt for each element in update_elements.
    ModuleSpace& space;
    const VariableStore& variables;
    bool zeroed;  // a failure shows it as though its value sources read 0

    // The axis's value: its value source, unless a value callback gives one.
    double axis_value(const Element& element, std::size_t axis) const
    {
        // callbacks is indexed by axis, so it holds one entry per axis of the element's kind. A
        // callback's result ignores `zeroed`; only values read from variables are zeroed.
        const Address callback = element.callbacks[axis];
        if (callback != 0) return sane(space.call_value_callback(callback, element.address));
        return zeroed ? 0.0 : sane(variables.number(element.sources[axis].token));
    }
};

Shows needle_shows(const Element& needle, const Evaluation& evaluation)
{
    const double value = evaluation.axis_value(needle, 0);
    const std::vector<TableEntry>& table = needle.as<NeedleFields>().table;
    if (!table.empty()) return needle_on_table(needle.position, table, value);
    // Without a table, the value is the rotation in degrees and the heading is 90 more. A value of
    // 0 therefore points right, and no aim point is given.
    const double rotation = normalized_degrees(value);
    return NeedleShows{.value = value,
                       .heading_degrees = normalized_degrees(rotation + 90.0),
                       .rotation_degrees = rotation,
                       .aim = std::nullopt};
}

Shows string_shows(const Element& string, const Evaluation& evaluation, TextBuffers& buffers)
{
    const StringFields& fields = string.as<StringFields>();
    const Address buffer = buffers.buffer_for(string);
    ModuleSpace& space = evaluation.space;
    // The element's text field is pointed at the host buffer before the value is taken, so the
    // field already holds the buffer when a value callback runs. The text is then read back with
    // character_count as its bound.
    writing_record([&] { return "string element at " + hex_address(string.address); },
                   [&] { space.write_address(string.address + space.layout().string.text, buffer); });
    const double value = evaluation.axis_value(string, 0);
    return StringShows{.text = std::string(space.text(buffer, fields.character_count)), .value = value};
}

Shows slider_shows(const Element& slider, const Evaluation& evaluation)
{
    const SliderFields& fields = slider.as<SliderFields>();
    const double x = evaluation.axis_value(slider, 0);
    const double y = evaluation.axis_value(slider, 1);
    // The offset is each axis value times its scale; an x of 10 with x_scale 0.5 moves 5.
    return SliderShows{.x_value = x, .y_value = y, .offset = {x * fields.x_scale, y * fields.y_scale}};
}

Shows icon_shows(const Element& icon, const Evaluation& evaluation)
{
    const IconFields& fields = icon.as<IconFields>();
    const double value = evaluation.axis_value(icon, 0);
    // A value of exactly -1 shows no image.
    if (value == -1.0) return IconShows{.value = value, .image = -1, .bitmap_id = 0};
    const double last = static_cast<double>(fields.image_count) - 1;
    // The scaled value is truncated and clamped to 0..image_count - 1. With scale 1 and three
    // images, 2.7 gives image 2, 5 also gives 2, and -0.5 gives 0. bitmap_id counts on from the
    // element's own id.
    const int image = static_cast<int>(std::clamp(std::trunc(sane(value * fields.scale)), 0.0, last));
    return IconShows{.value = value, .image = image, .bitmap_id = icon.bitmap_id + image};
}

double travel(double value, double minimum, double maximum)
{
    // This is the fraction of the way from minimum to maximum, clamped to 0..1; minimum 0, maximum
    // 200 and value 50 give 0.25. Equal bounds give 0 rather than a division by zero, and a
    // minimum above the maximum reverses the direction.
    if (minimum == maximum) return 0.0;
    return std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
}

Shows moving_image_shows(const Element& image, const Evaluation& evaluation)
{
    const MovingImageFields& fields = image.as<MovingImageFields>();
    const double x = evaluation.axis_value(image, 0);
    const double y = evaluation.axis_value(image, 1);
    return MovingImageShows{.x_value = x,
                            .y_value = y,
                            .x_travel = travel(x, fields.x_minimum, fields.x_maximum),
                            .y_travel = travel(y, fields.y_minimum, fields.y_maximum)};
}

Shows sprite_shows(const Element& sprite, const Evaluation& evaluation)
{
    const SpriteFields& fields = sprite.as<SpriteFields>();
    const double x = evaluation.axis_value(sprite, 0);
    const double y = evaluation.axis_value(sprite, 1);
    const double turn = evaluation.axis_value(sprite, 2);
    // Rotation is the value times rotation_scale, bounded by sane, and the texture scales pass
    // through unchanged.
    return SpriteShows{.x_value = x,
                       .y_value = y,
                       .rotation_value = turn,
                       .shift = {x * fields.x_scale, y * fields.y_scale},
                       .rotation_degrees = sane(turn * fields.rotation_scale),
                       .texture_scale_x = fields.texture_scale_x,
                       .texture_scale_y = fields.texture_scale_y};
}

Shows element_shows(const Element& element, const Evaluation& evaluation, TextBuffers& buffers)
{
    // Every value source is filled, honouring the zeroed flag, before the kind's evaluation reads
    // it. A static image has no sources.
    for (const ValueSource& source : element.sources) {
        evaluation.variables.fill(evaluation.space, source.address, evaluation.zeroed);
    }
    switch (element.kind) {
    case ElementKind::needle:
        return needle_shows(element, evaluation);
    case ElementKind::string:
        return string_shows(element, evaluation, buffers);
    case ElementKind::slider:
        return slider_shows(element, evaluation);
    case ElementKind::icon:
        return icon_shows(element, evaluation);
    case ElementKind::moving_image:
        return moving_image_shows(element, evaluation);
    case ElementKind::sprite:
        return sprite_shows(element, evaluation);
    case ElementKind::static_image:
        break;
    }
    // Static images, and any kind not listed above, show StaticImageShows.
    return StaticImageShows{};
}

// Keeps `state.failures` to the bindings whose failure is active, writing
// the host word of each binding whose failure came (1) or went (0).
void update_failures(ModuleSpace& space, ElementState& state, const std::set<std::uint32_t>& active_failures)
{
    const Element& element = state.element;
    if (element.failures.empty()) return;
    const RecordLayout::Failure& fields = space.layout().failure;
    std::vector<FailureBinding> active;
    for (std::size_t i = 0; i < element.failures.size(); ++i) {
        const FailureBinding& binding = element.failures[i];
        // A binding counts as active before if state.failures holds one with the same key and
        // action. The host word is written only when this state changes, so an unchanged binding
        // causes no write.
        const bool now = active_failures.count(binding.key) != 0;
        const bool before = std::any_of(state.failures.begin(), state.failures.end(), [&](const FailureBinding& was) {
            return was.key == binding.key && was.action == binding.action;
        });
        if (now != before) {
            // Binding i's host word lies i records into the failure list, at the layout's
            // host_word offset.
            const Address host_word = element.failure_list + i * fields.size + fields.host_word;
            writing_record([&] { return "failure binding list at " + hex_address(element.failure_list); },
                           [&] { space.write_u32(host_word, now ? 1 : 0); });
        }
        // Active bindings are kept with host_word 1, matching what has been written.
        if (now) active.push_back({.key = binding.key, .action = binding.action, .host_word = 1});
    }
    state.failures = std::move(active);
}

}  // namespace

TextBuffers::~TextBuffers()
{
    // Each buffer this object allocated is released here, so a string's buffer lasts as long as
    // the TextBuffers that made it.
    for (const auto& [string, buffer] : buffers_) space_.release(buffer);
}

Address TextBuffers::buffer_for(const Element& string)
{
    // operator[] inserts 0 for a new address, so the first call allocates character_count + 1
    // bytes, for example 17 for 16 characters. Later calls for the same address reuse that buffer.
    Address& buffer = buffers_[string.address];
    if (buffer == 0) buffer = space_.allocate(string.as<StringFields>().character_count + 1);
    return buffer;
}

void write_table_headings(ModuleSpace& space, const GaugeDescription& gauge)
{
    const RecordLayout::TableEntry& fields = space.layout().table_entry;
    for (const ElementInTree& in_tree : gauge.elements) {
        const auto* needle = std::get_if<NeedleFields>(&in_tree.element.fields);
        if (!needle) continue;
        for (std::size_t i = 0; i < needle->table.size(); ++i) {
            // An entry's address is table_address plus i entry sizes. read_needle reads entries
            // only from a non-null table, so a table with entries has a real address.
            const Address entry = needle->table_address + i * fields.size;
            // Each entry gets the clockwise-from-up heading, in degrees, from the needle's
            // position to the entry's point. It is written as a double into the entry's host
            // field.
            const double heading = heading_to(in_tree.element.position, needle->table[i].point);
            writing_record(
                [&] { return "nonlinearity table entry " + std::to_string(i) + " at " + hex_address(entry); },
                [&] { space.write_f64(entry + fields.host_field, heading); });
        }
    }
}

bool ElementState::has_failure_action(std::uint32_t action) const
{
    return std::any_of(failures.begin(), failures.end(),
                       [&](const FailureBinding& binding) { return binding.action == action; });
}

std::vector<ElementState> element_states(const GaugeDescription& gauge)
{
    std::vector<ElementState> states;
    states.reserve(gauge.elements.size());
    for (const auto& [element, depth] : gauge.elements) {
        std::vector<FailureBinding> active;
        // Bindings whose host word read 1 when the descriptors were read start out active, so
        // update_failures writes them again only when they go.
        for (const FailureBinding& binding : element.failures) {
            if (binding.host_word == 1) active.push_back(binding);
        }
        // hidden starts from the image_hidden bit of the flags read with the descriptors, and
        // shows starts as StaticImageShows until the first update.
        states.push_back({.element = element,
                          .depth = depth,
                          .image_flags = element.image_flags,
                          .hidden = (element.image_flags & image_hidden) != 0,
                          .failures = std::move(active),
                          .shows = StaticImageShows{}});
    }
    return states;
}

void update_elements(ModuleSpace& space, std::vector<ElementState>& states, const VariableStore& variables,
                     const std::set<std::uint32_t>& active_failures, TextBuffers& buffers)
{
    const std::size_t image_flags = space.layout().element.image_flags;
    for (ElementState& state : states) {
        // Failures are updated first, so the zeroed flag and the freeze check below both see this
        // call's failures.
        update_failures(space, state, active_failures);
        const Evaluation evaluation = {
            .space = space, .variables = variables, .zeroed = state.has_failure_action(failure_zeroes)};
        Shows shows = element_shows(state.element, evaluation, buffers);
        // A value callback may have set or cleared the hidden bit.
        state.image_flags = space.read_u32(state.element.address + image_flags);
        state.hidden = (state.image_flags & image_hidden) != 0;
        // Frozen, an element that has shown something (a shows of its own
        // kind) keeps it.
        const bool keeps = state.has_failure_action(failure_freezes) && state.shows.index() == shows.index();
        // The kind check matters on the first update. Shows still holds StaticImageShows then, so
        // a frozen needle still takes its first needle shows; after that, a frozen element keeps
        // its last one.
        if (!keeps) state.shows = std::move(shows);
    }
}

}  // namespace host
