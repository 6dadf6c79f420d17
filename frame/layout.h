#pragma once

// Where the host finds each field of the records: byte offsets and sizes,
// for the 32-bit module image the real host loads (`image32`) and for this
// build's own records (`native`). The host reads every module through one
// of these, whether the module runs natively or in an emulated 32-bit
// process, and the inspector reads a module file through `image32`.
// A 32-bit build checks that both are the same.

#include "frame/records.h"

#include <cstddef>

namespace frame {

struct RecordLayout {
    std::size_t pointer;  // bytes in an address

    struct Linkage {
        std::size_t module_id, init, deinit, flags, priority, module_version, gauges;
        bool operator==(const Linkage&) const = default;
    } linkage;

    struct ImportEntry {
        std::size_t size, id, address;
        bool operator==(const ImportEntry&) const = default;
    } import_entry;

    // The host fields: two 32-bit words, then a 64-bit one after the value.
    struct Variable {
        std::size_t size, token, host_fields, value, host_field;
        bool operator==(const Variable&) const = default;
    } variable;

    // The seven lifecycle routines lie one address apart from `lifecycle`.
    struct Gauge {
        std::size_t version, name, root, lifecycle, default_width_mm, default_height, mouse_areas, service,
            user_word, parameter_text, host_area;
        bool operator==(const Gauge&) const = default;
    } gauge;

    struct Element {
        std::size_t kind, bitmap_id, position, pivot, owner, following, failures, image_flags, instrument_flags;
        bool operator==(const Element&) const = default;
    } element;

    struct Needle {
        std::size_t source, table, table_entries, callback;
        bool operator==(const Needle&) const = default;
    } needle;

    // The three value sources lie one module variable apart from `sources`.
    struct String {
        std::size_t sources, text, box, text_colour, background_colour, highlight_colour, font_face, font_weight,
            character_set, format_flags, character_count, callback;
        bool operator==(const String&) const = default;
    } string;

    struct Slider {
        std::size_t x_source, x_scale, y_source, y_scale, x_callback, y_callback;
        bool operator==(const Slider&) const = default;
    } slider;

    struct Icon {
        std::size_t source, scale, image_count, callback;
        bool operator==(const Icon&) const = default;
    } icon;

    struct MovingImage {
        std::size_t x_source, x_minimum, x_maximum, y_source, y_minimum, y_maximum, x_callback, y_callback;
        bool operator==(const MovingImage&) const = default;
    } moving_image;

    struct Sprite {
        std::size_t x_source, x_scale, y_source, y_scale, rotation_source, rotation_scale, texture_scale_x,
            texture_scale_y, x_callback, y_callback, rotation_callback;
        bool operator==(const Sprite&) const = default;
    } sprite;

    struct TableEntry {
        std::size_t size, point, value, host_field;
        bool operator==(const TableEntry&) const = default;
    } table_entry;

    struct Failure {
        std::size_t size, key, action, host_word;
        bool operator==(const Failure&) const = default;
    } failure;

    struct MouseArea {
        std::size_t size, kind, box, cursor, tooltip_id, click_mask, key_event, function;
        bool operator==(const MouseArea&) const = default;
    } mouse_area;

    struct Click {
        std::size_t size, x, y, gauge;
        bool operator==(const Click&) const = default;
    } click;

    bool operator==(const RecordLayout&) const = default;
};

// The records of a 32-bit module, as the real host reads them.
inline constexpr RecordLayout image32 = {
    .pointer = 4,
    .linkage = {.module_id = 0, .init = 4, .deinit = 8, .flags = 12, .priority = 16, .module_version = 20,
                .gauges = 24},
    .import_entry = {.size = 8, .id = 0, .address = 4},
    .variable = {.size = 28, .token = 0, .host_fields = 4, .value = 12, .host_field = 20},
    .gauge = {.version = 0, .name = 4, .root = 8, .lifecycle = 12, .default_width_mm = 44, .default_height = 48,
              .mouse_areas = 80, .service = 84, .user_word = 88, .parameter_text = 92, .host_area = 96},
    .element = {.kind = 0, .bitmap_id = 4, .position = 8, .pivot = 24, .owner = 32, .following = 40,
                .failures = 44, .image_flags = 48, .instrument_flags = 52},
    .needle = {.source = 60, .table = 112, .table_entries = 116, .callback = 224},
    .string = {.sources = 60, .text = 184, .box = 192, .text_colour = 208, .background_colour = 212,
               .highlight_colour = 216, .font_face = 248, .font_weight = 280, .character_set = 284,
               .format_flags = 288, .character_count = 292, .callback = 312},
    .slider = {.x_source = 60, .x_scale = 92, .y_source = 104, .y_scale = 136, .x_callback = 168,
               .y_callback = 172},
    .icon = {.source = 60, .scale = 100, .image_count = 112, .callback = 132},
    .moving_image = {.x_source = 60, .x_minimum = 92, .x_maximum = 100, .y_source = 112, .y_minimum = 144,
                     .y_maximum = 152, .x_callback = 244, .y_callback = 248},
    .sprite = {.x_source = 60, .x_scale = 92, .y_source = 100, .y_scale = 132, .rotation_source = 140,
               .rotation_scale = 172, .texture_scale_x = 180, .texture_scale_y = 184, .x_callback = 316,
               .y_callback = 320, .rotation_callback = 324},
    .table_entry = {.size = 24, .point = 0, .value = 8, .host_field = 16},
    .failure = {.size = 12, .key = 0, .action = 4, .host_word = 8},
    .mouse_area = {.size = 44, .kind = 0, .box = 4, .cursor = 20, .tooltip_id = 24, .click_mask = 28,
                   .key_event = 32, .function = 36},
    .click = {.size = 12, .x = 0, .y = 4, .gauge = 8},
};

// The records as this build lays them out.
inline constexpr RecordLayout native = {
    .pointer = sizeof(void*),
    .linkage = {.module_id = offsetof(LinkageHead, module_id),
                .init = offsetof(LinkageHead, init),
                .deinit = offsetof(LinkageHead, deinit),
                .flags = offsetof(LinkageHead, flags),
                .priority = offsetof(LinkageHead, priority),
                .module_version = offsetof(LinkageHead, module_version),
                .gauges = offsetof(LinkageHead, gauges)},
    .import_entry = {.size = sizeof(ImportEntry), .id = offsetof(ImportEntry, id),
                     .address = offsetof(ImportEntry, address)},
    .variable = {.size = sizeof(ModuleVariable),
                 .token = offsetof(ModuleVariable, token),
                 .host_fields = offsetof(ModuleVariable, host_fields),
                 .value = offsetof(ModuleVariable, value),
                 .host_field = offsetof(ModuleVariable, host_field)},
    .gauge = {.version = offsetof(GaugeHeader, version),
              .name = offsetof(GaugeHeader, name),
              .root = offsetof(GaugeHeader, root),
              .lifecycle = offsetof(GaugeHeader, lifecycle),
              .default_width_mm = offsetof(GaugeHeader, default_width_mm),
              .default_height = offsetof(GaugeHeader, default_height),
              .mouse_areas = offsetof(GaugeHeader, mouse_areas),
              .service = offsetof(GaugeHeader, service),
              .user_word = offsetof(GaugeHeader, user_word),
              .parameter_text = offsetof(GaugeHeader, parameter_text),
              .host_area = offsetof(Gauge<800>, host_area)},
    .element = {.kind = offsetof(ElementHeader, kind),
                .bitmap_id = offsetof(ElementHeader, bitmap_id),
                .position = offsetof(ElementHeader, position),
                .pivot = offsetof(ElementHeader, pivot),
                .owner = offsetof(ElementHeader, owner),
                .following = offsetof(ElementHeader, following),
                .failures = offsetof(ElementHeader, failures),
                .image_flags = offsetof(ElementHeader, image_flags),
                .instrument_flags = offsetof(ElementHeader, instrument_flags)},
    .needle = {.source = offsetof(Needle, source),
               .table = offsetof(Needle, table),
               .table_entries = offsetof(Needle, table_entries),
               .callback = offsetof(Needle, callback)},
    .string = {.sources = offsetof(String, sources),
               .text = offsetof(String, text),
               .box = offsetof(String, box),
               .text_colour = offsetof(String, text_colour),
               .background_colour = offsetof(String, background_colour),
               .highlight_colour = offsetof(String, highlight_colour),
               .font_face = offsetof(String, font_face),
               .font_weight = offsetof(String, font_weight),
               .character_set = offsetof(String, character_set),
               .format_flags = offsetof(String, format_flags),
               .character_count = offsetof(String, character_count),
               .callback = offsetof(String, callback)},
    .slider = {.x_source = offsetof(Slider, x.source),
               .x_scale = offsetof(Slider, x.scale),
               .y_source = offsetof(Slider, y.source),
               .y_scale = offsetof(Slider, y.scale),
               .x_callback = offsetof(Slider, x_callback),
               .y_callback = offsetof(Slider, y_callback)},
    .icon = {.source = offsetof(Icon, source),
             .scale = offsetof(Icon, scale),
             .image_count = offsetof(Icon, image_count),
             .callback = offsetof(Icon, callback)},
    .moving_image = {.x_source = offsetof(MovingImage, x.source),
                     .x_minimum = offsetof(MovingImage, x.minimum),
                     .x_maximum = offsetof(MovingImage, x.maximum),
                     .y_source = offsetof(MovingImage, y.source),
                     .y_minimum = offsetof(MovingImage, y.minimum),
                     .y_maximum = offsetof(MovingImage, y.maximum),
                     .x_callback = offsetof(MovingImage, x_callback),
                     .y_callback = offsetof(MovingImage, y_callback)},
    .sprite = {.x_source = offsetof(Sprite, x.source),
               .x_scale = offsetof(Sprite, x.scale),
               .y_source = offsetof(Sprite, y.source),
               .y_scale = offsetof(Sprite, y.scale),
               .rotation_source = offsetof(Sprite, rotation.source),
               .rotation_scale = offsetof(Sprite, rotation.scale),
               .texture_scale_x = offsetof(Sprite, texture_scale_x),
               .texture_scale_y = offsetof(Sprite, texture_scale_y),
               .x_callback = offsetof(Sprite, x_callback),
               .y_callback = offsetof(Sprite, y_callback),
               .rotation_callback = offsetof(Sprite, rotation_callback)},
    .table_entry = {.size = sizeof(NonlinearityEntry),
                    .point = offsetof(NonlinearityEntry, point),
                    .value = offsetof(NonlinearityEntry, value),
                    .host_field = offsetof(NonlinearityEntry, host_field)},
    .failure = {.size = sizeof(FailureBinding),
                .key = offsetof(FailureBinding, key),
                .action = offsetof(FailureBinding, action),
                .host_word = offsetof(FailureBinding, host_word)},
    .mouse_area = {.size = sizeof(MouseArea),
                   .kind = offsetof(MouseArea, kind),
                   .box = offsetof(MouseArea, box),
                   .cursor = offsetof(MouseArea, cursor),
                   .tooltip_id = offsetof(MouseArea, tooltip_id),
                   .click_mask = offsetof(MouseArea, click_mask),
                   .key_event = offsetof(MouseArea, key_event),
                   .function = offsetof(MouseArea, function)},
    .click = {.size = sizeof(ClickRecord), .x = offsetof(ClickRecord, x), .y = offsetof(ClickRecord, y),
              .gauge = offsetof(ClickRecord, gauge)},
};

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(native == image32, "the 32-bit records are where the host reads them");
#endif

}  // namespace frame
