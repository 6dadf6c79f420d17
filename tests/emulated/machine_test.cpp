// The checks on every crossing between the host and module code, shown on
// hand-assembled i386 snippets: each breaks one rule, fails its call with
// one line, and leaves the machine fit for the next call.

#include "host/emulated/process.h"
#include "host/model/module_space.h"
#include "tests/row_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using host::emulated::Address;
using host::emulated::Callee;
using host::emulated::Machine;
using host::emulated::Process;

std::string at(Address address)
{
    return host::hex_address(address);
}

// The code with `function`'s address in the four bytes at `slot`.
std::vector<unsigned char> with_address(std::vector<unsigned char> code, std::size_t slot, Address function)
{
    std::memcpy(&code[slot], &function, 4);
    return code;
}

struct SnippetRow {
    const char* name;
    std::function<std::vector<unsigned char>(Process&)> code;
    std::vector<std::uint32_t> arguments;
    bool for_double;
    // What follows "routine 0x..." for the snippet at `code`; empty: no fault.
    std::function<std::string(Address code)> fault;
};

auto bytes(std::vector<unsigned char> code)
{
    return [code](Process&) { return code; };
}

auto calling(const char* dll, const char* function, std::vector<unsigned char> code, std::size_t slot)
{
    return [=](Process& process) { return with_address(code, slot, process.imports().bind(dll, function)); };
}

auto no_fault = [](Address) { return std::string(); };

const SnippetRow snippet_rows[] = {
    {"stdcall_return", bytes({0xB8, 0x2A, 0, 0, 0, 0xC2, 0x04, 0x00}), {7}, false, no_fault},  // mov eax, 42; ret 4
    {"double_return", bytes({0xD9, 0xE8, 0xC2, 0x04, 0x00}), {7}, true, no_fault},             // fld1; ret 4
    {"cdecl_return", bytes({0xC3}), {7, 8}, false, [](Address) {
         return " returned with 8 bytes of arguments left on the stack: it seems to be cdecl, not stdcall";
     }},
    {"pops_too_much", bytes({0xC2, 0x08, 0x00}), {7}, false,
     [](Address) { return " popped 4 bytes more than its 4 bytes of arguments: it seems to take 2 arguments"; }},
    {"clobbers_callee_saved", bytes({0x31, 0xED, 0x31, 0xFF, 0xC3}), {}, false,  // xor ebp, ebp; xor edi, edi; ret
     [](Address) { return " did not preserve EDI, EBP"; }},
    {"direction_flag_left_set", bytes({0xFD, 0xC3}), {}, false,  // std; ret
     [](Address) { return " returned with the direction flag set"; }},
    {"x87_value_left", bytes({0xD9, 0xE8, 0xC3}), {}, false,  // fld1; ret
     [](Address) { return " left 1 value on the x87 stack"; }},
    {"no_double", bytes({0xC2, 0x04, 0x00}), {7}, true, [](Address) { return " returned no double on the x87 stack"; }},
    {"two_doubles", bytes({0xD9, 0xE8, 0xD9, 0xEE, 0xC2, 0x04, 0x00}), {7}, true,  // fld1; fldz; ret 4
     [](Address) { return " left 1 more value on the x87 stack"; }},
    {"division_by_zero", bytes({0x31, 0xC9, 0xF7, 0xF1, 0xC3}), {}, false,  // xor ecx, ecx; div ecx
     [](Address code) { return " divided by zero at " + at(code + 2); }},
    {"invalid_instruction", bytes({0x0F, 0x0B}), {}, false,  // ud2
     [](Address code) { return " executed an invalid instruction at " + at(code); }},
    {"null_read", bytes({0xA1, 0, 0, 0, 0, 0xC3}), {}, false,  // mov eax, [0]
     [](Address code) { return " read unmapped memory at 0x0 (instruction at " + at(code) + ")"; }},
    // mov dword [0x30000], 0: the stub entries are read and execute only
    {"write_to_code", bytes({0xC7, 0x05, 0x00, 0x00, 0x03, 0x00, 0, 0, 0, 0, 0xC3}), {}, false,
     [](Address code) { return " wrote to read-only memory at 0x30000 (instruction at " + at(code) + ")"; }},
    {"jump_nowhere", bytes({0xB8, 0x00, 0x00, 0x00, 0x70, 0xFF, 0xE0}), {}, false,  // mov eax, 0x70000000; jmp eax
     [](Address) { return " jumped to unmapped memory at 0x70000000"; }},
    {"endless_loop", bytes({0xEB, 0xFE}), {}, false, [](Address) { return " ran more than 10000000 instructions"; }},
    // push 1000; mov eax, Sleep; call eax; jmp back: a start-up spinning on a lock
    {"endless_loop_of_host_calls",
     calling("KERNEL32.dll", "Sleep", {0x68, 0xE8, 0x03, 0, 0, 0xB8, 0, 0, 0, 0, 0xFF, 0xD0, 0xEB, 0xF2}, 6), {}, false,
     [](Address) { return " ran more than 10000000 instructions"; }},
    // push 5; mov eax, Sleep; call eax; add esp, 4; ret
    {"stdcall_function_called_as_cdecl",
     calling("KERNEL32.dll", "Sleep", {0x6A, 0x05, 0xB8, 0, 0, 0, 0, 0xFF, 0xD0, 0x83, 0xC4, 0x04, 0xC3}, 3), {}, false,
     [](Address) {
         return ": KERNEL32.dll!Sleep is stdcall but was called as cdecl: "
                "the caller removes its 4 bytes of arguments again";
     }},
    // mov eax, abort; call eax; ret
    {"host_function_fault", calling("msvcrt.dll", "abort", {0xB8, 0, 0, 0, 0, 0xFF, 0xD0, 0xC3}, 1), {}, false,
     [](Address) { return ": module called abort"; }},
    {"unimplemented_import", calling("KERNEL32.dll", "GetTickCount", {0xB8, 0, 0, 0, 0, 0xFF, 0xD0, 0xC3}, 1), {},
     false,
     [](Address) { return ": call of unimplemented import KERNEL32.dll!GetTickCount"; }},
};

class Crossing : public ::testing::TestWithParam<SnippetRow> {
protected:
    Process process;
};

TEST_P(Crossing, FaultsWithOneLineAndTheMachineStaysUsable)
{
    const SnippetRow& row = GetParam();
    const Address code = process.machine().add_code(row.code(process));
    const Callee routine = {"routine", code};
    const std::string expected = row.fault(code);
    try {
        if (row.for_double) {
            EXPECT_EQ(process.machine().call_for_double(routine, row.arguments), 1.0);
        } else {
            EXPECT_EQ(process.machine().call(routine, row.arguments), 42u);
        }
        EXPECT_EQ(expected, "") << "the call returned";
    } catch (const host::ModuleFault& fault) {
        EXPECT_EQ(fault.what(), "routine " + at(code) + expected);
    }

    // A well-behaved call afterwards: mov eax, 42; fld1; fstp st(0); ret
    const unsigned char clean[] = {0xB8, 0x2A, 0, 0, 0, 0xD9, 0xE8, 0xDD, 0xD8, 0xC3};
    EXPECT_EQ(process.machine().call({"routine", process.machine().add_code(clean)}, {}), 42u);
}

INSTANTIATE_TEST_SUITE_P(Snippets, Crossing, ::testing::ValuesIn(snippet_rows));

// The C runtime looks some functions up while it runs; what GetProcAddress
// hands out then can be called at once.
TEST(RunTimeLookUp, FindsAndCallsAFunctionNotImported)
{
    Process process;
    const Address name = process.lasting_text("___mb_cur_max_func");
    // push name; push msvcrt; mov eax, GetProcAddress; call eax; call eax; ret
    std::vector<unsigned char> code = {0x68, 0, 0, 0, 0, 0x68, 0, 0, 0, 0, 0xB8, 0, 0, 0, 0,
                                       0xFF, 0xD0, 0xFF, 0xD0, 0xC3};
    code = with_address(code, 1, name);
    code = with_address(code, 6, *host::emulated::Imports::dll_handle("msvcrt.dll"));
    code = with_address(code, 11, process.imports().bind("KERNEL32.dll", "GetProcAddress"));
    EXPECT_EQ(process.machine().call({"routine", process.machine().add_code(code)}, {}), 1u);
}

// msvcrt's _initterm and _initterm_e call back into module code: the
// start-up's constructor tables, null entries skipped, _initterm_e stopping
// at the first function that fails.
TEST(InitTerm, CallsEachFunctionOfTheTable)
{
    Process process;
    Machine& machine = process.machine();
    const Address counter = static_cast<Address>(process.allocate(4));
    // inc dword [counter]; xor eax, eax; ret
    const Address count = machine.add_code(with_address({0xFF, 0x05, 0, 0, 0, 0, 0x31, 0xC0, 0xC3}, 2, counter));
    const Address fail = machine.add_code(std::vector<unsigned char>{0xB8, 0x07, 0, 0, 0, 0xC3});  // mov eax, 7; ret

    const Address table = static_cast<Address>(process.allocate(16));
    for (const auto& [slot, function] : {std::pair{0, count}, {1, 0u}, {2, count}, {3, fail}}) {
        process.write_u32(table + 4 * slot, function);
    }
    // A stdcall routine around the cdecl call: push end; push begin; mov eax, function; call eax; add esp, 8; ret
    auto run = [&](const char* function, Address end) {
        std::vector<unsigned char> code = {0x68, 0, 0, 0, 0, 0x68, 0, 0, 0, 0, 0xB8, 0, 0, 0, 0,
                                           0xFF, 0xD0, 0x83, 0xC4, 0x08, 0xC3};
        code = with_address(with_address(with_address(code, 1, end), 6, table), 11,
                            process.imports().bind("msvcrt.dll", function));
        return machine.call({"routine", machine.add_code(code)}, {});
    };

    run("_initterm", table + 12);
    EXPECT_EQ(process.read_u32(counter), 2u);
    EXPECT_EQ(run("_initterm_e", table + 16), 7u);
    EXPECT_EQ(process.read_u32(counter), 4u);
    EXPECT_EQ(run("_initterm_e", table + 12), 0u);
}

}  // namespace
