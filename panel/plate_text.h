#pragma once

// How the registration plate reads its parameter text: the plate's
// callbacks and the host's panel checks read it with these.
//
// Parameter text: t and the registration as the very first characters, up
// to the first blank (each underscore shown as a blank); after that blank,
// r, g and b each followed by a colour component (0 to 255), and last f
// followed by a font name, which runs to the end of the text.
//   tF_ABCD r255 g255 b0 fArial Black

#include "panel/parameter_keys.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace panel {

// The registration the text gives, up to its first blank (a blank after a
// comment character does not count); the default without a leading t.
std::string_view plate_registration(std::string_view text);

// What follows the text's first blank: the colour keys, and the font name
// after the f, which runs to the end of the text. None without a blank.
struct PlateSettings {
    std::string_view colours;
    std::optional<std::string_view> font;
};
std::optional<PlateSettings> plate_settings(std::string_view text);

// A colour component as set-up takes it: the number after its key, or
// `current` without the key; a number outside 0..255 gives 255.
std::uint32_t plate_colour_component(std::string_view colours, const ParameterKey& key, std::uint32_t current);

}  // namespace panel
