#include "host/panel_services.h"

#include <array>
#include <set>
#include <utility>

namespace host {
namespace {

PanelServices* active_services = nullptr;

std::uint32_t GAUGE_CALL toggle_panel_window_entry(std::uint32_t ident)
{
    return PanelServices::active()->toggle_panel_window(ident);
}

std::uint32_t GAUGE_CALL trigger_key_event_entry(std::uint32_t event, std::uint32_t value)
{
    return PanelServices::active()->trigger_key_event(event, value);
}

std::uint32_t GAUGE_CALL lookup_variable_entry(frame::ModuleVariable* variable)
{
    if (variable) PanelServices::active()->lookup(*variable);
    return 0;
}

template <std::uint32_t Slot> std::uint32_t GAUGE_CALL element_list_entry(frame::ElementHeader* root)
{
    return PanelServices::active()->element_list_step(Slot, root, 0);
}

template <std::uint32_t Slot>
std::uint32_t GAUGE_CALL element_list_with_argument_entry(frame::ElementHeader* root,
                                                          std::uint32_t argument)
{
    return PanelServices::active()->element_list_step(Slot, root, argument);
}

// Slots this host does not offer take no arguments: a module has no business
// calling them, and the call is only recorded.
template <std::uint32_t Slot> void GAUGE_CALL unoffered_entry()
{
    PanelServices::active()->record_fault(Slot);
}

template <typename Form> frame::ServiceEntry entry(Form function)
{
    return reinterpret_cast<frame::ServiceEntry>(function);
}

template <std::size_t... Slot>
std::array<frame::ServiceEntry, sizeof...(Slot)> unoffered_table(std::index_sequence<Slot...>)
{
    return {entry(&unoffered_entry<Slot>)...};
}

std::array<frame::ServiceEntry, PanelServices::slot_count> make_table()
{
    using namespace frame;
    auto table = unoffered_table(std::make_index_sequence<PanelServices::slot_count>());
    table[24] = entry(&element_list_entry<24>);
    table[25] = entry(&element_list_with_argument_entry<25>);
    table[26] = entry(&element_list_entry<26>);
    table[27] = entry(&element_list_entry<27>);
    table[28] = entry(&element_list_with_argument_entry<28>);
    table[29] = entry(&element_list_entry<29>);
    table[30] = entry(&element_list_entry<30>);
    table[31] = entry(&element_list_entry<31>);
    table[slot_toggle_panel_window] = entry(&toggle_panel_window_entry);
    table[slot_trigger_key_event] = entry(&trigger_key_event_entry);
    table[slot_lookup_variable] = entry(&lookup_variable_entry);
    return table;
}

std::array<frame::ServiceEntry, PanelServices::slot_count> service_table = make_table();

void collect(const frame::ElementHeader* element, std::set<const frame::ElementHeader*>& seen)
{
    if (!element || !seen.insert(element).second) return;
    if (!element->following) return;
    for (auto* const* next = element->following; *next; ++next) collect(*next, seen);
}

}  // namespace

PanelServices::PanelServices(VariableStore& variables) : variables_(variables)
{
    active_services = this;
}

PanelServices::~PanelServices()
{
    if (active_services == this) active_services = nullptr;
}

PanelServices* PanelServices::active()
{
    return active_services;
}

frame::ServiceEntry* PanelServices::table()
{
    return service_table.data();
}

std::uint32_t PanelServices::toggle_panel_window(std::uint32_t ident)
{
    bool& shown = panel_windows_[ident];
    shown = !shown;
    return shown ? 1 : 0;
}

std::uint32_t PanelServices::trigger_key_event(std::uint32_t event, std::uint32_t value)
{
    key_events_.push_back({event, value});
    return 1;
}

std::uint32_t PanelServices::element_list_step(std::uint32_t slot, frame::ElementHeader* root,
                                               std::uint32_t argument)
{
    element_list_calls_.push_back({slot, root, argument});
    return count_elements(root);
}

bool PanelServices::panel_window_shown(std::uint32_t ident) const
{
    const auto found = panel_windows_.find(ident);
    return found != panel_windows_.end() && found->second;
}

std::uint32_t count_elements(const frame::ElementHeader* root)
{
    std::set<const frame::ElementHeader*> seen;
    collect(root, seen);
    return static_cast<std::uint32_t>(seen.size());
}

}  // namespace host
