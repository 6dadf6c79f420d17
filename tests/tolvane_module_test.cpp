// Tolvane's tables and the lifecycle routines its two headers share: each
// forwards the GPS readout's root element to its element-list service.

#include "tests/host_test.h"

namespace {

class TolvaneModule : public HostTest {
protected:
    frame::GaugeHeader& header(const char* name) const { return *tolvane.gauge(name); }
    frame::ElementHeader* readout_root() const { return header("gpsro").root[0]; }
    const std::vector<host::ElementListCall>& calls() { return host.services().element_list_calls(); }

    const host::Module& tolvane = load("Tolvane");
};

TEST_F(TolvaneModule, LinkageListsTheReadoutThenTheButtonsWithANullEnd)
{
    const frame::LinkageHead& linkage = tolvane.linkage();
    EXPECT_EQ(linkage.module_id, 0x13u);
    EXPECT_EQ(linkage.module_version, 0u);
    EXPECT_EQ(linkage.flags, 0u);
    EXPECT_EQ(linkage.priority, 0u);
    const frame::ModuleRoutine init = linkage.init, deinit = linkage.deinit;
    EXPECT_NE(init, nullptr);
    EXPECT_NE(deinit, nullptr);
    EXPECT_NE(init, deinit);

    ASSERT_EQ(tolvane.gauges().size(), 2u);
    EXPECT_STREQ(tolvane.gauges()[0]->name, "gpsro");
    EXPECT_STREQ(tolvane.gauges()[1]->name, "apupdn");
    const auto* gauges = reinterpret_cast<const frame::ModuleLinkage<2>&>(linkage).gauges;
    const frame::GaugeHeader* end = gauges[2];
    EXPECT_EQ(end, nullptr);
}

TEST_F(TolvaneModule, HeadersAreVersion700WithTheSameRoutinesAndTheirHostWords)
{
    struct Expected {
        const char* name;
        std::uint32_t width_mm;
        std::uint32_t eighth_word;
    };
    const frame::Lifecycle& first = header("gpsro").lifecycle;
    for (const Expected& gauge : {Expected{"gpsro", 497, 3}, Expected{"apupdn", 40, 2}}) {
        SCOPED_TRACE(gauge.name);
        const frame::GaugeHeader& placed = host.place(tolvane, gauge.name).header();
        EXPECT_EQ(placed.version, 700u);
        EXPECT_EQ(placed.default_width_mm, gauge.width_mm);
        const frame::GaugeServiceCallback service = placed.service;
        EXPECT_EQ(service, nullptr);
        EXPECT_EQ(placed.user_word, 0u);
        const frame::Lifecycle& routines = placed.lifecycle;
        EXPECT_TRUE(routines.step_1 == first.step_1 && routines.step_2 == first.step_2 &&
                    routines.step_3 == first.step_3 && routines.step_4 == first.step_4 &&
                    routines.step_5 == first.step_5 && routines.step_6 == first.step_6 &&
                    routines.step_7 == first.step_7);
        const auto& area = reinterpret_cast<const frame::Gauge<700>&>(placed).host_area;
        for (std::size_t word = 0; word < std::size(area); ++word) {
            const std::uint32_t expected = word == 6 ? 20 : word == 7 ? gauge.eighth_word : 0;
            EXPECT_EQ(area[word], expected) << "word " << word + 1;
        }
    }
    EXPECT_EQ(host.place(tolvane, "apupdn").host_area_words(), (std::array<std::uint32_t, 2>{20, 2}));
}

TEST_F(TolvaneModule, RoutineFourThroughTheButtonsForwardsTheReadoutRootToSlot27)
{
    const frame::LifecycleRoutine step_4 = header("apupdn").lifecycle.step_4;
    const std::uint32_t result = step_4();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], (host::ElementListCall{27, readout_root(), 0}));
    EXPECT_EQ(result, 12u);  // the service's own result: the readout's twelve elements
}

TEST_F(TolvaneModule, EveryRoutineForwardsToItsSlotThroughEitherHeader)
{
    const std::vector<host::ElementListCall> expected = {
        {24, readout_root(), 0}, {25, readout_root(), 77}, {26, readout_root(), 0}, {27, readout_root(), 0},
        {28, readout_root(), 78}, {29, readout_root(), 0}, {31, readout_root(), 0},
    };
    for (const char* name : {"gpsro", "apupdn"}) {
        SCOPED_TRACE(name);
        host.services().clear_element_list_calls();
        const frame::Lifecycle routines = header(name).lifecycle;
        for (std::uint32_t result : {routines.step_1(), routines.step_2(77), routines.step_3(), routines.step_4(),
                                     routines.step_5(78), routines.step_6(), routines.step_7()}) {
            EXPECT_EQ(result, 12u);
        }
        EXPECT_EQ(calls(), expected);
    }
    EXPECT_TRUE(host.services().faults().empty());
}

TEST_F(TolvaneModule, RoutinesFindTheFirstGaugeAfreshAtEveryCall)
{
    // Only for this test: the gauge table's first entry names the buttons.
    auto& gauges = const_cast<frame::ModuleLinkage<2>&>(
                       reinterpret_cast<const frame::ModuleLinkage<2>&>(tolvane.linkage()))
                       .gauges;
    frame::GaugeHeader* readout = gauges[0];
    gauges[0] = &header("apupdn");
    header("gpsro").lifecycle.step_1();
    gauges[0] = readout;
    header("gpsro").lifecycle.step_1();
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].root, header("apupdn").root[0]);
    EXPECT_EQ(calls()[1].root, readout_root());
}

TEST_F(TolvaneModule, HostCallsTheRoutinesAroundItsElementHandling)
{
    host::PlacedGauge& buttons = host.place(tolvane, "apupdn");
    host.run_frame();
    host.remove(buttons);
    std::vector<std::uint32_t> slots;
    for (const host::ElementListCall& call : calls()) {
        slots.push_back(call.slot);
        EXPECT_EQ(call.root, readout_root());
    }
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{24, 25, 26, 27, 28, 29, 31}));
    EXPECT_EQ(calls()[4].argument, host.frames());
}

}  // namespace
