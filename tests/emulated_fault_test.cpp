// What the host makes of a fault inside a real module's code, which only the
// emulated backend can catch: one line naming the module file, the gauge and
// the fault, and a host that goes on working once the gauge is removed.

#include "tests/host_test.h"

namespace {

struct FaultCase {
    const char* name;
    const char* module;
    const char* fault;  // the end of the line
};

class EmulatedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(EmulatedFault, NamesTheModuleAndGaugeAndLeavesTheHostWorking)
{
    const FaultCase& c = GetParam();
    host::Host host;
    host::PlacedGauge& broken = host.place(host.load(module_path(c.module, Backend::emulated)), "Broken");
    try {
        host.run_frame();
        FAIL() << "the frame ran";
    } catch (const host::ModuleFault& fault) {
        const std::string line = fault.what();
        EXPECT_TRUE(line.starts_with(std::string(c.module) + ".gau: gauge Broken: callback 0x")) << line;
        EXPECT_TRUE(line.ends_with(c.fault)) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }

    host.remove(broken);
    host::PlacedGauge& airspeed = host.place(host.load(module_path("Brimsett", Backend::emulated)), "Airspeed_Kts");
    host.variables().set(61, 90.0);
    host.run_frame();
    EXPECT_NEAR(std::get<host::NeedleShows>(airspeed.element(frame::ElementKind::needle)->shows).aim->x, 154, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    BrokenModules, EmulatedFault,
    ::testing::Values(
        FaultCase{"CdeclCallback", "BrokenCdecl",
                  "returned with 4 bytes of arguments left on the stack: it seems to be cdecl, not stdcall"},
        FaultCase{"UnimplementedImport", "BrokenImport", "call of unimplemented import KERNEL32.dll!GetTickCount"},
        FaultCase{"RunawayCallback", "BrokenRunaway", "ran more than 10000000 instructions"}),
    RowName{});

}  // namespace
