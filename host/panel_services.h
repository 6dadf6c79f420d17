#pragma once

// The host's side of the panel services table: the entry points a module
// calls through its ImportTable, and the record of what those calls did.
//
// One PanelServices is active at a time (the host runs one panel thread);
// the table's entry points act on it.

#include "frame/services.h"
#include "host/variable_store.h"

#include <cstdint>
#include <map>
#include <vector>

namespace host {

struct KeyEvent {
    std::uint32_t id;
    std::uint32_t value;
    bool operator==(const KeyEvent&) const = default;
};

struct ElementListCall {
    std::uint32_t slot;
    const frame::ElementHeader* root;
    std::uint32_t argument;  // 0 for the steps without one
    bool operator==(const ElementListCall&) const = default;
};

class PanelServices {
public:
    static constexpr std::size_t slot_count = 64;

    explicit PanelServices(VariableStore& variables);
    ~PanelServices();
    PanelServices(const PanelServices&) = delete;
    PanelServices& operator=(const PanelServices&) = delete;

    // The table whose address goes into a module's ImportTable.
    frame::ServiceEntry* table();

    std::uint32_t toggle_panel_window(std::uint32_t ident);
    std::uint32_t trigger_key_event(std::uint32_t event, std::uint32_t value);
    void lookup(frame::ModuleVariable& variable) const { variables_.fill(variable); }
    std::uint32_t element_list_step(std::uint32_t slot, frame::ElementHeader* root,
                                    std::uint32_t argument);
    void record_fault(std::uint32_t slot) { faults_.push_back(slot); }

    bool panel_window_shown(std::uint32_t ident) const;
    const std::vector<KeyEvent>& key_events() const { return key_events_; }
    const std::vector<ElementListCall>& element_list_calls() const { return element_list_calls_; }
    // Slots called that this host does not offer.
    const std::vector<std::uint32_t>& faults() const { return faults_; }
    void clear_key_events() { key_events_.clear(); }
    void clear_element_list_calls() { element_list_calls_.clear(); }

    static PanelServices* active();

private:
    VariableStore& variables_;
    std::map<std::uint32_t, bool> panel_windows_;
    std::vector<KeyEvent> key_events_;
    std::vector<ElementListCall> element_list_calls_;
    std::vector<std::uint32_t> faults_;
};

// Number of elements reachable from a root through following lists.
std::uint32_t count_elements(const frame::ElementHeader* root);

}  // namespace host
