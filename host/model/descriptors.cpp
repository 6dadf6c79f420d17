/*
 * Reads a module's descriptors out of ModuleMemory into plain structures. read_module reads the
 * linkage record and passes each gauge header it lists to read_gauge, which walks the element tree
 * with element_tree, reads each element with read_element and its kind's reader, and then reads
 * the mouse area list. Every offset comes from memory.layout(), so one body of code serves
 * whatever record layout the memory reports. Each null-terminated list is read only up to a fixed
 * limit, and every failed check throws DescriptorError through refuse; read_gauge prefixes those
 * errors, and ModuleFault errors, with the gauge's name. descriptor_records then reports where
 * each record read for a gauge lies and how many bytes it spans.
 */
#include "host/model/descriptors.h"

#include "host/model/module_limits.h"

#include <cstring>
#include <set>

namespace host {
namespace {

using namespace frame;
using namespace limits;

// This is the bound passed to try_text when a gauge's name is read. A name that try_text cannot
// give reads as empty and is refused.
constexpr std::size_t longest_gauge_name = 64;
// A string element's character_count must lie in 1..4096. The count later sizes the host text
// buffer, which gets one more byte for the terminator.
constexpr std::uint32_t most_characters = 4096;

// Every check in this file throws from here. Because it is [[noreturn]], read_mouse_areas can end
// after it without a return.
[[noreturn]] void refuse(const std::string& problem)
{
    throw DescriptorError(problem);
}

// A point is two consecutive signed 32-bit integers: x at `at` and y at `at + 4`.
Point read_point(const ModuleMemory& memory, Address at)
{
    return {memory.read_i32(at), memory.read_i32(at + 4)};
}

// The entries of a null-terminated list of addresses.
std::vector<Address> read_address_list(const ModuleMemory& memory, Address list, std::size_t most,
                                       const char* what)
{
    std::vector<Address> entries;
    // A null list is treated as an empty one, not as an error.
    if (list == 0) return entries;
    // The loop steps by the layout's pointer size. With 4-byte pointers and the entries A, B, 0 at
    // 0x1000, it reads 0x1000, 0x1004 and 0x1008 and returns {A, B}.
    for (Address at = list;; at += memory.layout().pointer) {
        const Address entry = memory.read_address(at);
        if (entry == 0) return entries;
        // This check runs only for a non-null entry, so exactly `most` entries followed by the
        // null end are accepted. One more non-null entry throws; with most 2, that is the third.
        if (entries.size() == most) refuse(std::string(what) + " without an end");
        entries.push_back(entry);
    }
}

// Failure binding records lie back to back, fields.size apart. The list ends at the first record
// whose key is 0, and that ending record is not returned.
std::vector<FailureBinding> read_failures(const ModuleMemory& memory, Address list)
{
    std::vector<FailureBinding> bindings;
    if (list == 0) return bindings;
    const RecordLayout::Failure& fields = memory.layout().failure;
    for (Address at = list;; at += fields.size) {
        const std::uint32_t key = memory.read_u32(at + fields.key);
        if (key == 0) return bindings;
        if (bindings.size() == most_failure_bindings) refuse("failure binding list without an end");
        bindings.push_back({.key = key,
                            .action = memory.read_u32(at + fields.action),
                            .host_word = memory.read_u32(at + fields.host_word)});
    }
}

ValueSource source_at(const ModuleMemory& memory, Address element, std::size_t offset)
{
    // The source's address is the variable record itself, element + offset. Its token is read from
    // inside that record, at the layout's token offset.
    return {.address = element + offset, .token = memory.read_u32(element + offset + memory.layout().variable.token)};
}

// A needle has one source and one callback. A nonlinearity table is read only when its address is
// non-null.
void read_needle(const ModuleMemory& memory, Element& element)
{
    const RecordLayout& layout = memory.layout();
    const Address at = element.address;
    element.sources = {source_at(memory, at, layout.needle.source)};
    element.callbacks = {memory.read_address(at + layout.needle.callback)};
    NeedleFields needle;
    const Address table = memory.read_address(at + layout.needle.table);
    needle.table_address = table;
    if (table != 0) {
        const std::uint32_t entries = memory.read_u32(at + layout.needle.table_entries);
        // The entry count must be 2 to most_table_entries, so needle_on_table has at least one
        // pair of entries to work with.
        if (entries < 2 || entries > most_table_entries) {
            refuse("needle table with " + std::to_string(entries) + " entries");
        }
        for (std::uint32_t i = 0; i < entries; ++i) {
            // Entries lie table_entry.size apart, and each holds a point and the value that puts
            // the needle on that point.
            const Address entry = table + Address(i) * layout.table_entry.size;
            needle.table.push_back({.point = read_point(memory, entry + layout.table_entry.point),
                                    .value = memory.read_f64(entry + layout.table_entry.value)});
        }
    }
    element.fields = std::move(needle);
}

void read_string(const ModuleMemory& memory, Element& element)
{
    const RecordLayout::String& fields = memory.layout().string;
    const Address at = element.address;
    const std::size_t variable = memory.layout().variable.size;
    // The three value sources are consecutive variable records starting at fields.sources, each
    // layout.variable.size bytes long.
    for (std::size_t i = 0; i < 3; ++i) element.sources.push_back(source_at(memory, at, fields.sources + i * variable));
    element.callbacks = {memory.read_address(at + fields.callback)};

    // The font face is a fixed 32-byte field. The name is the bytes before its first NUL, and a
    // field with no NUL anywhere is refused.
    char face[32];
    memory.read(at + fields.font_face, face, sizeof face);
    const auto* end = static_cast<const char*>(std::memchr(face, 0, sizeof face));
    if (!end) refuse("font face without an end");
    StringFields string = {
        .text = memory.read_address(at + fields.text),
        .box = {memory.read_i32(at + fields.box), memory.read_i32(at + fields.box + 4)},
        .text_colour = memory.read_u32(at + fields.text_colour),
        .background_colour = memory.read_u32(at + fields.background_colour),
        .highlight_colour = memory.read_u32(at + fields.highlight_colour),
        .font_face = std::string(face, static_cast<std::size_t>(end - face)),
        .font_weight = memory.read_u32(at + fields.font_weight),
        .character_set = memory.read_u32(at + fields.character_set),
        .format_flags = memory.read_u32(at + fields.format_flags),
        .character_count = memory.read_u32(at + fields.character_count),
    };
    // Zero characters, or more than most_characters, is refused. The count later sizes the text
    // buffer and bounds the text read back from it.
    if (string.character_count == 0 || string.character_count > most_characters) {
        refuse("string of " + std::to_string(string.character_count) + " characters");
    }
    element.fields = std::move(string);
}

// A slider has two axes, x then y, each with its own scale that the evaluation multiplies the
// value by.
void read_slider(const ModuleMemory& memory, Element& element)
{
    const RecordLayout::Slider& fields = memory.layout().slider;
    const Address at = element.address;
    element.sources = {source_at(memory, at, fields.x_source), source_at(memory, at, fields.y_source)};
    element.callbacks = {memory.read_address(at + fields.x_callback), memory.read_address(at + fields.y_callback)};
    element.fields = SliderFields{.x_scale = memory.read_f64(at + fields.x_scale),
                                  .y_scale = memory.read_f64(at + fields.y_scale)};
}

void read_icon(const ModuleMemory& memory, Element& element)
{
    const RecordLayout::Icon& fields = memory.layout().icon;
    const Address at = element.address;
    element.sources = {source_at(memory, at, fields.source)};
    element.callbacks = {memory.read_address(at + fields.callback)};
    const IconFields icon = {.scale = memory.read_f64(at + fields.scale),
                             .image_count = memory.read_u32(at + fields.image_count)};
    // A count of 0 is refused, so image_count - 1 is a valid last image index when an icon picks
    // its image.
    if (icon.image_count == 0) refuse("icon without images");
    element.fields = icon;
}

// A moving image has x and y axes with a minimum and maximum each. No ordering between a minimum
// and its maximum is checked here.
void read_moving_image(const ModuleMemory& memory, Element& element)
{
    const RecordLayout::MovingImage& fields = memory.layout().moving_image;
    const Address at = element.address;
    element.sources = {source_at(memory, at, fields.x_source), source_at(memory, at, fields.y_source)};
    element.callbacks = {memory.read_address(at + fields.x_callback), memory.read_address(at + fields.y_callback)};
    element.fields = MovingImageFields{.x_minimum = memory.read_f64(at + fields.x_minimum),
                                       .x_maximum = memory.read_f64(at + fields.x_maximum),
                                       .y_minimum = memory.read_f64(at + fields.y_minimum),
                                       .y_maximum = memory.read_f64(at + fields.y_maximum)};
}

// A sprite has three axes in the order x, y, rotation, which matches the order in which sources
// and callbacks are indexed 0, 1 and 2 during evaluation.
void read_sprite(const ModuleMemory& memory, Element& element)
{
    const RecordLayout::Sprite& fields = memory.layout().sprite;
    const Address at = element.address;
    element.sources = {source_at(memory, at, fields.x_source), source_at(memory, at, fields.y_source),
                       source_at(memory, at, fields.rotation_source)};
    element.callbacks = {memory.read_address(at + fields.x_callback), memory.read_address(at + fields.y_callback),
                         memory.read_address(at + fields.rotation_callback)};
    element.fields = SpriteFields{.x_scale = memory.read_f64(at + fields.x_scale),
                                  .y_scale = memory.read_f64(at + fields.y_scale),
                                  .rotation_scale = memory.read_f64(at + fields.rotation_scale),
                                  .texture_scale_x = memory.read_f32(at + fields.texture_scale_x),
                                  .texture_scale_y = memory.read_f32(at + fields.texture_scale_y)};
}

// Mouse area records lie back to back from `list`. The list must balance each parent with an
// end-of-parent record and must reach an end-of-list record within most_mouse_areas records.
std::vector<MouseArea> read_mouse_areas(const ModuleMemory& memory, Address list)
{
    // Unlike the other lists, a missing mouse area list is an error.
    if (list == 0) refuse("no mouse area list");
    const RecordLayout::MouseArea& fields = memory.layout().mouse_area;
    std::vector<MouseArea> areas;
    // This counts parent records that are currently open; a child is accepted only while the count
    // is above 0.
    int open_parents = 0;
    for (Address at = list; areas.size() < most_mouse_areas; at += fields.size) {
        const Address box = at + fields.box;
        // last_word is the 32-bit word just after the function pointer, one pointer size past
        // fields.function.
        const MouseArea area = {
            .address = at,
            .kind = static_cast<AreaKind>(memory.read_u32(at + fields.kind)),
            .box = {memory.read_i32(box), memory.read_i32(box + 4), memory.read_i32(box + 8),
                    memory.read_i32(box + 12)},
            .cursor = memory.read_i32(at + fields.cursor),
            .tooltip_id = memory.read_u32(at + fields.tooltip_id),
            .click_mask = memory.read_u32(at + fields.click_mask),
            .key_event = memory.read_u32(at + fields.key_event),
            .function = memory.read_address(at + fields.function),
            .last_word = memory.read_u32(at + fields.function + memory.layout().pointer),
        };
        // The record is pushed before its kind is checked. The returned list therefore includes
        // its end-of-list record, and it holds at least one record, which descriptor_records
        // relies on when it uses front().
        areas.push_back(area);
        switch (area.kind) {
        case AreaKind::end_of_list:
            if (open_parents != 0) refuse("mouse area list ends with a parent open");
            return areas;
        case AreaKind::parent:
            ++open_parents;
            break;
        case AreaKind::end_of_parent:
            // The count is decremented first, so with no parent open it drops to -1 and the list
            // is refused.
            if (--open_parents < 0) refuse("mouse area list closes a parent it never opened");
            break;
        case AreaKind::child:
            if (open_parents == 0) refuse("mouse area child outside every parent");
            // A child may carry a key event or a function, but not both.
            if (area.key_event != 0 && area.function != 0) refuse("mouse area child with a key event and a function");
            break;
        case AreaKind::user:
            break;
        default:
            refuse("mouse area of unknown kind " + std::to_string(static_cast<std::uint32_t>(area.kind)));
        }
    }
    // This is reached only after most_mouse_areas records with no end-of-list among them.
    refuse("mouse area list without an end");
}

// The header fields every kind shares are read first, then the following and failure lists, and
// then the kind's reader fills sources, callbacks and fields. A static image keeps empty sources
// and callbacks and monostate fields.
Element read_element(const ModuleMemory& memory, Address at)
{
    const RecordLayout::Element& fields = memory.layout().element;
    Element element = {
        .address = at,
        .kind = static_cast<ElementKind>(memory.read_u32(at + fields.kind)),
        .bitmap_id = memory.read_u32(at + fields.bitmap_id),
        .position = read_point(memory, at + fields.position),
        .pivot = read_point(memory, at + fields.pivot),
        .owner = memory.read_address(at + fields.owner),
        .following_list = memory.read_address(at + fields.following),
        .following = {},
        .failure_list = memory.read_address(at + fields.failures),
        .failures = {},
        .image_flags = memory.read_u32(at + fields.image_flags),
        .instrument_flags = memory.read_u32(at + fields.instrument_flags),
        .sources = {},
        .callbacks = {},
        .fields = {},
    };
    // The entries are kept alongside the list's address. element_tree reads the same list again,
    // on its own, to walk the tree.
    element.following = read_address_list(memory, element.following_list, most_elements, "following list");
    element.failures = read_failures(memory, element.failure_list);
    switch (element.kind) {
    case ElementKind::static_image:
        break;
    case ElementKind::needle:
        read_needle(memory, element);
        break;
    case ElementKind::string:
        read_string(memory, element);
        break;
    case ElementKind::slider:
        read_slider(memory, element);
        break;
    case ElementKind::icon:
        read_icon(memory, element);
        break;
    case ElementKind::moving_image:
        read_moving_image(memory, element);
        break;
    case ElementKind::sprite:
        read_sprite(memory, element);
        break;
    // Any other kind value is refused, so later code only ever sees the seven kinds handled here.
    default:
        refuse("element of unknown kind " + std::to_string(static_cast<std::uint32_t>(element.kind)));
    }
    return element;
}

}  // namespace

// The gauge list lies inline in the linkage record at fields.gauges, not behind a pointer. Its
// address is therefore non-null and it is read straight up to its null end.
Linkage read_linkage(const ModuleMemory& memory, Address linkage)
{
    const RecordLayout::Linkage& fields = memory.layout().linkage;
    return {.module_id = memory.read_u32(linkage + fields.module_id),
            .init = memory.read_address(linkage + fields.init),
            .deinit = memory.read_address(linkage + fields.deinit),
            .flags = memory.read_u32(linkage + fields.flags),
            .priority = memory.read_u32(linkage + fields.priority),
            .module_version = memory.read_u32(linkage + fields.module_version),
            .gauges = read_address_list(memory, linkage + fields.gauges, most_gauges, "gauge list")};
}

std::vector<ImportEntry> read_import_table(const ModuleMemory& memory, Address table)
{
    const RecordLayout::ImportEntry& fields = memory.layout().import_entry;
    std::vector<ImportEntry> entries;
    // Exactly two consecutive entries are read, fields.size apart, with no terminator check and no
    // check of `table` itself.
    for (Address at = table; entries.size() < 2; at += fields.size) {
        entries.push_back({.id = memory.read_u32(at + fields.id), .address = memory.read_address(at + fields.address)});
    }
    return entries;
}

// The walk pops from the back and pushes each following list reversed, so the list's first entry
// is visited next. A root R with following {A, B}, where A has {C}, gives (R,0), (A,1), (C,2),
// (B,1).
std::vector<std::pair<Address, int>> element_tree(const ModuleMemory& memory, Address root)
{
    const std::size_t following = memory.layout().element.following;
    std::vector<std::pair<Address, int>> order;
    std::set<Address> seen;
    // Depth first, each following list in order: a stack holds what is still to visit.
    std::vector<std::pair<Address, int>> waiting = {{root, 0}};
    while (!waiting.empty()) {
        const auto [element, depth] = waiting.back();
        waiting.pop_back();
        // An address seen before means a cycle or a shared element. Both are refused, which also
        // keeps the walk from looping.
        if (!seen.insert(element).second) refuse("element reached twice in the tree");
        // This counts elements reached in total, so a wide tree is held to most_elements as well
        // as a deep one.
        if (seen.size() > most_elements) refuse("more than " + std::to_string(most_elements) + " elements");
        order.emplace_back(element, depth);
        const std::vector<Address> next =
            read_address_list(memory, memory.read_address(element + following), most_elements, "following list");
        for (auto it = next.rbegin(); it != next.rend(); ++it) waiting.emplace_back(*it, depth + 1);
    }
    return order;
}

GaugeDescription read_gauge(const ModuleMemory& memory, Address header)
{
    const RecordLayout::Gauge& fields = memory.layout().gauge;
    const Address name = memory.read_address(header + fields.name);
    // A missing or empty name is refused here, before the try block, so this error carries no
    // gauge prefix.
    const std::string gauge_name = memory.try_text(name, longest_gauge_name).value_or("");
    if (gauge_name.empty()) refuse("gauge without a name");

    // From here on, both DescriptorError and ModuleFault are rethrown as DescriptorError, prefixed
    // with the gauge's name.
    try {
        GaugeDescription gauge = {
            .address = header,
            .version = memory.read_u32(header + fields.version),
            .name = gauge_name,
            .name_address = name,
            .root_slot = memory.read_address(header + fields.root),
            .root = 0,
            .lifecycle = {},
            .default_width_mm = memory.read_u32(header + fields.default_width_mm),
            .default_height = memory.read_u32(header + fields.default_height),
            .service = memory.read_address(header + fields.service),
            .user_word = memory.read_u32(header + fields.user_word),
            .parameter_text = memory.read_address(header + fields.parameter_text),
            .host_area = {},
            .mouse_areas = {},
            .elements = {},
        };
        // Only versions 700 and 800 are accepted. The version decides the size of the host area
        // and which element kinds may appear.
        if (gauge.version != 700 && gauge.version != 800) {
            refuse("unknown header version " + std::to_string(gauge.version));
        }
        // All seven lifecycle slots are read for either version; they lie pointer-size apart from
        // fields.lifecycle.
        for (std::size_t i = 0; i < gauge.lifecycle.size(); ++i) {
            gauge.lifecycle[i] = memory.read_address(header + fields.lifecycle + i * memory.layout().pointer);
        }
        // The host area is 25 words for version 800 and 12 otherwise, each word 4 bytes.
        // descriptor_records derives the header's size from this count.
        const std::size_t host_words = gauge.version == 800 ? 25 : 12;
        for (std::size_t i = 0; i < host_words; ++i) gauge.host_area.push_back(memory.read_u32(header + fields.host_area + 4 * i));

        // The root is reached through a slot: the header holds the slot's address, and the slot
        // holds the root element's address. A null slot or a null root is refused.
        if (gauge.root_slot != 0) gauge.root = memory.read_address(gauge.root_slot);
        if (gauge.root == 0) refuse("no root element");
        for (const auto& [address, depth] : element_tree(memory, gauge.root)) {
            Element element = read_element(memory, address);
            // Needles, moving images and sprites are accepted only in version-800 gauges.
            const bool version_800_only = element.kind == ElementKind::needle ||
                                          element.kind == ElementKind::moving_image ||
                                          element.kind == ElementKind::sprite;
            if (version_800_only && gauge.version != 800) {
                refuse("needle, moving image or sprite in a version-700 gauge");
            }
            gauge.elements.push_back({std::move(element), depth});
        }
        // The mouse areas are read only after every element has passed, so an element error is the
        // one reported first.
        gauge.mouse_areas = read_mouse_areas(memory, memory.read_address(header + fields.mouse_areas));
        return gauge;
    } catch (const DescriptorError& error) {
        throw DescriptorError("gauge " + gauge_name + ": " + error.what());
    } catch (const ModuleFault& error) {
        throw DescriptorError("gauge " + gauge_name + ": " + error.what());
    }
}

ModuleDescription read_module(const ModuleMemory& memory, Address linkage, Address import_table)
{
    // Both exports must be present, but only the linkage is read here.
    if (linkage == 0) throw DescriptorError("exports no Linkage");
    if (import_table == 0) throw DescriptorError("exports no ImportTable");
    ModuleDescription module = {.linkage = read_linkage(memory, linkage), .gauges = {}};
    if (module.linkage.module_id != frame::module_id) {
        throw DescriptorError("Linkage has module id " + std::to_string(module.linkage.module_id) + ", not 19");
    }
    // Gauges are read in linkage order, and the first one that fails ends the whole read with its
    // error.
    for (const Address header : module.linkage.gauges) module.gauges.push_back(read_gauge(memory, header));
    return module;
}

std::vector<DescriptorRecord> descriptor_records(const GaugeDescription& gauge, const RecordLayout& layout)
{
    using Record = DescriptorRecord;
    const std::size_t host_words = gauge.host_area.size();
    // Sizes come from the layout and from what was read. The header runs to the end of its host
    // area, so 25 words span host_area offset + 100 bytes. The name counts its terminator, and the
    // mouse list counts its end record.
    std::vector<Record> records = {
        {Record::gauge_header, gauge.address, layout.gauge.host_area + 4 * host_words},
        {Record::name, gauge.name_address, gauge.name.size() + 1},
        {Record::root_slot, gauge.root_slot, layout.pointer},
        {Record::mouse_areas, gauge.mouse_areas.front().address, gauge.mouse_areas.size() * layout.mouse_area.size},
    };
    for (const ElementInTree& in_tree : gauge.elements) {
        const Element& element = in_tree.element;
        // An element record is counted as instrument_flags offset plus 8 bytes, whatever its kind.
        records.push_back({Record::element, element.address, layout.element.instrument_flags + 8});
        if (element.following_list != 0) {
            // The +1 counts the null end: two entries with 4-byte pointers span 12 bytes. A
            // failure list likewise counts its ending record.
            records.push_back({Record::following_list, element.following_list,
                               (element.following.size() + 1) * layout.pointer});
        }
        if (element.failure_list != 0) {
            records.push_back({Record::failure_list, element.failure_list,
                               (element.failures.size() + 1) * layout.failure.size});
        }
        // Only a needle with a table adds a record, sized as entry count times entry size.
        const auto* needle = std::get_if<NeedleFields>(&element.fields);
        if (needle && needle->table_address != 0) {
            records.push_back({Record::table, needle->table_address, needle->table.size() * layout.table_entry.size});
        }
    }
    return records;
}

const char* record_kind_name(DescriptorRecord::Kind kind)
{
    static const char* const names[descriptor_record_kinds] = {
        "gauge header", "name", "root slot", "element", "following list", "failure binding list",
        "nonlinearity table", "mouse area list"};
    // The array is indexed by Kind, so the names must stay in the enum's order.
    // descriptor_record_kinds sets the array's length to the number of kinds.
    return names[kind];
}

}  // namespace host
