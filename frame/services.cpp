#include "frame/services.h"

frame::ImportEntry ImportTable[2] = {
    {.id = frame::import_panel_services, .address = nullptr},
    {.id = 0, .address = nullptr},
};

namespace frame {
namespace {

template <typename Form> Form service(ServiceSlot slot)
{
    return reinterpret_cast<Form>(ImportTable[0].address[slot]);
}

}  // namespace

std::uint32_t toggle_panel_window(std::uint32_t ident)
{
    return service<TogglePanelWindowService>(slot_toggle_panel_window)(ident);
}

std::uint32_t trigger_key_event(std::uint32_t event, std::uint32_t value)
{
    return service<TriggerKeyEventService>(slot_trigger_key_event)(event, value);
}

void lookup_variable(ModuleVariable& variable)
{
    service<LookupVariableService>(slot_lookup_variable)(&variable);
}

double lookup_number(std::uint32_t token)
{
    ModuleVariable variable = {.token = token};
    lookup_variable(variable);
    return variable.value.number;
}

std::uint32_t lookup_integer(std::uint32_t token)
{
    ModuleVariable variable = {.token = token};
    lookup_variable(variable);
    return variable.value.integer;
}

std::uint32_t element_list_service(ServiceSlot slot, ElementHeader* root)
{
    return service<ElementListService>(slot)(root);
}

std::uint32_t element_list_service(ServiceSlot slot, ElementHeader* root, std::uint32_t argument)
{
    return service<ElementListServiceWithArgument>(slot)(root, argument);
}

}  // namespace frame
