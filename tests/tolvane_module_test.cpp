// Tolvane's tables and the lifecycle routines its two headers share: each
// forwards the GPS readout's root element to its element-list service.

#include "tests/host_test.h"

#include <array>

namespace {

// header() dereferences gauge(name) with no check, so only gpsro and apupdn may be passed.
class TolvaneFixture : public HostTest {
protected:
    const host::GaugeDescription& header(const char* name) const { return *tolvane.gauge(name); }
    host::Address readout_root() const { return header("gpsro").root; }
    // This is the live record of forwarded calls. It grows with every routine call until cleared,
    // so each test reads sizes and indices counted from its own calls.
    const std::vector<host::ElementListCall>& calls() { return host.services().element_list_calls(); }

    // The module is loaded when the fixture is built, before any test body runs.
    const host::Module& tolvane = load("Tolvane");
};

using TolvaneModule = OnBoth<TolvaneFixture>;
ON_BOTH_BACKENDS(TolvaneModule);

TEST_P(TolvaneModule, LinkageListsTheReadoutThenTheButtonsWithANullEnd)
{
    const host::Linkage& linkage = tolvane.linkage();
    EXPECT_EQ(linkage.module_id, 0x13u);
    EXPECT_EQ(linkage.module_version, 0u);
    EXPECT_EQ(linkage.flags, 0u);
    EXPECT_EQ(linkage.priority, 0u);
    EXPECT_NE(linkage.init, 0u);
    EXPECT_NE(linkage.deinit, 0u);
    // init and deinit must be two different nonzero routine addresses.
    EXPECT_NE(linkage.init, linkage.deinit);

    // The list is read up to its null end.
    ASSERT_EQ(linkage.gauges.size(), 2u);
    EXPECT_EQ(tolvane.gauges()[0].name, "gpsro");
    EXPECT_EQ(tolvane.gauges()[1].name, "apupdn");
}

TEST_P(TolvaneModule, HeadersAreVersion700WithTheSameRoutinesAndTheirHostWords)
{
    struct Expected {
        const char* name;
        std::uint32_t width_mm;
        std::uint32_t eighth_word;
    };
    // gpsro's seven lifecycle routines are the reference that both headers must equal.
    const std::array<host::Address, 7>& first = header("gpsro").lifecycle;
    for (const Expected& gauge : {Expected{"gpsro", 497, 3}, Expected{"apupdn", 40, 2}}) {
        SCOPED_TRACE(gauge.name);
        const host::GaugeDescription& placed = host.place(tolvane, gauge.name).description();
        EXPECT_EQ(placed.version, 700u);
        EXPECT_EQ(placed.default_width_mm, gauge.width_mm);
        EXPECT_EQ(placed.service, 0u);
        EXPECT_EQ(placed.user_word, 0u);
        EXPECT_EQ(placed.lifecycle, first);
        ASSERT_EQ(placed.host_area.size(), 12u);
        for (std::size_t word = 0; word < placed.host_area.size(); ++word) {
            // Of the twelve host words, only the seventh (20) and the eighth (3 for gpsro, 2 for
            // apupdn) are nonzero. The failure message counts words from 1.
            const std::uint32_t expected = word == 6 ? 20 : word == 7 ? gauge.eighth_word : 0;
            EXPECT_EQ(placed.host_area[word], expected) << "word " << word + 1;
        }
    }
    // For apupdn this yields 20 then 2, the seventh and eighth words checked above.
    EXPECT_EQ(host.place(tolvane, "apupdn").host_area_words(), (std::array<std::uint32_t, 2>{20, 2}));
}

TEST_P(TolvaneModule, RoutineFourThroughTheButtonsForwardsTheReadoutRootToSlot27)
{
    // lifecycle[3] is the fourth routine. It is reached through apupdn's header, yet it forwards
    // gpsro's root.
    const std::uint32_t result = tolvane.call_routine(header("apupdn").lifecycle[3]);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], (host::ElementListCall{27, readout_root(), 0}));
    EXPECT_EQ(result, 12u);  // the service's own result: the readout's twelve elements
}

TEST_P(TolvaneModule, EveryRoutineForwardsToItsSlotThroughEitherHeader)
{
    // The first six routines forward to slots 24 to 29 and the seventh to 31, so no routine uses
    // slot 30. The second and fifth routines pass their argument (77, 78) through; the others pass
    // 0.
    const std::vector<host::ElementListCall> expected = {
        {24, readout_root(), 0}, {25, readout_root(), 77}, {26, readout_root(), 0}, {27, readout_root(), 0},
        {28, readout_root(), 78}, {29, readout_root(), 0}, {31, readout_root(), 0},
    };
    for (const char* name : {"gpsro", "apupdn"}) {
        SCOPED_TRACE(name);
        // Clearing per header compares each header's seven calls on their own.
        host.services().clear_element_list_calls();
        const std::array<host::Address, 7>& routines = header(name).lifecycle;
        for (std::uint32_t result :
             {tolvane.call_routine(routines[0]), tolvane.call_routine(routines[1], 77), tolvane.call_routine(routines[2]),
              tolvane.call_routine(routines[3]), tolvane.call_routine(routines[4], 78),
              tolvane.call_routine(routines[5]), tolvane.call_routine(routines[6])}) {
            EXPECT_EQ(result, 12u);
        }
        EXPECT_EQ(calls(), expected);
    }
    // None of the fourteen calls may raise a fault.
    EXPECT_TRUE(host.services().faults().empty());
}

TEST_P(TolvaneModule, RoutinesFindTheFirstGaugeAfreshAtEveryCall)
{
    // Only for this test: the gauge table's first entry names the buttons.
    host::ModuleSpace& space = tolvane.space();
    // This is the address of the gauge table's first entry inside the module's space.
    const host::Address first_entry = tolvane.linkage_address() + space.layout().linkage.gauges;
    // With the entry pointing at apupdn, the first call forwards apupdn's root, so the routine
    // reads the entry at call time.
    space.write_address(first_entry, header("apupdn").address);
    tolvane.call_routine(header("gpsro").lifecycle[0]);
    // Once restored, the next call forwards gpsro's root again.
    space.write_address(first_entry, header("gpsro").address);
    tolvane.call_routine(header("gpsro").lifecycle[0]);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].root, header("apupdn").root);
    EXPECT_EQ(calls()[1].root, readout_root());
}

TEST_P(TolvaneModule, HostCallsTheRoutinesAroundItsElementHandling)
{
    // Placement, one frame and removal together make each of the seven routines run once, in slot
    // order.
    host::PlacedGauge& buttons = host.place(tolvane, "apupdn");
    host.run_frame();
    host.remove(buttons);
    std::vector<std::uint32_t> slots;
    for (const host::ElementListCall& call : calls()) {
        slots.push_back(call.slot);
        EXPECT_EQ(call.root, readout_root());
    }
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{24, 25, 26, 27, 28, 29, 31}));
    // The fifth routine (slot 28) receives the host's frame count as its argument.
    EXPECT_EQ(calls()[4].argument, host.frames());
}

}  // namespace
