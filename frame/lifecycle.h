#pragma once

// The seven lifecycle routines of a version-700 gauge header. Each one
// forwards to its element-list service the root element of the first gauge
// in the module's gauge table, found afresh at every call, so every header
// of the module may name the same seven routines.

#include "frame/services.h"

namespace frame {

template <const auto& linkage> struct ForwardingLifecycle {
    static ElementHeader* first_root()
    {
        const GaugeHeader* first = linkage.gauges[0];
        return first->root[0];
    }

    static std::uint32_t GAUGE_CALL step_1() { return element_list_service(slot_element_list_step_1, first_root()); }
    static std::uint32_t GAUGE_CALL step_2(std::uint32_t argument)
    {
        return element_list_service(slot_element_list_step_2, first_root(), argument);
    }
    static std::uint32_t GAUGE_CALL step_3() { return element_list_service(slot_element_list_step_3, first_root()); }
    static std::uint32_t GAUGE_CALL step_4() { return element_list_service(slot_element_list_step_4, first_root()); }
    static std::uint32_t GAUGE_CALL step_5(std::uint32_t argument)
    {
        return element_list_service(slot_element_list_step_5, first_root(), argument);
    }
    static std::uint32_t GAUGE_CALL step_6() { return element_list_service(slot_element_list_step_6, first_root()); }
    static std::uint32_t GAUGE_CALL step_7() { return element_list_service(slot_element_list_step_7, first_root()); }

    static constexpr Lifecycle routines = {
        .step_1 = step_1,
        .step_2 = step_2,
        .step_3 = step_3,
        .step_4 = step_4,
        .step_5 = step_5,
        .step_6 = step_6,
        .step_7 = step_7,
    };
};

}  // namespace frame
