#pragma once

// The host's side of the panel services table: what a module's calls
// through its ImportTable do, and the record of them.
//
// A backend makes the table's entry points (module_space.h); each entry
// hands its call here with its arguments, whichever backend the calling
// module runs on.

#include "host/model/key_events.h"
#include "host/model/module_space.h"
#include "host/model/variable_store.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct ElementListCall {
    std::uint32_t slot;
    Address root;
    std::uint32_t argument;  // 0 for the steps without one
    bool operator==(const ElementListCall&) const = default;
};

class PanelServices {
public:
    static constexpr std::size_t slot_count = 64;

    explicit PanelServices(VariableStore& variables);
    PanelServices(const PanelServices&) = delete;
    PanelServices& operator=(const PanelServices&) = delete;

    // The arguments that a slot's entry takes (and, being stdcall, pops),
    // each one 32-bit word in a 32-bit module. Slots this host does not
    // offer take none.
    static std::size_t argument_count(std::uint32_t slot);

    // Carries out a call of a slot's entry by the module in `caller`, with
    // argument_count(slot) arguments; returns the entry's 32-bit result.
    std::uint32_t call(ModuleSpace& caller, std::uint32_t slot, std::span<const Address> arguments);

    bool panel_window_shown(std::uint32_t ident) const;
    // The idents the toggle panel window service was called with, in order.
    const std::vector<std::uint32_t>& window_toggles() const { return window_toggles_; }
    const std::vector<KeyEvent>& key_events() const { return key_events_; }
    const std::vector<ElementListCall>& element_list_calls() const { return element_list_calls_; }
    // Slots called that this host does not offer.
    const std::vector<std::uint32_t>& faults() const { return faults_; }
    // Tokens the modules looked up.
    const std::set<std::uint32_t>& looked_up() const { return looked_up_; }
    void clear_key_events() { key_events_.clear(); }
    void clear_looked_up() { looked_up_.clear(); }
    void clear_element_list_calls() { element_list_calls_.clear(); }

    // Records a key event and carries it out (host/model/key_events.h). The host
    // sends the key events of mouse areas itself, as a module would.
    std::uint32_t trigger_key_event(std::uint32_t event, std::uint32_t value);

    // Drops what the services keep of a module's descriptors: after a
    // gauge's set-up, which may change them, and before the module unloads.
    void forget(const ModuleSpace& space);

private:
    std::uint32_t toggle_panel_window(std::uint32_t ident);
    void carry_out(const KeyEventEffect& effect, std::uint32_t value);
    void lookup(ModuleSpace& caller, Address variable);
    std::uint32_t element_list_step(ModuleSpace& caller, std::uint32_t slot, Address root, std::uint32_t argument);

    VariableStore& variables_;
    std::map<std::uint32_t, bool> panel_windows_;
    std::vector<std::uint32_t> window_toggles_;
    std::vector<KeyEvent> key_events_;
    std::vector<ElementListCall> element_list_calls_;
    std::vector<std::uint32_t> faults_;
    std::set<std::uint32_t> looked_up_;
    // The element count of each root an element-list service was asked
    // about, by module: the tree is walked once.
    std::map<std::pair<const ModuleSpace*, Address>, std::uint32_t> tree_sizes_;
};

}  // namespace host
