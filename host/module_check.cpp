#include "host/module_check.h"
#include "host/module_limits.h"

#include <set>

namespace host {
namespace {

using namespace frame;
using namespace limits;

constexpr std::uint32_t most_characters = 4096;

// True when a zero ends the text within its first `limit` characters.
bool ends_within(const char* text, std::size_t limit)
{
    for (std::size_t i = 0; i < limit; ++i) {
        if (text[i] == 0) return true;
    }
    return false;
}

std::string check_element(const ElementHeader& element, std::uint32_t version)
{
    if (element.kind > ElementKind::sprite) {
        return "element of unknown kind " + std::to_string(static_cast<std::uint32_t>(element.kind));
    }
    const bool version_800_only = element.kind == ElementKind::needle ||
                                  element.kind == ElementKind::moving_image ||
                                  element.kind == ElementKind::sprite;
    if (version_800_only && version != 800) return "needle, moving image or sprite in a version-700 gauge";
    if (element.failures) {
        std::size_t count = 0;
        while (element.failures[count].key != 0) {
            if (++count == most_failure_bindings) return "failure binding list without an end";
        }
    }
    switch (element.kind) {
    case ElementKind::needle: {
        const auto& needle = reinterpret_cast<const Needle&>(element);
        if (needle.table && (needle.table_entries < 2 || needle.table_entries > most_table_entries)) {
            return "needle table with " + std::to_string(needle.table_entries) + " entries";
        }
        break;
    }
    case ElementKind::string: {
        const auto& string = reinterpret_cast<const String700&>(element);
        if (string.character_count == 0 || string.character_count > most_characters) {
            return "string of " + std::to_string(string.character_count) + " characters";
        }
        if (!ends_within(string.font_face, sizeof string.font_face)) return "font face without an end";
        break;
    }
    case ElementKind::icon:
        if (reinterpret_cast<const Icon700&>(element).image_count == 0) return "icon without images";
        break;
    default:
        break;
    }
    return {};
}

std::string check_tree(const ElementHeader* element, std::uint32_t version,
                       std::set<const ElementHeader*>& seen)
{
    if (!seen.insert(element).second) return "element reached twice in the tree";
    if (seen.size() > most_elements) {
        return std::string("more than ").append(std::to_string(most_elements)).append(" elements");
    }
    if (std::string problem = check_element(*element, version); !problem.empty()) return problem;
    if (!element->following) return {};
    for (auto* const* next = element->following; *next; ++next) {
        if (std::string problem = check_tree(*next, version, seen); !problem.empty()) return problem;
    }
    return {};
}

std::string check_mouse_areas(const MouseArea* areas)
{
    if (!areas) return "no mouse area list";
    int open_parents = 0;
    for (std::size_t i = 0; i < most_mouse_areas; ++i) {
        const MouseArea& area = areas[i];
        switch (area.kind) {
        case AreaKind::end_of_list:
            if (open_parents != 0) return "mouse area list ends with a parent open";
            return {};
        case AreaKind::parent:
            ++open_parents;
            break;
        case AreaKind::end_of_parent:
            if (--open_parents < 0) return "mouse area list closes a parent it never opened";
            break;
        case AreaKind::child:
            if (open_parents == 0) return "mouse area child outside every parent";
            if (area.key_event != 0 && area.function) return "mouse area child with a key event and a function";
            break;
        case AreaKind::user:
            break;
        default:
            return "mouse area of unknown kind " + std::to_string(static_cast<std::uint32_t>(area.kind));
        }
    }
    return "mouse area list without an end";
}

}  // namespace

std::string check_gauge(const GaugeHeader& gauge)
{
    if (!gauge.name || !ends_within(gauge.name, 64)) return "gauge without a name";
    const std::string name = gauge.name;
    auto fail = [&](const std::string& problem) { return "gauge " + name + ": " + problem; };

    if (gauge.version != 700 && gauge.version != 800) {
        return fail("unknown header version " + std::to_string(gauge.version));
    }
    if (!gauge.root || !gauge.root[0]) return fail("no root element");
    std::set<const ElementHeader*> seen;
    if (std::string problem = check_tree(gauge.root[0], gauge.version, seen); !problem.empty()) {
        return fail(problem);
    }
    if (std::string problem = check_mouse_areas(gauge.mouse_areas); !problem.empty()) return fail(problem);
    return {};
}

}  // namespace host
