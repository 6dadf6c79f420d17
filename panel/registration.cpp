// Registration plate: the aircraft's registration as white text on a small
// plate, or the registration, colour and font that its parameter text gives
// (panel/plate_text.h reads it).

#include "panel/panel.h"
#include "panel/parameter_text.h"
#include "panel/plate_text.h"

#include "frame/element_access.h"

#include <algorithm>

using namespace frame;
using namespace panel;

namespace {

constexpr std::uint32_t white = 0x00FFFFFF;
constexpr std::uint32_t black = 0x00000000;
constexpr std::uint32_t grey = 0x005C5C5C;

// --- Plate text, at every update ----------------------------------------------------

// Writes at most the string's character count of characters: a longer
// registration shows its beginning. Underscores become blanks up to the
// first comment character.
void write_registration(String& string, std::string_view registration)
{
    if (!string.text) return;
    const std::size_t length = registration.copy(string.text, string.character_count);
    string.text[length] = '\0';
    const std::string_view shown(string.text, length);
    while (const std::optional<std::size_t> underscore = find_key(shown, "_")) string.text[*underscore] = ' ';
}

double GAUGE_CALL registration_text(ElementHeader* element)
{
    String& string = element_as<String>(element);
    write_registration(string, plate_registration(parameter_text(element->owner)));
    return string.sources[0].value.number;
}

// --- Plate set-up ---------------------------------------------------------------------

// The face's first 31 characters, zero-padded: a longer name is cut.
void set_font_face(String& string, std::string_view face)
{
    std::fill(std::begin(string.font_face), std::end(string.font_face), '\0');
    face.copy(string.font_face, sizeof string.font_face - 1);
}

void choose_font_and_colour(GaugeHeader* gauge)
{
    const std::string_view text = parameter_text(gauge);
    if (text.empty() || !gauge->root || !gauge->root[0]) return;
    ElementHeader** following = gauge->root[0]->following;
    if (!following || !following[0]) return;
    String& string = element_as<String>(following[0]);

    const std::optional<PlateSettings> settings = plate_settings(text);
    if (!settings) return;
    if (settings->font) {
        set_font_face(string, *settings->font);
        // The parameter text ends at the f from now on, so that a letter of
        // the font name is never read as a colour key. The host's text is
        // writable, and the cut stays inside it.
        const std::size_t font_key = settings->font->data() - text.data() - plate_key::font.key.size();
        gauge->parameter_text[font_key] = '\0';
    }
    const std::uint32_t colour = string.text_colour;
    const std::uint32_t red = plate_colour_component(settings->colours, plate_key::red, colour & 0xFF);
    const std::uint32_t green = plate_colour_component(settings->colours, plate_key::green, (colour >> 8) & 0xFF);
    const std::uint32_t blue = plate_colour_component(settings->colours, plate_key::blue, (colour >> 16) & 0xFF);
    string.text_colour = red + 256 * green + 65536 * blue;
}

void GAUGE_CALL registration_set_up(GaugeHeader* gauge, std::uint32_t service_id, std::uintptr_t)
{
    if (service_id == service_set_up) choose_font_and_colour(gauge);
}

// --- Descriptors ------------------------------------------------------------------------

String registration_string = {
    .header = {
        .kind = ElementKind::string,
        .bitmap_id = invisible_bitmap,
        .position = {0, 0},
        .owner = &registration_gauge.header,
        .image_flags = 0x3,
    },
    .box = registration_plate_size,
    .text_colour = white,
    .background_colour = black,
    .highlight_colour = grey,
    .font_face = "Arial",
    .font_weight = 400,
    .character_set = 1,
    .format_flags = 0x25,
    .character_count = 7,
    .callback = registration_text,
};
ElementHeader* after_plate[] = {&registration_string.header, nullptr};

StaticImage registration_plate = {
    .header = {
        .kind = ElementKind::static_image,
        .bitmap_id = bitmap::registration_plate,
        .position = {0, 0},
        .owner = &registration_gauge.header,
        .following = after_plate,
        .image_flags = 0x3,
    },
};
ElementHeader* registration_root[] = {&registration_plate.header};

MouseArea registration_mouse[] = {
    {.kind = AreaKind::parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_parent, .cursor = cursor_none},
    {.kind = AreaKind::end_of_list, .cursor = cursor_none},
};

}  // namespace

Gauge<800> registration_gauge = {
    .header = {
        .version = 800,
        .name = gauge_name<"Registration">.text,
        .root = registration_root,
        .default_width_mm = 150,
        .mouse_areas = registration_mouse,
        .service = registration_set_up,
    },
};
