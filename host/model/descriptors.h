#pragma once

// A module's descriptors as the host reads them: the linkage table, gauge
// headers, element trees and mouse area lists, read field by field through
// the module's record layout, whichever way the module is held (loaded
// natively, emulated, or a file read without loading it).
//
// Reading checks what the host relies on and refuses the rest with a
// DescriptorError of one line: "gauge NAME: what is wrong". Every list is
// read up to the limits in module_limits.h, so a broken module can make
// the host neither loop nor read without end.

#include "frame/records.h"
#include "host/model/module_space.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace host {

class DescriptorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Linkage {
    std::uint32_t module_id;
    Address init;
    Address deinit;
    std::uint32_t flags;
    std::uint32_t priority;
    std::uint32_t module_version;
    std::vector<Address> gauges;  // up to the null end, which is not listed
};

struct ImportEntry {
    std::uint32_t id;
    Address address;
};

// A module variable record inside an element.
struct ValueSource {
    Address address;
    std::uint32_t token;
};

struct TableEntry {
    frame::Point point;
    double value;
};

struct NeedleFields {
    Address table_address;  // 0: none
    std::vector<TableEntry> table;  // empty: the value is the angle in degrees
};

struct StringFields {
    Address text;  // the text buffer, written by the host
    frame::Size box;
    std::uint32_t text_colour;  // 0x00BBGGRR
    std::uint32_t background_colour;
    std::uint32_t highlight_colour;
    std::string font_face;
    std::uint32_t font_weight;
    std::uint32_t character_set;
    std::uint32_t format_flags;
    std::uint32_t character_count;
};

struct SliderFields {
    double x_scale;
    double y_scale;
};

struct IconFields {
    double scale;
    std::uint32_t image_count;
};

struct MovingImageFields {
    double x_minimum;
    double x_maximum;
    double y_minimum;
    double y_maximum;
};

struct SpriteFields {
    double x_scale;
    double y_scale;
    double rotation_scale;
    float texture_scale_x;
    float texture_scale_y;
};

using KindFields = std::variant<std::monostate, NeedleFields, StringFields, SliderFields, IconFields,
                                MovingImageFields, SpriteFields>;

struct Element {
    Address address;
    frame::ElementKind kind;
    std::uint32_t bitmap_id;
    frame::Point position;
    frame::Point pivot;
    Address owner;
    Address following_list;  // 0: none
    std::vector<Address> following;  // the following list's entries, without its null end
    Address failure_list;  // 0: none
    std::vector<frame::FailureBinding> failures;  // without the ending record
    std::uint32_t image_flags;
    std::uint32_t instrument_flags;
    // The value sources and value callbacks in field order: needle, icon:
    // one each; slider, moving image: x then y; sprite: x, y, rotation;
    // string: three sources and one callback. A callback of 0 is none.
    std::vector<ValueSource> sources;
    std::vector<Address> callbacks;
    KindFields fields;

    template <typename Fields> const Fields& as() const { return std::get<Fields>(fields); }
};

struct MouseArea {
    Address address;
    frame::AreaKind kind;
    frame::Box box;
    std::int32_t cursor;
    std::uint32_t tooltip_id;
    std::uint32_t click_mask;
    std::uint32_t key_event;
    Address function;  // 0: none
    std::uint32_t last_word;
};

struct ElementInTree {
    Element element;
    int depth;  // 0 for the root
};

struct GaugeDescription {
    Address address;
    std::uint32_t version;
    std::string name;
    Address name_address;
    Address root_slot;
    Address root;
    std::array<Address, 7> lifecycle;  // version 700 only
    std::uint32_t default_width_mm;
    std::uint32_t default_height;
    Address service;  // 0: none
    std::uint32_t user_word;
    Address parameter_text;
    std::vector<std::uint32_t> host_area;  // 12 words in version 700, 25 in version 800
    std::vector<MouseArea> mouse_areas;     // up to and with the end of list
    std::vector<ElementInTree> elements;    // drawing order: the root, then each following list depth first
};

Linkage read_linkage(const ModuleMemory& memory, Address linkage);
std::vector<ImportEntry> read_import_table(const ModuleMemory& memory, Address table);

// The whole gauge, checked: throws DescriptorError ("gauge NAME: ...").
GaugeDescription read_gauge(const ModuleMemory& memory, Address header);

struct ModuleDescription {
    Linkage linkage;
    std::vector<GaugeDescription> gauges;
};

// A gauge module's Linkage and every gauge it lists, checked. `linkage` and
// `import_table` are the addresses of those exports, 0 for one that is
// missing. Throws DescriptorError.
ModuleDescription read_module(const ModuleMemory& memory, Address linkage, Address import_table);

// The addresses of the elements in drawing order, with their depths: the
// one walk of an element tree, for gauges as they are read and for the
// element-list services. Throws DescriptorError for a tree that reaches an
// element twice or holds too many.
std::vector<std::pair<Address, int>> element_tree(const ModuleMemory& memory, Address root);

// Every record of a gauge's descriptors, where it lies and how many bytes
// it holds (an element: its header).
struct DescriptorRecord {
    enum Kind { gauge_header, name, root_slot, element, following_list, failure_list, table, mouse_areas };
    Kind kind;
    Address address;
    std::size_t size;
};
inline constexpr std::size_t descriptor_record_kinds = 8;

std::vector<DescriptorRecord> descriptor_records(const GaugeDescription& gauge, const frame::RecordLayout& layout);

// "nonlinearity table", for messages.
const char* record_kind_name(DescriptorRecord::Kind kind);

}  // namespace host
