#pragma once

// The host panel services as a module calls them. The host writes the
// address of its service table into ImportTable before any gauge code runs;
// every call reads that address afresh.

#include "frame/records.h"

#include <cstdint>

namespace frame {

enum ServiceSlot : std::uint32_t {
    slot_element_list_step_1 = 24,
    slot_element_list_step_2 = 25,
    slot_element_list_step_3 = 26,
    slot_element_list_step_4 = 27,
    slot_element_list_step_5 = 28,
    slot_element_list_step_6 = 29,
    slot_element_list_step_7 = 31,
    slot_toggle_panel_window = 35,
    slot_trigger_key_event = 36,
    slot_lookup_variable = 40,
};

// The forms of the slots above.
using ElementListService = std::uint32_t(GAUGE_CALL*)(ElementHeader* root);
using ElementListServiceWithArgument = std::uint32_t(GAUGE_CALL*)(ElementHeader* root,
                                                                  std::uint32_t argument);
using TogglePanelWindowService = std::uint32_t(GAUGE_CALL*)(std::uint32_t ident);
using TriggerKeyEventService = std::uint32_t(GAUGE_CALL*)(std::uint32_t event, std::uint32_t value);
using LookupVariableService = std::uint32_t(GAUGE_CALL*)(ModuleVariable* variable);

std::uint32_t toggle_panel_window(std::uint32_t ident);
std::uint32_t trigger_key_event(std::uint32_t event, std::uint32_t value);

// Fills the record's value field with the host's current value.
void lookup_variable(ModuleVariable& variable);

// A one-off lookup through a record built for this call alone.
double lookup_number(std::uint32_t token);
std::uint32_t lookup_integer(std::uint32_t token);

std::uint32_t element_list_service(ServiceSlot slot, ElementHeader* root);
std::uint32_t element_list_service(ServiceSlot slot, ElementHeader* root, std::uint32_t argument);

}  // namespace frame

GAUGE_EXPORT frame::ImportEntry ImportTable[2];
