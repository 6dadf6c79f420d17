/*
 * Dispatches a module's calls through the panel services table by slot number, and records each
 * call for inspection. argument_count tells the backend how many 32-bit words each slot takes, and
 * call reads that many from the span to pick and run the handler. Window toggles and key events
 * change a map of panel window states, and key events may also set host variables through the
 * shared VariableStore. Element-list steps cache an element count per module and root until forget
 * drops that module's entries.
 */
#include "host/model/panel_services.h"

#include "frame/services.h"
#include "host/model/descriptors.h"

namespace host {
namespace {

using namespace frame;

// Every slot value from the step 1 constant to the step 7 constant, inclusive, counts as an
// element-list slot.
bool is_element_list_slot(std::uint32_t slot)
{
    return slot >= slot_element_list_step_1 && slot <= slot_element_list_step_7;
}

// Of those, steps 2 and 5 take a second word after the root; the rest take the root alone.
bool element_list_slot_has_argument(std::uint32_t slot)
{
    return slot == slot_element_list_step_2 || slot == slot_element_list_step_5;
}

}  // namespace

PanelServices::PanelServices(VariableStore& variables) : variables_(variables) {}

std::size_t PanelServices::argument_count(std::uint32_t slot)
{
    switch (slot) {
    case slot_toggle_panel_window:
    case slot_lookup_variable:
        return 1;
    case slot_trigger_key_event:
        return 2;
    default:
        // For example, step 5 takes 2 words, step 3 takes 1, and a slot not offered takes 0, so
        // its call carries no arguments.
        if (is_element_list_slot(slot)) return element_list_slot_has_argument(slot) ? 2 : 1;
        return 0;
    }
}

std::uint32_t PanelServices::call(ModuleSpace& caller, std::uint32_t slot, std::span<const Address> arguments)
{
    // Each argument is narrowed to a 32-bit word. The span must hold at least argument_count(slot)
    // entries.
    auto word = [&](std::size_t i) { return static_cast<std::uint32_t>(arguments[i]); };
    switch (slot) {
    case slot_toggle_panel_window:
        return toggle_panel_window(word(0));
    case slot_trigger_key_event:
        return trigger_key_event(word(0), word(1));
    case slot_lookup_variable:
        // A null variable address does nothing and still returns 0.
        if (arguments[0] != 0) lookup(caller, arguments[0]);
        return 0;
    default:
        if (is_element_list_slot(slot)) {
            return element_list_step(caller, slot, arguments[0],
                                     element_list_slot_has_argument(slot) ? word(1) : 0);
        }
        // A slot that is not offered is recorded as a fault and answers 0 instead of throwing.
        faults_.push_back(slot);
        return 0;
    }
}

std::uint32_t PanelServices::toggle_panel_window(std::uint32_t ident)
{
    window_toggles_.push_back(ident);
    // operator[] inserts false for an unseen ident, so the first toggle shows the window and
    // returns 1.
    bool& shown = panel_windows_[ident];
    shown = !shown;
    return shown ? 1 : 0;
}

std::uint32_t PanelServices::trigger_key_event(std::uint32_t event, std::uint32_t value)
{
    key_events_.push_back({event, value});
    // Each effect receives the event's value; the window effects use it as the window ident.
    for (const KeyEventEffect& effect : effects_of(event)) carry_out(effect, value);
    return 1;
}

void PanelServices::carry_out(const KeyEventEffect& effect, std::uint32_t value)
{
    switch (effect.change) {
    case Change::opens_window:
        panel_windows_[value] = true;
        break;
    case Change::closes_window:
        panel_windows_[value] = false;
        break;
    case Change::toggles_window:  // the key event itself tells the panel: not a toggle service call
        panel_windows_[value] = !panel_windows_[value];
        break;
    default:
        // Every other change goes to change_token, together with the shared variable store.
        change_token(effect, value, variables_);
    }
}

void PanelServices::lookup(ModuleSpace& caller, Address variable)
{
    // The token is read at the offset given by the caller's record layout, before fill writes the
    // record.
    looked_up_.insert(caller.read_u32(variable + caller.layout().variable.token));
    variables_.fill(caller, variable);
}

std::uint32_t PanelServices::element_list_step(ModuleSpace& caller, std::uint32_t slot, Address root,
                                               std::uint32_t argument)
{
    // Every step is recorded before the null check and the cache, including steps with a null
    // root.
    element_list_calls_.push_back({slot, root, argument});
    if (root == 0) return 0;
    // Keying by module as well as root keeps equal addresses in different modules apart. Every
    // step slot gets the same count for the same root.
    const std::pair<const ModuleSpace*, Address> key = {&caller, root};
    if (const auto known = tree_sizes_.find(key); known != tree_sizes_.end()) return known->second;
    // Only the first request for a root walks its tree. Later requests get the cached size, so a
    // change to the tree shows only after forget drops the entry.
    const auto size = static_cast<std::uint32_t>(element_tree(caller, root).size());
    tree_sizes_.emplace(key, size);
    return size;
}

void PanelServices::forget(const ModuleSpace& space)
{
    // Only the cached tree sizes go; window states and the call records stay.
    std::erase_if(tree_sizes_, [&](const auto& entry) { return entry.first.first == &space; });
}

bool PanelServices::panel_window_shown(std::uint32_t ident) const
{
    const auto found = panel_windows_.find(ident);
    // An ident that was never toggled or opened reads as hidden.
    return found != panel_windows_.end() && found->second;
}

}  // namespace host
