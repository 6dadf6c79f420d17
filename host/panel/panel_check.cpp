/*
 * Checks a placed Panel for trouble that placing does not report: gauges reaching outside their
 * window or overlapping, idents shared by several windows, parameter texts a gauge ignores or
 * reads differently from how they look, and placements of one gauge whose set-ups leave its shared
 * descriptors differently. check_panel makes a Checker, which starts from the panel's own
 * findings, walks each window and each of its gauges in order, then compares placements across all
 * windows, and returns every finding sorted by line. The parameter checks call the gauges' own
 * reading functions from panel/ and engine/, so the warnings follow the way the gauge reads the
 * text.
 */
#include "host/panel/panel_check.h"

#include "engine/hour_meter.h"
#include "host/panel/gauge_parameters.h"
#include "host/panel/nearest_names.h"
#include "panel/panel.h"
#include "panel/parameter_text.h"
#include "panel/plate_text.h"
#include "win32/environment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

namespace host {
namespace {

using panel::ParameterKey;
namespace button_key = panel::button_key;
namespace plate_key = panel::plate_key;

std::string in_quotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string hex(std::uint32_t value)
{
    char text[16];
    // Six hex digits with leading zeros, so 0xFF becomes "0x0000FF"; a larger value prints all its
    // digits and still fits the buffer.
    std::snprintf(text, sizeof text, "0x%06X", value);
    return text;
}

// A value up to its first blank: the name or number that the author wrote.
std::string_view word(std::string_view value)
{
    // With no blank, find gives npos and the whole value is returned.
    return value.substr(0, value.find(' '));
}

std::vector<std::string> names_of(std::span<const panel::DirectoryName> directory)
{
    std::vector<std::string> names;
    for (const panel::DirectoryName& entry : directory) names.emplace_back(entry.name);
    return names;
}

std::string describe(const PanelGauge& gauge)
{
    const frame::Box& box = gauge.box;
    return gauge.placement->key + " (" + gauge.placement->gauge + " at " + std::to_string(box.x) + ", " +
           std::to_string(box.y) + ", " + std::to_string(box.width) + " x " + std::to_string(box.height) + ")";
}

bool overlap(const frame::Box& a, const frame::Box& b)
{
    // Strict comparisons: boxes that only touch along an edge do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The fields of a gauge's descriptors that its set-up may change, and that
// every placement of the gauge therefore shares.
struct SetUpState {
    // Stays 0 when the gauge has no element or no mouse area.
    std::uint32_t face = 0;
    std::uint32_t tooltip = 0;
    std::vector<std::pair<std::string, std::uint32_t>> fonts;  // each string's face and colour

    bool operator==(const SetUpState&) const = default;
};

SetUpState set_up_state(const PlacedGauge& gauge)
{
    const GaugeDescription& description = gauge.description();
    SetUpState state;
    // Only the first element's bitmap and the first mouse area's tooltip count as face and
    // tooltip.
    if (!description.elements.empty()) state.face = description.elements.front().element.bitmap_id;
    if (!description.mouse_areas.empty()) state.tooltip = description.mouse_areas.front().tooltip_id;
    for (const ElementInTree& element : description.elements) {
        if (const auto* string = std::get_if<StringFields>(&element.element.fields)) {
            state.fonts.push_back({string->font_face, string->text_colour});
        }
    }
    return state;
}

std::string differences(const SetUpState& a, const SetUpState& b)
{
    std::string told;
    auto tell = [&](const std::string& what) { told += (told.empty() ? "" : ", ") + what; };
    if (a.face != b.face) tell("face bitmap " + std::to_string(a.face) + " against " + std::to_string(b.face));
    if (a.tooltip != b.tooltip) tell("tooltip " + std::to_string(a.tooltip) + " against " + std::to_string(b.tooltip));
    // Strings are compared pairwise up to the shorter list; each difference adds one entry, the
    // entries joined by commas.
    for (std::size_t i = 0; i < a.fonts.size() && i < b.fonts.size(); ++i) {
        if (a.fonts[i].first != b.fonts[i].first) tell("font " + in_quotes(a.fonts[i].first) + " against " + in_quotes(b.fonts[i].first));
        if (a.fonts[i].second != b.fonts[i].second) {
            tell("colour " + hex(a.fonts[i].second) + " against " + hex(b.fonts[i].second) + " (0xBBGGRR)");
        }
    }
    return told;
}

// One pass over one panel: it gathers findings and hands them back from check.
class Checker {
public:
    // The panel's own findings are copied in first, so check returns them together with the new
    // ones.
    explicit Checker(const Panel& panel) : panel_(panel), findings_(panel.findings()) {}

    std::vector<Finding> check()
    {
        for (const ConfiguredWindow& window : panel_.windows()) {
            check_window(window);
            for (const PanelGauge& gauge : window.gauges) check_parameter_text(gauge);
        }
        // Runs after all windows, since it compares placements across windows.
        check_shared_state();
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) { return a.at.line < b.at.line; });
        return std::move(findings_);
    }

private:
    void error(SourcePlace at, std::string message) { findings_.push_back({at, Severity::error, std::move(message)}); }
    void warning(SourcePlace at, std::string message)
    {
        findings_.push_back({at, Severity::warning, std::move(message)});
    }

    // --- Windows and placements ------------------------------------------------------

    void check_window(const ConfiguredWindow& window)
    {
        const WindowSection& section = *window.section;
        if (section.ident) {
            for (const ConfiguredWindow& other : panel_.windows()) {
                // Only earlier windows are compared, so each pair with the same ident is reported
                // once, at the later window's ident.
                if (&other == &window) break;
                if (other.section->ident == section.ident) {
                    warning(section.ident_at, "[" + other.section->section + "] has ident " +
                                                  std::to_string(*section.ident) + " too: both open and close together");
                }
            }
        }
        // With no size there is no bound to test against, and overlaps are not checked either.
        if (!section.size) return;
        for (std::size_t i = 0; i < window.gauges.size(); ++i) {
            const PanelGauge& gauge = window.gauges[i];
            const frame::Box& box = gauge.box;
            // In a 600 x 300 window, a gauge at x 550 with width 60 ends at 610 and is reported.
            if (box.x < 0 || box.y < 0 || box.x + box.width > section.size->width ||
                box.y + box.height > section.size->height) {
                error(gauge.placement->position_at,
                      describe(gauge) + " reaches outside its window of " + std::to_string(section.size->width) + " x " +
                          std::to_string(section.size->height));
            }
            // Each gauge is tested against the earlier ones only, so each overlapping pair gives
            // one warning, at the later placement, which is drawn on top.
            for (std::size_t j = 0; j < i; ++j) {
                if (overlap(window.gauges[j].box, box)) {
                    warning(gauge.placement->position_at,
                            describe(gauge) + " overlaps " + describe(window.gauges[j]) + " of line " +
                                std::to_string(window.gauges[j].placement->at.line));
                }
            }
        }
    }

    // --- Parameter texts ---------------------------------------------------------------

    void check_parameter_text(const PanelGauge& gauge)
    {
        const Placement& placement = *gauge.placement;
        // Looked up by gauge name alone, whatever module holds the gauge.
        const GaugeParameters* parameters = parameters_of(placement.gauge);
        if (!parameters) {
            if (!placement.parameter_text.empty()) {
                warning(placement.text_at, placement.gauge + " reads no parameter text: " +
                                               in_quotes(placement.parameter_text) + " does nothing");
            }
            return;
        }
        // Chosen by the address of the gauge's key table, so each family of gauges gets its own
        // check.
        if (parameters->text == &panel::view_button_parameters) check_view_button(placement);
        if (parameters->text == &panel::plate_parameters) check_plate(gauge);
        if (parameters->text == &hour_meter_parameters) check_hour_meter(placement);
    }

    SourcePlace in_text(const Placement& placement, std::size_t at) const
    {
        // An offset into the text becomes a column after text_at on the same line.
        return {placement.text_at.line, placement.text_at.column + int(at)};
    }

    // Where the gauge finds the key: the first occurrence, or each in turn.
    static std::vector<std::size_t> occurrences(std::string_view text, const ParameterKey& key)
    {
        std::vector<std::size_t> found;
        // Each search restarts just past the key it found, so a key written twice gives two
        // positions, even for a key the gauge reads only once; check_view_button warns about the
        // extra ones.
        for (std::size_t from = 0; from <= text.size();) {
            const std::optional<std::size_t> at = panel::find_key(panel::after_characters(text, from), key.key);
            if (!at) break;
            // The position found is relative to the part after from, so from is added back.
            found.push_back(from + *at);
            from += *at + key.key.size();
        }
        return found;
    }

    // Lower-case letters that begin a word, before any comment character,
    // and that the gauge reads as no key.
    void check_unread_keys(const Placement& placement, std::string_view text, std::span<const ParameterKey> keys,
                           std::size_t from)
    {
        // Nothing from a comment character on is a key; find_first_of gives npos when there is
        // none, and min turns that into the text's size.
        const std::size_t end = std::min(text.find_first_of(panel::comment_characters), text.size());
        for (std::size_t at = from; at < end; ++at) {
            const unsigned char letter = static_cast<unsigned char>(text[at]);
            if ((at > from && text[at - 1] != ' ') || !std::islower(letter)) continue;
            // A key matches only when it is exactly this one letter.
            const bool read = std::any_of(keys.begin(), keys.end(),
                                          [&](const ParameterKey& key) { return key.key == text.substr(at, 1); });
            if (!read) {
                std::string letters;
                for (const ParameterKey& key : keys) letters += (letters.empty() ? "" : ", ") + std::string(key.key);
                warning(in_text(placement, at), placement.gauge + " reads the keys " + letters + ", not " +
                                                    std::string(1, char(letter)) + ": " + in_quotes(word(text.substr(at))) +
                                                    " is ignored");
            }
        }
    }

    void check_view_button(const Placement& placement)
    {
        const std::string_view text = placement.parameter_text;
        // From 0: in a view button's text, keys begin at the start.
        check_unread_keys(placement, text, panel::view_button_keys, 0);
        for (const ParameterKey& key : panel::view_button_keys) {
            const std::vector<std::size_t> found = occurrences(text, key);
            for (std::size_t i = 0; i < found.size(); ++i) {
                const std::size_t at = found[i];
                // The gauge reads a key even inside a word; the warning quotes the whole word from
                // the blank before it.
                if (at > 0 && text[at - 1] != ' ') {
                    warning(in_text(placement, at), "the " + std::string(key.key) + " inside " +
                                                        in_quotes(word(text.substr(text.rfind(' ', at) + 1))) +
                                                        " is read as the key " + std::string(key.key));
                }
                // For a key the gauge reads once, a repeat is only warned about, and its value is
                // not checked.
                if (i > 0 && !key.every_occurrence) {
                    warning(in_text(placement, at), "only the first " + std::string(key.key) + " counts");
                    continue;
                }
                check_view_button_value(placement, key, at);
            }
        }
    }

    void check_view_button_value(const Placement& placement, const ParameterKey& key, std::size_t at)
    {
        // The value runs from after the key to the end of the text; word cuts it at the first
        // blank for messages.
        const std::string_view value = std::string_view(placement.parameter_text).substr(at + key.key.size());
        const SourcePlace place = in_text(placement, at);
        // What the author typed for this key, e.g. "b1360".
        const std::string written = std::string(key.key) + std::string(word(value));
        if (key.key == button_key::face.key) {
            const std::int32_t face = panel::leading_number(value);
            if (!is_view_button_face(face)) {
                warning(place, written + ": " + std::to_string(face) + " is no button face (" +
                                   std::to_string(bitmap::instrument_zoom_face) + " to " +
                                   std::to_string(bitmap::nav_instruments_face) +
                                   " in steps of 10): neither the face nor the tooltip changes");
            }
        } else if (key.key == button_key::tooltip.key) {
            // A tooltip counts when the directory names it or the value gives a non-zero id.
            if (!panel::tooltip_named(value) && panel::tooltip_ident(value) == 0) {
                warning(place, written + " names no tooltip of the directory and no tooltip id (" +
                                   std::to_string(panel::first_tooltip_id) + " or more): the button shows none" +
                                   nearest_names_note(word(value), names_of(panel::tooltip_directory())));
            }
        } else if (key.key == button_key::steps.key) {
            const std::int32_t steps = panel::leading_number(value);
            // Bounded both ways: a negative step count such as p-1 may go down to
            // -most_view_steps.
            if (steps > most_view_steps || steps < -most_view_steps) {
                warning(place, written + ": one click steps the view at most " +
                                   std::to_string(most_view_steps) + " times");
            }
        } else {
            check_window_value(place, written, value);
        }
    }

    // o, c, t and a: a panel window that the directory names or a number,
    // and a window of this panel with that ident.
    void check_window_value(SourcePlace place, const std::string& written, std::string_view value)
    {
        // The ident is computed even for a name that the directory lacks, because the message
        // reports what the host gets.
        const std::int32_t ident = panel::panel_ident(value);
        const panel::DirectoryName* named = panel::panel_window_named(value);
        if (!named && !panel::number_at_start(value)) {
            const std::string blank_note = value.starts_with(' ') ? " (a blank after the key begins the value)" : "";
            // E.g. "t IFR_MAIN_PANEL": the value begins with the blank. When the ident is 0, the
            // message also names the directory's first entry.
            warning(place, written + " names no panel window of the directory" + blank_note + ": the host gets ident " +
                               std::to_string(ident) +
                               (ident == 0 ? " (" + std::string(panel::panel_window_directory().front().name) + ")"
                                           : std::string()) +
                               nearest_names_note(word(value), names_of(panel::panel_window_directory())));
            return;
        }
        if (ident < 0) {
            warning(place, written + ": a negative ident, which the button skips");
            return;
        }
        // The ident has to match a window of this panel; windows of other panels are not seen
        // here.
        const bool held = std::any_of(panel_.windows().begin(), panel_.windows().end(), [&](const ConfiguredWindow& w) {
            return w.section->ident == std::uint32_t(ident);
        });
        if (!held) {
            warning(place, written + ": no window of this panel has ident " + std::to_string(ident));
        }
    }

    void check_plate(const PanelGauge& gauge)
    {
        const Placement& placement = *gauge.placement;
        const std::string_view text = placement.parameter_text;
        // An empty text leaves the plate at its defaults, so there is nothing to check.
        if (text.empty()) return;
        if (!text.starts_with(plate_key::registration.key)) {
            warning(placement.text_at, "the registration comes first, after a " +
                                           std::string(plate_key::registration.key) + ": the plate shows " +
                                           std::string(panel::default_registration));
        }
        // Measured against the character count that the plate string has after set-up.
        check_plate_length(gauge, panel::plate_registration(text));
        const std::optional<panel::PlateSettings> settings = panel::plate_settings(text);
        if (!settings) return;
        // The check for unread keys starts at the colour part, so the registration's own letters
        // are never taken for keys; the font part, when given, is cut off too, so letters of a
        // font name like "Courier New" are not reported.
        const std::size_t keys_at = settings->colours.data() - text.data();
        check_unread_keys(placement, text.substr(0, settings->font ? settings->font->data() - text.data() : text.size()),
                          panel::plate_keys, keys_at);
        for (const ParameterKey* key : {&plate_key::red, &plate_key::green, &plate_key::blue}) {
            const std::optional<std::string_view> value = panel::key_value(settings->colours, key->key);
            if (!value) continue;
            // The value the plate takes for this component, with 0 as the fallback; whenever the
            // written number is missing or differs from it, the warning gives the value taken.
            const std::uint32_t taken = panel::plate_colour_component(settings->colours, *key, 0);
            const std::optional<std::int32_t> written = panel::number_at_start(*value);
            if (!written || std::uint32_t(*written) != taken) {
                // Points at the key letter, one key length before the value.
                warning(in_text(placement, value->data() - text.data() - key->key.size()),
                        std::string(key->key) + std::string(word(*value)) + ": " +
                            (written ? std::to_string(*written) + " is outside 0 to 255" : std::string("no number")) +
                            ", so the plate takes " + std::to_string(taken));
            }
        }
        if (settings->font) check_plate_font(gauge, *settings->font);
    }

    // The first string of the plate, as its set-up left it.
    static const StringFields* plate_string(const PanelGauge& gauge)
    {
        for (const ElementInTree& element : gauge.gauge->description().elements) {
            if (const auto* string = std::get_if<StringFields>(&element.element.fields)) return string;
        }
        return nullptr;
    }

    void check_plate_length(const PanelGauge& gauge, std::string_view registration)
    {
        const StringFields* string = plate_string(gauge);
        // Nothing is reported when the plate has no string or the registration fits.
        if (!string || registration.size() <= string->character_count) return;
        warning(gauge.placement->text_at,
                "the registration " + in_quotes(registration) + " has " + std::to_string(registration.size()) +
                    " characters; the plate shows " + std::to_string(string->character_count) + ": " +
                    in_quotes(registration.substr(0, string->character_count)));
    }

    void check_plate_font(const PanelGauge& gauge, std::string_view font)
    {
        const StringFields* string = plate_string(gauge);
        if (!string) return;
        const SourcePlace place = in_text(*gauge.placement, font.data() - gauge.placement->parameter_text.data());
        // The face that set-up stored; when it is shorter than the written name, the name was cut.
        if (string->font_face.size() < font.size()) {
            warning(place, "the font name has " + std::to_string(font.size()) + " characters; the plate keeps " +
                               std::to_string(string->font_face.size()) + ": " + in_quotes(string->font_face));
        }
        // Checked on the face that was kept, since that is what gets drawn.
        if (!known_face(string->font_face)) {
            warning(place, "this host knows no font " + in_quotes(string->font_face) + ": the plate falls back to " +
                               std::string(font_for(string->font_face, string->font_weight).family));
        }
    }

    void check_hour_meter(const Placement& placement)
    {
        const std::string& text = placement.parameter_text;
        // An empty text has no place of its own, so the placement's place is used.
        const SourcePlace at = text.empty() ? placement.at : placement.text_at;
        const std::string never_kept = ": the meter keeps no hour file, so its hours are never kept";
        // Every case but kept warns and returns; only a kept name goes on to the Windows path
        // check.
        switch (hour_file_name(text)) {
        case HourFileName::no_text:
            warning(at, "no parameter text names the hour file" + never_kept);
            return;
        case HourFileName::outside_gauges_folder:
            warning(at, in_quotes(text) + " would put the hour file outside the gauges folder" + never_kept);
            return;
        case HourFileName::too_long:
            warning(at, in_quotes(text) + " is " + std::to_string(text.size()) + " characters, too long for the hour "
                                                                             "file's path" + never_kept);
            return;
        case HourFileName::kept:
            break;
        }
        std::filesystem::path path;
        // The full name the meter would use: folder, text, extension.
        const std::string windows_path = std::string(hour_file_folder) + text + std::string(hour_file_extension);
        // Any non-zero result from sandbox_path is taken as a refused name.
        if (win32::sandbox_path(windows_path, path) != 0) {
            warning(at, "Windows refuses the file name " + in_quotes(windows_path) + never_kept);
        }
    }

    // --- Module-wide state ---------------------------------------------------------------

    // Set-up writes into descriptors that every placement of a gauge shares:
    // two placements whose set-ups leave them differently show only the
    // last one's, and two hour meters count one total.
    void check_shared_state()
    {
        // Keyed by the module's path and the gauge's name joined by "!", so the same gauge name in
        // two modules gives two entries; the value holds the first placement and its set-up state.
        std::map<std::string, std::pair<const PanelGauge*, SetUpState>> first_placed;
        for (const ConfiguredWindow& window : panel_.windows()) {
            for (const PanelGauge& gauge : window.gauges) {
                const SetUpState state = set_up_state(*gauge.gauge);
                const auto [first, inserted] =
                    first_placed.try_emplace(gauge.gauge->module().path() + "!" + gauge.gauge->name(), &gauge, state);
                // The first placement of this gauge has nothing to be compared with yet.
                if (inserted) continue;
                const Placement& earlier = *first->second.first->placement;
                // Each later placement is compared with the first one, not with the one just
                // before it.
                if (const std::string told = differences(first->second.second, state); !told.empty()) {
                    warning(gauge.placement->text_at,
                            gauge.placement->gauge + " is also placed at line " + std::to_string(earlier.at.line) +
                                " with other settings (" + told + "); every placement shares them, so both show "
                                "the last one's");
                } else if (parameters_of(gauge.placement->gauge) &&
                           parameters_of(gauge.placement->gauge)->text == &hour_meter_parameters &&
                           earlier.parameter_text != gauge.placement->parameter_text) {
                    // Reached when the settings match but an hour meter's texts differ: both
                    // placements still share one total.
                    warning(gauge.placement->text_at,
                            gauge.placement->gauge + " is also placed at line " + std::to_string(earlier.at.line) +
                                ": both show one total, which each placement's set-up replaces with its own file's");
                }
            }
        }
    }

    const Panel& panel_;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> check_panel(const Panel& panel)
{
    // A fresh Checker for each call, so findings never carry over from one check to the next.
    return Checker(panel).check();
}

}  // namespace host
