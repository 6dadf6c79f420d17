#pragma once

// The records the host reads from a gauge module, byte for byte.
//
// Contents: basic types, module variable, element header and the seven
// element kinds, tables and bindings, mouse areas and the click record,
// gauge header, module linkage and import table, layout checks.
//
// Records are packed to 4 bytes, so a 64-bit float may follow a 32-bit
// field directly. Addresses are 4 bytes in the 32-bit module the host
// loads and 8 bytes in a 64-bit build, which keeps the field order.
// Fields named zero_* are kept zero by the modules and never read.

#include "frame/call.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace frame {

#pragma pack(push, 4)

struct Point {
    std::int32_t x;
    std::int32_t y;
};

struct Size {
    std::int32_t width;
    std::int32_t height;
};

struct Box {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;

    bool operator==(const Box&) const = default;
};

// Padding words that exist in one record version only.
template <std::size_t N> struct ZeroWords {
    std::uint32_t words[N];
};
template <> struct ZeroWords<0> {};

// ---------------------------------------------------------------------------
// Module variable: how a value of the host's simulation is read.

union VariableValue {
    double number;          // most tokens
    std::uint32_t integer;  // first four bytes
    const char* text;       // first bytes: a zero-terminated text the host owns
};

struct ModuleVariable {
    std::uint32_t token;  // 0: none, the value stays 0
    std::uint32_t host_fields[2];
    VariableValue value;  // written by the host at each lookup
    std::uint64_t host_field;
};

// ---------------------------------------------------------------------------
// Elements.

enum class ElementKind : std::uint32_t {
    static_image = 0,
    needle = 1,
    string = 2,
    slider = 3,
    icon = 4,
    moving_image = 5,
    sprite = 6,
};

struct ElementHeader;
struct GaugeHeader;

using ValueCallback = double(GAUGE_CALL*)(ElementHeader* element);

struct FailureBinding {
    std::uint32_t key;  // 0 ends the list
    std::uint32_t action;
    std::uint32_t host_word;  // zero in the data; the host's while the gauge is in use
};

struct NonlinearityEntry {
    Point point;   // face pixels the needle points at
    double value;  // the value shown at that point
    std::uint64_t host_field;  // zero in the data; the host's while the gauge is in use
};

// Drawing flags handed to the host. While the hidden bit is set the host
// does not draw the element.
constexpr std::uint32_t image_hidden = 0x40000000;

constexpr std::uint32_t invisible_bitmap = 0xFFFFFFFF;  // bitmap id of strings

struct ElementHeader {
    ElementKind kind;
    std::uint32_t bitmap_id;
    Point position;
    std::uint32_t host_point[2];
    Point pivot;
    GaugeHeader* owner;
    void* host_link;
    ElementHeader** following;  // null-terminated, or null
    FailureBinding* failures;   // key 0 ends the list, or null
    std::uint32_t image_flags;
    std::uint32_t instrument_flags;
    std::uint32_t reserved;
};

struct StaticImage {
    ElementHeader header;
    std::uint32_t zero[9];
};

struct Needle {
    ElementHeader header;
    ModuleVariable source;
    std::uint32_t zero_a[6];
    NonlinearityEntry* table;  // null: the value is the angle in degrees
    std::uint32_t table_entries;
    std::uint32_t zero_b[26];
    ValueCallback callback;
    std::uint32_t zero_c[2];
};

template <std::uint32_t Version> struct StringOf {
    ElementHeader header;
    ModuleVariable sources[3];
    std::uint32_t zero_a[10];
    char* text;  // buffer of character_count + 1 bytes, written by the host
    std::uint32_t zero_b;
    Size box;
    std::uint32_t zero_c[2];
    std::uint32_t text_colour;  // 0x00BBGGRR
    std::uint32_t background_colour;
    std::uint32_t highlight_colour;
    std::uint32_t zero_d[7];
    char font_face[32];
    std::uint32_t font_weight;
    std::uint32_t character_set;
    std::uint32_t format_flags;
    std::uint32_t character_count;
    void* highlight_list;
    std::uint32_t zero_e[3];
    ValueCallback callback;
    [[no_unique_address]] ZeroWords<Version == 800 ? 2 : 0> zero_tail;
};
using String = StringOf<800>;
using String700 = StringOf<700>;

struct SliderAxis {
    ModuleVariable source;
    std::uint32_t zero_a;
    double scale;  // pixels per unit of value
    std::uint32_t zero_b;
};

struct Slider {
    ElementHeader header;
    SliderAxis x;
    SliderAxis y;
    std::uint32_t zero[5];
    ValueCallback x_callback;
    ValueCallback y_callback;
    std::uint32_t zero_tail[4];
};

template <std::uint32_t Version> struct IconOf {
    ElementHeader header;
    ModuleVariable source;
    std::uint32_t zero_a[3];
    double scale;
    std::uint32_t zero_b;
    std::uint32_t image_count;  // images are bitmap_id .. bitmap_id + image_count - 1
    std::uint32_t zero_c[4];
    ValueCallback callback;
    [[no_unique_address]] ZeroWords<Version == 800 ? 1 : 0> zero_tail;
};
using Icon = IconOf<800>;
using Icon700 = IconOf<700>;

struct MovingImageAxis {
    ModuleVariable source;
    std::uint32_t zero_a;
    double minimum;
    double maximum;
    std::uint32_t zero_b;
};

struct MovingImage {
    ElementHeader header;
    MovingImageAxis x;
    MovingImageAxis y;
    std::uint32_t zero[20];
    ValueCallback x_callback;
    ValueCallback y_callback;
    std::uint32_t zero_tail[4];
};

struct SpriteAxis {
    ModuleVariable source;
    std::uint32_t zero;
    double scale;
};

struct Sprite {
    ElementHeader header;
    SpriteAxis x;
    SpriteAxis y;
    SpriteAxis rotation;  // degrees, counterclockwise for positive values
    float texture_scale_x;
    float texture_scale_y;
    std::uint32_t zero[32];
    ValueCallback x_callback;
    ValueCallback y_callback;
    ValueCallback rotation_callback;
    std::uint32_t zero_tail[6];
};

// ---------------------------------------------------------------------------
// Mouse areas.

enum class AreaKind : std::uint32_t {
    end_of_list = 0,
    parent = 1,
    child = 2,
    end_of_parent = 3,
    user = 4,
};

enum Cursor : std::int32_t {
    cursor_none = -1,
    cursor_up_arrow = 1,
    cursor_down_arrow = 2,
    cursor_hand = 5,
};

// Click mask bits.
constexpr std::uint32_t mouse_left_click = 0x20000000;
constexpr std::uint32_t mouse_left_repeat = 0x00200000;  // again and again while held
constexpr std::uint32_t mouse_left_drag = 0x00800000;    // while held and moving

struct ClickRecord {
    std::int32_t x;  // relative to the clicked area's box
    std::int32_t y;
    GaugeHeader* gauge;
};

using MouseFunction = std::uint32_t(GAUGE_CALL*)(ClickRecord* click, std::uint32_t mouse_flags);

struct MouseArea {
    AreaKind kind;
    Box box;  // relative to the innermost open parent; 0,0,0,0 on a parent: the whole gauge
    std::int32_t cursor;
    std::uint32_t tooltip_id;
    std::uint32_t click_mask;
    std::uint32_t key_event;  // sent by the host itself when clicked; 0 none
    MouseFunction function;
    std::uint32_t last_word;
};

// ---------------------------------------------------------------------------
// Gauge header.

enum GaugeService : std::uint32_t {
    service_set_up = 2,
    service_update = 6,
    service_discard = 12,
    service_panel_window_event = 16,
};

// The extra value is the module handle with service_set_up.
using GaugeServiceCallback = void(GAUGE_CALL*)(GaugeHeader* gauge, std::uint32_t service_id,
                                               std::uintptr_t extra);

using LifecycleRoutine = std::uint32_t(GAUGE_CALL*)();
using LifecycleRoutineWithArgument = std::uint32_t(GAUGE_CALL*)(std::uint32_t argument);

struct Lifecycle {
    LifecycleRoutine step_1;
    LifecycleRoutineWithArgument step_2;
    LifecycleRoutine step_3;
    LifecycleRoutine step_4;
    LifecycleRoutineWithArgument step_5;
    LifecycleRoutine step_6;
    LifecycleRoutine step_7;
};

// The part of the header common to both versions; every address of a gauge
// header points here.
struct GaugeHeader {
    std::uint32_t version;  // 700 or 800
    char* name;
    ElementHeader** root;  // only the first slot is read
    Lifecycle lifecycle;         // version 700 only
    std::uint32_t reserved_a;
    std::uint32_t default_width_mm;
    std::uint32_t default_height;
    std::uint32_t reserved_b[7];
    MouseArea* mouse_areas;
    GaugeServiceCallback service;
    std::uint32_t user_word;
    char* parameter_text;  // written by the host, or null
};

template <std::uint32_t Version> struct Gauge {
    GaugeHeader header;
    std::uint32_t host_area[Version == 800 ? 25 : 12];
};

// ---------------------------------------------------------------------------
// Module linkage and the import table.

using ModuleRoutine = void(GAUGE_CALL*)();

constexpr std::uint32_t module_id = 0x13;

// A module's gauge headers and the null that ends them. It takes exactly
// GaugeCount headers and then nullptr, so a list that is short by one, or
// ends early, does not compile.
template <typename... Entries>
constexpr bool null_only_at_the_end = [] {
    constexpr bool nulls[] = {std::is_null_pointer_v<Entries>...};
    for (std::size_t i = 0; i + 1 < sizeof...(Entries); ++i) {
        if (nulls[i]) return false;
    }
    return nulls[sizeof...(Entries) - 1];
}();

template <std::size_t GaugeCount> struct GaugeList {
    GaugeHeader* headers[GaugeCount + 1];

    template <std::convertible_to<GaugeHeader*>... Entries>
        requires(sizeof...(Entries) == GaugeCount + 1 && null_only_at_the_end<Entries...>)
    constexpr GaugeList(Entries... entries) : headers{entries...}
    {
    }

    constexpr GaugeHeader* operator[](std::size_t index) const { return headers[index]; }
};

template <std::size_t GaugeCount> struct ModuleLinkage {
    std::uint32_t module_id;
    ModuleRoutine init;
    ModuleRoutine deinit;
    std::uint32_t flags;
    std::uint32_t priority;
    std::uint32_t module_version;
    GaugeList<GaugeCount> gauges;
};

// What every linkage table starts with; the host walks the gauge list from here.
using LinkageHead = ModuleLinkage<0>;

// One service entry point of the host; each slot is called through its own form.
using ServiceEntry = void(GAUGE_CALL*)();

constexpr std::uint32_t import_panel_services = 0x0F;

struct ImportEntry {
    std::uint32_t id;
    ServiceEntry* address;  // written by the host
};

#pragma pack(pop)

// A gauge's name, kept in the module's writable data like every other
// descriptor record (a literal would lie in read-only data):
// `.name = gauge_name<"Airspeed_Kts">.text`.
template <std::size_t Length> struct NameText {
    char text[Length];
    constexpr NameText(const char (&name)[Length])
    {
        for (std::size_t i = 0; i < Length; ++i) text[i] = name[i];
    }
};
template <NameText Name> inline NameText gauge_name = Name;

// ---------------------------------------------------------------------------
// Layout checks. The field order holds on every target; sizes and offsets
// are those the host reads in the 32-bit module.

#if UINTPTR_MAX == 0xFFFFFFFF
static_assert(sizeof(ModuleVariable) == 28);
static_assert(offsetof(ModuleVariable, host_fields) == 4);
static_assert(offsetof(ModuleVariable, value) == 12);
static_assert(offsetof(ModuleVariable, host_field) == 20);

static_assert(sizeof(ElementHeader) == 60);
static_assert(offsetof(ElementHeader, bitmap_id) == 4);
static_assert(offsetof(ElementHeader, position) == 8);
static_assert(offsetof(ElementHeader, pivot) == 24);
static_assert(offsetof(ElementHeader, owner) == 32);
static_assert(offsetof(ElementHeader, following) == 40);
static_assert(offsetof(ElementHeader, failures) == 44);
static_assert(offsetof(ElementHeader, image_flags) == 48);
static_assert(offsetof(ElementHeader, instrument_flags) == 52);

static_assert(sizeof(StaticImage) == 96);

static_assert(sizeof(Needle) == 236);
static_assert(offsetof(Needle, source) == 60);
static_assert(offsetof(Needle, table) == 112);
static_assert(offsetof(Needle, table_entries) == 116);
static_assert(offsetof(Needle, callback) == 224);

static_assert(sizeof(String) == 324);
static_assert(sizeof(String700) == 316);
static_assert(offsetof(String, sources) == 60);
static_assert(offsetof(String, text) == 184);
static_assert(offsetof(String, box) == 192);
static_assert(offsetof(String, text_colour) == 208);
static_assert(offsetof(String, background_colour) == 212);
static_assert(offsetof(String, highlight_colour) == 216);
static_assert(offsetof(String, font_face) == 248);
static_assert(offsetof(String, font_weight) == 280);
static_assert(offsetof(String, character_set) == 284);
static_assert(offsetof(String, format_flags) == 288);
static_assert(offsetof(String, character_count) == 292);
static_assert(offsetof(String, highlight_list) == 296);
static_assert(offsetof(String, callback) == 312);
static_assert(offsetof(String700, callback) == 312);

static_assert(sizeof(Slider) == 192);
static_assert(offsetof(Slider, x) == 60);
static_assert(offsetof(Slider, x.scale) == 92);
static_assert(offsetof(Slider, y) == 104);
static_assert(offsetof(Slider, y.scale) == 136);
static_assert(offsetof(Slider, x_callback) == 168);
static_assert(offsetof(Slider, y_callback) == 172);

static_assert(sizeof(Icon) == 140);
static_assert(sizeof(Icon700) == 136);
static_assert(offsetof(Icon, source) == 60);
static_assert(offsetof(Icon, scale) == 100);
static_assert(offsetof(Icon, image_count) == 112);
static_assert(offsetof(Icon, callback) == 132);
static_assert(offsetof(Icon700, callback) == 132);

static_assert(sizeof(MovingImage) == 268);
static_assert(offsetof(MovingImage, x) == 60);
static_assert(offsetof(MovingImage, x.minimum) == 92);
static_assert(offsetof(MovingImage, x.maximum) == 100);
static_assert(offsetof(MovingImage, y) == 112);
static_assert(offsetof(MovingImage, y.minimum) == 144);
static_assert(offsetof(MovingImage, y.maximum) == 152);
static_assert(offsetof(MovingImage, x_callback) == 244);
static_assert(offsetof(MovingImage, y_callback) == 248);

static_assert(sizeof(Sprite) == 352);
static_assert(offsetof(Sprite, x) == 60);
static_assert(offsetof(Sprite, x.scale) == 92);
static_assert(offsetof(Sprite, y) == 100);
static_assert(offsetof(Sprite, y.scale) == 132);
static_assert(offsetof(Sprite, rotation) == 140);
static_assert(offsetof(Sprite, rotation.scale) == 172);
static_assert(offsetof(Sprite, texture_scale_x) == 180);
static_assert(offsetof(Sprite, texture_scale_y) == 184);
static_assert(offsetof(Sprite, x_callback) == 316);
static_assert(offsetof(Sprite, y_callback) == 320);
static_assert(offsetof(Sprite, rotation_callback) == 324);

static_assert(sizeof(NonlinearityEntry) == 24);
static_assert(offsetof(NonlinearityEntry, value) == 8);
static_assert(offsetof(NonlinearityEntry, host_field) == 16);
static_assert(sizeof(FailureBinding) == 12);
static_assert(offsetof(FailureBinding, host_word) == 8);

static_assert(sizeof(MouseArea) == 44);
static_assert(offsetof(MouseArea, box) == 4);
static_assert(offsetof(MouseArea, cursor) == 20);
static_assert(offsetof(MouseArea, tooltip_id) == 24);
static_assert(offsetof(MouseArea, click_mask) == 28);
static_assert(offsetof(MouseArea, key_event) == 32);
static_assert(offsetof(MouseArea, function) == 36);
static_assert(sizeof(ClickRecord) == 12);

static_assert(offsetof(GaugeHeader, name) == 4);
static_assert(offsetof(GaugeHeader, root) == 8);
static_assert(offsetof(GaugeHeader, lifecycle) == 12);
static_assert(offsetof(GaugeHeader, default_width_mm) == 44);
static_assert(offsetof(GaugeHeader, default_height) == 48);
static_assert(offsetof(GaugeHeader, mouse_areas) == 80);
static_assert(offsetof(GaugeHeader, service) == 84);
static_assert(offsetof(GaugeHeader, user_word) == 88);
static_assert(offsetof(GaugeHeader, parameter_text) == 92);
static_assert(sizeof(GaugeHeader) == 96);
static_assert(sizeof(Gauge<800>) == 196);
static_assert(sizeof(Gauge<700>) == 144);

static_assert(offsetof(LinkageHead, module_version) == 20);
static_assert(offsetof(LinkageHead, gauges) == 24);
static_assert(sizeof(ImportEntry) == 8);
#endif

}  // namespace frame
