#include "host/element_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace host {
namespace {

using namespace frame;

constexpr double pi = 3.14159265358979323846;
constexpr double largest_value = 1e9;

double sane(double value)
{
    if (std::isnan(value)) return 0.0;
    return std::clamp(value, -largest_value, largest_value);
}

double normalized_degrees(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

// Screen direction from `from` to `to`, clockwise from straight up.
double heading_to(Point from, Point to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return normalized_degrees(std::atan2(dx, -dy) * 180.0 / pi);
}

double distance(Point from, Point to)
{
    return std::hypot(to.x - from.x, to.y - from.y);
}

// The needle turns clockwise from one entry to the next in table order, in
// proportion to the value, and beyond either end at the nearest pair's rate.
// Two entries on one point make no turn: a stop.
NeedleShows needle_on_table(Point position, const NonlinearityEntry* table, std::size_t entries,
                            double value)
{
    const bool rising = table[entries - 1].value >= table[0].value;
    auto before = [&](double a, double b) { return rising ? a < b : a > b; };

    std::size_t pair = 0;  // the pair (pair, pair + 1) that governs the value
    while (pair + 2 < entries && !before(value, table[pair + 1].value)) ++pair;

    const NonlinearityEntry& from = table[pair];
    const NonlinearityEntry& to = table[pair + 1];
    const double start = heading_to(position, from.point);
    const double sweep = normalized_degrees(heading_to(position, to.point) - start);
    const double span = to.value - from.value;
    const double fraction = span == 0 ? 0.0 : (value - from.value) / span;

    double heading = start;
    double radius = distance(position, from.point);
    if (sweep != 0 && span != 0) {
        heading = start + fraction * sweep;
        const double along = std::clamp(fraction, 0.0, 1.0);
        radius += along * (distance(position, to.point) - radius);
    } else if (fraction >= 1.0) {
        radius = distance(position, to.point);
    }
    heading = normalized_degrees(heading);
    const double radians = heading * pi / 180.0;
    const PointD aim = {position.x + radius * std::sin(radians), position.y - radius * std::cos(radians)};
    return {.value = value,
            .heading_degrees = heading,
            .rotation_degrees = normalized_degrees(heading - 90.0),
            .aim = aim};
}

// Looks up a value source, then lets the callback (if any) replace the value.
double axis_value(ModuleVariable& source, ValueCallback callback, ElementHeader* element,
                  const VariableStore& variables)
{
    return sane(callback ? callback(element) : variables.number(source.token));
}

Shows needle_shows(Needle& needle, const VariableStore& variables)
{
    variables.fill(needle.source);
    const double value = axis_value(needle.source, needle.callback, &needle.header, variables);
    if (needle.table) return needle_on_table(needle.header.position, needle.table, needle.table_entries, value);
    const double rotation = normalized_degrees(value);
    return NeedleShows{.value = value,
                       .heading_degrees = normalized_degrees(rotation + 90.0),
                       .rotation_degrees = rotation,
                       .aim = std::nullopt};
}

Shows string_shows(String700& string, const VariableStore& variables, TextBuffers& buffers)
{
    for (ModuleVariable& source : string.sources) variables.fill(source);
    string.text = buffers.buffer_for(string);
    double value = variables.number(string.sources[0].token);
    if (string.callback) value = string.callback(&string.header);
    return StringShows{.text = string.text, .value = sane(value)};
}

Shows slider_shows(Slider& slider, const VariableStore& variables)
{
    variables.fill(slider.x.source);
    variables.fill(slider.y.source);
    const double x = axis_value(slider.x.source, slider.x_callback, &slider.header, variables);
    const double y = axis_value(slider.y.source, slider.y_callback, &slider.header, variables);
    return SliderShows{.x_value = x, .y_value = y, .offset = {x * slider.x.scale, y * slider.y.scale}};
}

Shows icon_shows(Icon700& icon, const VariableStore& variables)
{
    variables.fill(icon.source);
    const double value = axis_value(icon.source, icon.callback, &icon.header, variables);
    if (value == -1.0) return IconShows{.value = value, .image = -1, .bitmap_id = 0};
    const double last = static_cast<double>(icon.image_count) - 1;
    const int image = static_cast<int>(std::clamp(std::trunc(sane(value * icon.scale)), 0.0, last));
    return IconShows{.value = value, .image = image, .bitmap_id = icon.header.bitmap_id + image};
}

double travel(double value, double minimum, double maximum)
{
    if (minimum == maximum) return 0.0;
    return std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
}

Shows moving_image_shows(MovingImage& image, const VariableStore& variables)
{
    variables.fill(image.x.source);
    variables.fill(image.y.source);
    const double x = axis_value(image.x.source, image.x_callback, &image.header, variables);
    const double y = axis_value(image.y.source, image.y_callback, &image.header, variables);
    return MovingImageShows{.x_value = x,
                            .y_value = y,
                            .x_travel = travel(x, image.x.minimum, image.x.maximum),
                            .y_travel = travel(y, image.y.minimum, image.y.maximum)};
}

Shows sprite_shows(Sprite& sprite, const VariableStore& variables)
{
    variables.fill(sprite.x.source);
    variables.fill(sprite.y.source);
    variables.fill(sprite.rotation.source);
    const double x = axis_value(sprite.x.source, sprite.x_callback, &sprite.header, variables);
    const double y = axis_value(sprite.y.source, sprite.y_callback, &sprite.header, variables);
    const double turn =
        axis_value(sprite.rotation.source, sprite.rotation_callback, &sprite.header, variables);
    return SpriteShows{.x_value = x,
                       .y_value = y,
                       .rotation_value = turn,
                       .shift = {x * sprite.x.scale, y * sprite.y.scale},
                       .rotation_degrees = sane(turn * sprite.rotation.scale),
                       .texture_scale_x = sprite.texture_scale_x,
                       .texture_scale_y = sprite.texture_scale_y};
}

Shows element_shows(ElementHeader& element, const VariableStore& variables, TextBuffers& buffers)
{
    switch (element.kind) {
    case ElementKind::needle:
        return needle_shows(reinterpret_cast<Needle&>(element), variables);
    case ElementKind::string:
        return string_shows(reinterpret_cast<String700&>(element), variables, buffers);
    case ElementKind::slider:
        return slider_shows(reinterpret_cast<Slider&>(element), variables);
    case ElementKind::icon:
        return icon_shows(reinterpret_cast<Icon700&>(element), variables);
    case ElementKind::moving_image:
        return moving_image_shows(reinterpret_cast<MovingImage&>(element), variables);
    case ElementKind::sprite:
        return sprite_shows(reinterpret_cast<Sprite&>(element), variables);
    case ElementKind::static_image:
        break;
    }
    return StaticImageShows{};
}

std::vector<FailureBinding> active_bindings(const ElementHeader& element,
                                            const std::set<std::uint32_t>& active_failures)
{
    std::vector<FailureBinding> bindings;
    if (!element.failures) return bindings;
    for (const FailureBinding* binding = element.failures; binding->key != 0; ++binding) {
        if (active_failures.count(binding->key)) bindings.push_back(*binding);
    }
    return bindings;
}

void visit(ElementHeader* element, int depth,
           const std::function<void(ElementHeader*, int)>& each)
{
    each(element, depth);
    if (!element->following) return;
    for (ElementHeader* const* next = element->following; *next; ++next) visit(*next, depth + 1, each);
}

}  // namespace

char* TextBuffers::buffer_for(const String700& string)
{
    auto& buffer = buffers_[&string.header];
    if (!buffer) buffer = std::make_unique<char[]>(string.character_count + 1);
    return buffer.get();
}

std::vector<ElementHeader*> elements_in_drawing_order(const GaugeHeader& gauge)
{
    std::vector<ElementHeader*> order;
    visit(gauge.root[0], 0, [&](ElementHeader* element, int) { order.push_back(element); });
    return order;
}

bool ElementState::has_failure_action(std::uint32_t action) const
{
    return std::any_of(failures.begin(), failures.end(),
                       [&](const FailureBinding& binding) { return binding.action == action; });
}

std::vector<ElementState> update_elements(const GaugeHeader& gauge, const VariableStore& variables,
                                          const std::set<std::uint32_t>& active_failures,
                                          TextBuffers& buffers, const std::vector<ElementState>& previous)
{
    const VariableStore zero_variables = variables.zeroed();
    std::vector<ElementState> states;
    visit(gauge.root[0], 0, [&](ElementHeader* element, int depth) {
        ElementState state = {.element = element,
                              .depth = depth,
                              .hidden = false,
                              .failures = active_bindings(*element, active_failures),
                              .shows = StaticImageShows{}};
        const bool zeroed = state.has_failure_action(failure_zeroes);
        state.shows = element_shows(*element, zeroed ? zero_variables : variables, buffers);
        state.hidden = (element->image_flags & image_hidden) != 0;
        if (state.has_failure_action(failure_freezes)) {
            const auto before = std::find_if(previous.begin(), previous.end(),
                                             [&](const ElementState& old) { return old.element == element; });
            if (before != previous.end()) state.shows = before->shows;
        }
        states.push_back(std::move(state));
    });
    return states;
}

}  // namespace host
