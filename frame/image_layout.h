#pragma once

// Where the fields of the records lie in a 32-bit module image, for readers
// of a module file that do not load it (the host stand-in's inspector).
// A 32-bit build checks every offset against the records themselves.

#include "frame/records.h"

#include <cstddef>
#include <cstdint>

namespace frame::image {

namespace linkage {
constexpr std::size_t module_id = 0;
constexpr std::size_t module_version = 20;
constexpr std::size_t gauges = 24;
}  // namespace linkage

namespace gauge {
constexpr std::size_t version = 0;
constexpr std::size_t name = 4;
constexpr std::size_t root = 8;
constexpr std::size_t default_width_mm = 44;
constexpr std::size_t mouse_areas = 80;
constexpr std::size_t service = 84;
}  // namespace gauge

namespace element {
constexpr std::size_t kind = 0;
constexpr std::size_t bitmap_id = 4;
constexpr std::size_t position = 8;
constexpr std::size_t pivot = 24;
constexpr std::size_t following = 40;
constexpr std::size_t failures = 44;
constexpr std::size_t image_flags = 48;
}  // namespace element

constexpr std::size_t module_variable_size = 28;  // its token comes first

// The value sources and value callbacks of each element kind, in field order.
struct KindLayout {
    std::size_t sources[3];
    std::size_t source_count;
    std::size_t callbacks[3];
    std::size_t callback_count;
};
constexpr KindLayout kind_layout[] = {
    {},                                                                                       // static image
    {.sources = {60}, .source_count = 1, .callbacks = {224}, .callback_count = 1},           // needle
    {.sources = {60, 88, 116}, .source_count = 3, .callbacks = {312}, .callback_count = 1},  // string
    {.sources = {60, 104}, .source_count = 2, .callbacks = {168, 172}, .callback_count = 2},  // slider
    {.sources = {60}, .source_count = 1, .callbacks = {132}, .callback_count = 1},           // icon
    {.sources = {60, 112}, .source_count = 2, .callbacks = {244, 248}, .callback_count = 2},  // moving image
    {.sources = {60, 100, 140}, .source_count = 3, .callbacks = {316, 320, 324}, .callback_count = 3},  // sprite
};

namespace needle {
constexpr std::size_t table = 112;
constexpr std::size_t table_entries = 116;
}  // namespace needle

namespace table_entry {
constexpr std::size_t size = 24;
constexpr std::size_t point = 0;
constexpr std::size_t value = 8;
}  // namespace table_entry

namespace failure {
constexpr std::size_t size = 12;
constexpr std::size_t key = 0;
constexpr std::size_t action = 4;
}  // namespace failure

namespace mouse_area {
constexpr std::size_t size = 44;
constexpr std::size_t kind = 0;
constexpr std::size_t box = 4;
constexpr std::size_t cursor = 20;
constexpr std::size_t tooltip_id = 24;
constexpr std::size_t click_mask = 28;
constexpr std::size_t key_event = 32;
constexpr std::size_t function = 36;
}  // namespace mouse_area

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(offsetof(LinkageHead, module_id) == linkage::module_id);
static_assert(offsetof(LinkageHead, module_version) == linkage::module_version);
static_assert(offsetof(LinkageHead, gauges) == linkage::gauges);

static_assert(offsetof(GaugeHeader, version) == gauge::version);
static_assert(offsetof(GaugeHeader, name) == gauge::name);
static_assert(offsetof(GaugeHeader, root) == gauge::root);
static_assert(offsetof(GaugeHeader, default_width_mm) == gauge::default_width_mm);
static_assert(offsetof(GaugeHeader, mouse_areas) == gauge::mouse_areas);
static_assert(offsetof(GaugeHeader, service) == gauge::service);

static_assert(offsetof(ElementHeader, kind) == element::kind);
static_assert(offsetof(ElementHeader, bitmap_id) == element::bitmap_id);
static_assert(offsetof(ElementHeader, position) == element::position);
static_assert(offsetof(ElementHeader, pivot) == element::pivot);
static_assert(offsetof(ElementHeader, following) == element::following);
static_assert(offsetof(ElementHeader, failures) == element::failures);
static_assert(offsetof(ElementHeader, image_flags) == element::image_flags);

static_assert(sizeof(ModuleVariable) == module_variable_size);
static_assert(offsetof(ModuleVariable, token) == 0);

static_assert(offsetof(Needle, source) == kind_layout[1].sources[0]);
static_assert(offsetof(Needle, callback) == kind_layout[1].callbacks[0]);
static_assert(offsetof(String, sources) == kind_layout[2].sources[0]);
static_assert(offsetof(String, sources[1]) == kind_layout[2].sources[1]);
static_assert(offsetof(String, sources[2]) == kind_layout[2].sources[2]);
static_assert(offsetof(String, callback) == kind_layout[2].callbacks[0]);
static_assert(offsetof(String700, callback) == kind_layout[2].callbacks[0]);
static_assert(offsetof(Slider, x.source) == kind_layout[3].sources[0]);
static_assert(offsetof(Slider, y.source) == kind_layout[3].sources[1]);
static_assert(offsetof(Slider, x_callback) == kind_layout[3].callbacks[0]);
static_assert(offsetof(Slider, y_callback) == kind_layout[3].callbacks[1]);
static_assert(offsetof(Icon, source) == kind_layout[4].sources[0]);
static_assert(offsetof(Icon, callback) == kind_layout[4].callbacks[0]);
static_assert(offsetof(Icon700, callback) == kind_layout[4].callbacks[0]);
static_assert(offsetof(MovingImage, x.source) == kind_layout[5].sources[0]);
static_assert(offsetof(MovingImage, y.source) == kind_layout[5].sources[1]);
static_assert(offsetof(MovingImage, x_callback) == kind_layout[5].callbacks[0]);
static_assert(offsetof(MovingImage, y_callback) == kind_layout[5].callbacks[1]);
static_assert(offsetof(Sprite, x.source) == kind_layout[6].sources[0]);
static_assert(offsetof(Sprite, y.source) == kind_layout[6].sources[1]);
static_assert(offsetof(Sprite, rotation.source) == kind_layout[6].sources[2]);
static_assert(offsetof(Sprite, x_callback) == kind_layout[6].callbacks[0]);
static_assert(offsetof(Sprite, y_callback) == kind_layout[6].callbacks[1]);
static_assert(offsetof(Sprite, rotation_callback) == kind_layout[6].callbacks[2]);

static_assert(offsetof(Needle, table) == needle::table);
static_assert(offsetof(Needle, table_entries) == needle::table_entries);
static_assert(sizeof(NonlinearityEntry) == table_entry::size);
static_assert(offsetof(NonlinearityEntry, point) == table_entry::point);
static_assert(offsetof(NonlinearityEntry, value) == table_entry::value);
static_assert(sizeof(FailureBinding) == failure::size);
static_assert(offsetof(FailureBinding, key) == failure::key);
static_assert(offsetof(FailureBinding, action) == failure::action);

static_assert(sizeof(MouseArea) == mouse_area::size);
static_assert(offsetof(MouseArea, kind) == mouse_area::kind);
static_assert(offsetof(MouseArea, box) == mouse_area::box);
static_assert(offsetof(MouseArea, cursor) == mouse_area::cursor);
static_assert(offsetof(MouseArea, tooltip_id) == mouse_area::tooltip_id);
static_assert(offsetof(MouseArea, click_mask) == mouse_area::click_mask);
static_assert(offsetof(MouseArea, key_event) == mouse_area::key_event);
static_assert(offsetof(MouseArea, function) == mouse_area::function);
#endif

}  // namespace frame::image
