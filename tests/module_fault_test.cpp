// A fault inside a module's code ends that call with one line naming the
// module file, the gauge, the callee and the fault, on both builds, and the
// host goes on working; the module built for this machine faults for real,
// the host catching the signal. A fault inside the C library, which the
// native host cannot safely leave, ends it with one line on standard error.

#include "tests/fixture/fixture_tokens.h"
#include "tests/host_test.h"

#include <sys/wait.h>

#include <regex>

namespace {

using namespace faulting;

struct FaultCase {
    const char* name;
    Fault fault;
    bool by_click;      // else by a frame
    const char* shows;  // the line after "Faulting.so: gauge Faulting: ", as a pattern
};

class FaultingFixture : public HostTest {
protected:
    FaultingFixture() : HostTest(faulting::tokens) {}

    const host::Module& module = load("Faulting");
};

class ModuleFaults : public FaultingFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ModuleFaults, NameTheModuleGaugeAndCalleeAndLeaveTheHostWorking)
{
    const FaultCase& c = GetParam();
    host.variables().set(token_fault, c.fault);
    host::PlacedGauge& gauge = host.place(module, "Faulting");
    try {
        if (c.by_click) {
            host.mouse(gauge, 5, 5);
        } else {
            host.run_frame();
        }
        FAIL() << "no fault";
    } catch (const host::ModuleFault& fault) {
        const std::string pattern = R"(Faulting\.(so|gau): gauge Faulting: )" + std::string(c.shows);
        EXPECT_TRUE(std::regex_match(fault.what(), std::regex(pattern))) << fault.what();
    }

    host.remove(gauge);
    host.variables().set(token_fault, no_fault);
    host::PlacedGauge& again = host.place(module, "Faulting");
    host.run_frame();
    EXPECT_EQ(std::get<host::NeedleShows>(again.element(frame::ElementKind::needle)->shows).value, 0.0);
}


INSTANTIATE_ON_BOTH_BACKENDS(
    ModuleFaults,
    ::testing::Values(
        FaultCase{"ReadsUnmappedMemory", reads_unmapped_memory, false,
                  R"(callback 0x[0-9a-f]+ read unmapped memory at 0x10 \(instruction at 0x[0-9a-f]+\))"},
        FaultCase{"WritesReadOnlyMemory", writes_read_only_memory, false,
                  R"(callback 0x[0-9a-f]+ wrote to read-only memory at 0x[0-9a-f]+ \(instruction at 0x[0-9a-f]+\))"},
        FaultCase{"DividesByZero", divides_by_zero, false, R"(callback 0x[0-9a-f]+ divided by zero at 0x[0-9a-f]+)"},
        FaultCase{"ExecutesAnInvalidInstruction", executes_an_invalid_instruction, false,
                  R"(callback 0x[0-9a-f]+ executed an invalid instruction at 0x[0-9a-f]+)"},
        FaultCase{"InItsServiceCallback", faults_in_its_service_callback, false,
                  R"(service callback 0x[0-9a-f]+ read unmapped memory at 0x10 \(instruction at 0x[0-9a-f]+\))"},
        FaultCase{"InItsMouseFunction", no_fault, true,
                  R"(mouse function 0x[0-9a-f]+ read unmapped memory at 0x10 \(instruction at 0x[0-9a-f]+\))"}));

// The host's own copies to and from a module's memory, at an address the
// module does not have, fault in the same words on both builds.
using HostCopies = OnBoth<FaultingFixture>;
ON_BOTH_BACKENDS(HostCopies);

// The fault's line, or "no fault".
template <typename Work> std::string fault_of(Work work)
{
    try {
        work();
    } catch (const host::ModuleFault& fault) {
        return fault.what();
    }
    return "no fault";
}

TEST_P(HostCopies, OutsideTheModulesMemoryFaultInOneLine)
{
    host::ModuleSpace& space = module.space();
    EXPECT_EQ(fault_of([&] { space.read_u32(unmapped_address); }),
              "read of 4 bytes at 0x10 outside the module's memory");
    EXPECT_EQ(fault_of([&] { space.write_u32(unmapped_address, 1); }),
              "write of 4 bytes at 0x10 outside the module's memory");
}

// Where the C library faults it may hold a lock: the native host does not go
// on from there. The emulated C library checks every address it is given.
using CLibraryFault = OnBoth<FaultingFixture>;
ON_BOTH_BACKENDS(CLibraryFault);

TEST_P(CLibraryFault, EndsTheCallOrTheNativeHostInOneLine)
{
    host.variables().set(token_fault, hands_the_c_library_a_bad_text);
    host.place(module, "Faulting");
    if (backend() == Backend::emulated) {
        EXPECT_THROW(host.run_frame(), host::ModuleFault);
        return;
    }
    EXPECT_EXIT(host.run_frame(), [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; },
                R"(Faulting\.so: callback 0x[0-9a-f]+: SIGSEGV at 0x[0-9a-f]+ \(instruction at 0x[0-9a-f]+\), )"
                "where the host cannot safely go on\n");
}

}  // namespace
