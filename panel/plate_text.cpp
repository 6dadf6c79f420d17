#include "panel/plate_text.h"

#include "panel/parameter_text.h"

namespace panel {

std::string_view plate_registration(std::string_view text)
{
    std::string_view registration =
        text.starts_with(plate_key::registration.key) ? after_characters(text, plate_key::registration.key.size())
                                                      : default_registration;
    if (const std::optional<std::size_t> blank = find_key(registration, " ")) {
        registration = first_characters(registration, *blank);
    }
    return registration;
}

std::optional<PlateSettings> plate_settings(std::string_view text)
{
    const std::optional<std::size_t> blank = find_key(text, " ");
    if (!blank) return std::nullopt;
    PlateSettings settings = {.colours = after_characters(text, *blank + 1), .font = std::nullopt};
    if (const std::optional<std::size_t> font = find_key(settings.colours, plate_key::font.key)) {
        settings.font = after_characters(settings.colours, *font + plate_key::font.key.size());
        settings.colours = first_characters(settings.colours, *font);
    }
    return settings;
}

std::uint32_t plate_colour_component(std::string_view colours, const ParameterKey& key, std::uint32_t current)
{
    const std::optional<std::string_view> value = key_value(colours, key.key);
    if (!value) return current;
    const std::int32_t component = leading_number(*value);
    return component < 0 || component > 255 ? 255 : static_cast<std::uint32_t>(component);
}

}  // namespace panel
