// libFuzzer target: every reader of a panel author's parameter text, on
// arbitrary texts. Each input is one parameter text, as the host would hand
// it over (up to its first zero byte, in a buffer exactly that long):
// the key and number readers with the directories, then the view buttons'
// set-up, panel window event and click, then the registration plate's
// set-up and text. AddressSanitizer catches any read or write past the
// text, the plate's text buffer or its font face; UBSan any overflow; the
// checks below what each reader promises.

#include "frame/services.h"
#include "panel/panel.h"
#include "panel/parameter_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

using namespace frame;

namespace {

void require(bool promise)
{
    if (!promise) __builtin_trap();
}

// --- The host's side: the two services the buttons call, counted -----------------

std::size_t services_called = 0;

std::uint32_t GAUGE_CALL count_toggle(std::uint32_t)
{
    ++services_called;
    return 0;
}

std::uint32_t GAUGE_CALL count_key_event(std::uint32_t, std::uint32_t)
{
    ++services_called;
    return 0;
}

ServiceEntry* service_table()
{
    static ServiceEntry table[64] = {};
    table[slot_toggle_panel_window] = reinterpret_cast<ServiceEntry>(count_toggle);
    table[slot_trigger_key_event] = reinterpret_cast<ServiceEntry>(count_key_event);
    return table;
}

// --- The readers ------------------------------------------------------------------

constexpr std::string_view keys[] = {"o", "c", "t", "p", "a", "b", "h", "r", "g", "f", " ", "_"};

// What C's conversion makes of the number, held to 32 bits: the value runs
// to the end of the zero-terminated text, so strtoll may read it.
std::int32_t converted(std::string_view value)
{
    const long long number = std::strtoll(value.data(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

void read_keys(std::string_view text)
{
    const std::size_t first_comment = text.find_first_of(panel::comment_characters);
    for (const std::string_view key : keys) {
        const std::optional<std::size_t> at = panel::find_key(text, key);
        if (!at) continue;
        require(*at < text.size() && text.substr(*at, key.size()) == key && *at <= first_comment);
        const std::string_view value = *panel::key_value(text, key);
        require(value.data() == text.data() + *at + key.size());
        require(panel::leading_number(value) == converted(value));
        require(value.empty() ? panel::panel_ident(value) == -1 : true);
        const std::uint32_t tooltip = panel::tooltip_ident(value);
        require(tooltip == 0 || tooltip >= 40960);
    }
}

// --- The gauges -----------------------------------------------------------------------

// What set-up may change, as the data has it: put back before every input,
// so that each input starts from the module as loaded.
struct ButtonData {
    Gauge<800>* gauge;
    std::uint32_t face;
    std::uint32_t tooltip;
};

String& plate_string()
{
    return *reinterpret_cast<String*>(registration_gauge.header.root[0]->following[0]);
}

constexpr std::size_t most_events_per_key = 32;

void drive_view_button(char* text, std::size_t length)
{
    static const ButtonData data = {&instrument_zoom_gauge, instrument_zoom_gauge.header.root[0]->bitmap_id,
                                    instrument_zoom_gauge.header.mouse_areas[0].tooltip_id};
    GaugeHeader& header = data.gauge->header;
    header.root[0]->bitmap_id = data.face;
    header.mouse_areas[0].tooltip_id = data.tooltip;
    header.parameter_text = text;

    header.service(&header, service_set_up, 0);
    const std::uint32_t face = header.root[0]->bitmap_id;
    require(face >= 1300 && face <= 1360 && face % 10 == 0);
    const std::uint32_t tooltip = header.mouse_areas[0].tooltip_id;
    require(tooltip == 0 || tooltip >= 40960);

    services_called = 0;
    header.service(&header, service_panel_window_event, 0);
    require(services_called <= 1);

    // One event per window key in the text, a capped number of steps, or
    // the one toggle of an empty text.
    services_called = 0;
    ClickRecord click = {.x = 6, .y = 6, .gauge = &header};
    require(header.mouse_areas[1].function(&click, mouse_left_click) == 0);
    const std::string_view keys_in_text(text, length);
    const std::size_t window_keys = std::count_if(keys_in_text.begin(), keys_in_text.end(),
                                                  [](char c) { return c == 'o' || c == 'c' || c == 't'; });
    require(services_called <= window_keys + most_events_per_key + 1);
    header.parameter_text = nullptr;
}

void drive_registration(char* text)
{
    static const String data = plate_string();
    String& string = plate_string();
    std::memcpy(string.font_face, data.font_face, sizeof string.font_face);
    string.text_colour = data.text_colour;
    GaugeHeader& header = registration_gauge.header;
    header.parameter_text = text;

    header.service(&header, service_set_up, 0);
    require(string.font_face[sizeof string.font_face - 1] == '\0');
    require(string.text_colour <= 0x00FFFFFF);

    const auto buffer = std::make_unique<char[]>(string.character_count + 1);
    string.text = buffer.get();
    string.callback(&string.header);
    require(std::strlen(buffer.get()) <= string.character_count);
    string.text = nullptr;
    header.parameter_text = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ImportTable[0].address = service_table();
    const std::size_t length = std::find(data, data + size, 0) - data;
    const auto text = std::make_unique<char[]>(length + 1);
    std::memcpy(text.get(), data, length);

    read_keys({text.get(), length});
    drive_view_button(text.get(), length);
    drive_registration(text.get());  // last: its set-up may cut the text short
    return 0;
}
