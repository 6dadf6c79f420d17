// The x87 instructions that the modules' code uses, run on the emulated
// processor and on this machine's own, on edge values (NaNs, infinities,
// the largest and smallest numbers, denormals, -0, halves between two
// whole numbers) in each rounding mode: the registers, the memory operand,
// the condition codes and the flags must come out the same.
//
// One snippet per instruction serves both processors: it loads st(1) and
// st(0) from a block of registers, runs the instruction, and stores what
// the instruction leaves. Every address in it goes through ECX, whose
// encoding 32-bit and 64-bit code share; only the first instruction
// (where the block's address comes from) and the return differ.

#include "host/emulated/process.h"
#include "host/emulated/x87_remainder.h"
#include "host/model/module_space.h"
#include "tests/row_names.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <bit>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <vector>

#if !defined(__x86_64__)
#error "the x87 checks compare the emulator with this machine's x87 unit"
#endif

namespace {

using host::emulated::Address;
using host::emulated::Process;
using host::emulated::x87::Extended;

// The block a snippet reads and writes, at the same offsets on both processors.
struct Block {
    unsigned char st0[16];        // 0x00, in: loaded last
    unsigned char st1[16];        // 0x10, in
    std::uint16_t control;        // 0x20, in: the control word the instruction runs under
    std::uint16_t status;         // 0x22, out: right after the instruction
    std::uint32_t flags;          // 0x24, out: EFLAGS right after the instruction
    std::uint16_t saved_control;  // 0x28: the caller's control word, put back at the end
    unsigned char unused[6];
    unsigned char left[3][16];    // 0x30: the registers the instruction leaves, st(0) first
    unsigned char memory[16];     // 0x60: the memory operand, in and out
};
static_assert(offsetof(Block, memory) == 0x60 && sizeof(Block) == 0x70);

// EFLAGS that the comparisons set: OF, SF, ZF, AF, PF, CF.
constexpr std::uint32_t arithmetic_flags = 0x8D5;

// --- Snippets ----------------------------------------------------------------------------

using Bytes = std::vector<unsigned char>;

// fnstcw [ecx+0x28]; fninit; fldcw [ecx+0x20]; fld tword [ecx+0x10]; fld tword [ecx]; xor eax, eax
const Bytes head = {0xD9, 0x79, 0x28, 0xDB, 0xE3, 0xD9, 0x69, 0x20, 0xDB, 0x69, 0x10, 0xDB, 0x29, 0x31, 0xC0};
// fnstsw [ecx+0x22]; pushf; pop eax; mov [ecx+0x24], eax
const Bytes status_and_flags = {0xDD, 0x79, 0x22, 0x9C, 0x58, 0x89, 0x41, 0x24};
// fldcw [ecx+0x28]
const Bytes put_back_control = {0xD9, 0x69, 0x28};

Bytes snippet(const Bytes& first, const Bytes& instruction, int left, const Bytes& last)
{
    Bytes code = first;
    for (const Bytes& part : {head, instruction, status_and_flags}) code.insert(code.end(), part.begin(), part.end());
    for (int i = 0; i < left; ++i) {
        const Bytes store = {0xDB, 0x79, static_cast<unsigned char>(0x30 + 0x10 * i)};  // fstp tword [ecx+0x30+16i]
        code.insert(code.end(), store.begin(), store.end());
    }
    code.insert(code.end(), put_back_control.begin(), put_back_control.end());
    code.insert(code.end(), last.begin(), last.end());
    return code;
}

// mov ecx, [esp+4] ... ret 4: a stdcall routine of one argument.
Bytes emulated_snippet(const Bytes& instruction, int left)
{
    return snippet({0x8B, 0x4C, 0x24, 0x04}, instruction, left, {0xC2, 0x04, 0x00});
}

// mov rcx, rdi ... ret: a function of one argument on this machine.
Bytes native_snippet(const Bytes& instruction, int left)
{
    return snippet({0x48, 0x89, 0xF9}, instruction, left, {0xC3});
}

// This machine's processor runs a snippet from a page of its own.
class NativeCode {
public:
    explicit NativeCode(const Bytes& code) : size_(code.size())
    {
        page_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page_ == MAP_FAILED) throw std::runtime_error("no page for native code");
        std::memcpy(page_, code.data(), size_);
        ::mprotect(page_, size_, PROT_READ | PROT_EXEC);
    }
    ~NativeCode() { ::munmap(page_, size_); }
    NativeCode(const NativeCode&) = delete;
    NativeCode& operator=(const NativeCode&) = delete;

    void run(Block& block) const { reinterpret_cast<void (*)(Block*)>(page_)(&block); }

private:
    void* page_;
    std::size_t size_;
};

// --- Values ------------------------------------------------------------------------------

Extended number(long double value)
{
    Extended x;
    std::memcpy(&x.significand, &value, 8);
    std::memcpy(&x.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
    return x;
}

constexpr std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

constexpr long double ld_max = std::numeric_limits<long double>::max();
constexpr long double ld_inf = std::numeric_limits<long double>::infinity();

// Register values: each kind of number the x87 unit tells apart, with
// halves and values that lie just past what an integer store can hold.
const Extended register_values[] = {
    number(0.0L), number(-0.0L), number(1.0L), number(-2.5L), number(0.5L), number(1.5L), number(2.5L),
    number(-0.5L), number(3.0L), number(7.0L), number(1e300L), number(-1e19L), number(2147483647.5L),
    number(-2147483648.5L), number(9223372036854775807.0L), number(4294967295.0L), number(6.283185307179586L),
    number(ld_max), number(ld_inf), number(-ld_inf),
    number(std::numeric_limits<long double>::denorm_min()),
    number(std::numeric_limits<long double>::min()),
    number(std::numeric_limits<double>::denorm_min()),
    {0xC000000000000000ull, 0x7FFF},  // a quiet NaN
    {0xC000000000000000ull, 0xFFFF},  // the indefinite NaN
    {0xA000000000000000ull, 0x7FFF},  // a signaling NaN
    {0xC000000000001234ull, 0xFFFF},  // a quiet NaN with a payload
    {0x8000000000000001ull, 0x0000},  // a pseudo-denormal
    {0x4000000000000000ull, 0x3FFF},  // an unnormal
};

// Memory operands, read as a double, a float, a 32-bit or a 64-bit integer
// by the instructions that take one.
const std::uint64_t memory_values[] = {
    bits(0.0), bits(-0.0), bits(2.5), bits(-0.5), bits(1e300), bits(-1e-310), bits(5e-324),
    bits(std::numeric_limits<double>::infinity()), bits(std::numeric_limits<double>::quiet_NaN()),
    0x7FF0000000000001ull,  // a signaling NaN as a double
    0x000000007F800001ull,  // a signaling NaN as a float
    0x0000000000000001ull,  // the smallest denormal float, and 1 as an integer
    0x0000000080000000ull,  // -0 as a float, INT32_MIN as a 32-bit integer
    0x8000000000000000ull,  // INT64_MIN
    0x0020000000000001ull,  // 2^53 + 1
    0xFFFFFFFFFFFFFFFFull,  // -1, and a NaN as a double
};

// 64-bit precision in each rounding mode (nearest, down, up, toward zero),
// then 53-bit precision to nearest, the control word Windows starts threads with.
const std::uint16_t control_words[] = {0x37F, 0x77F, 0xB7F, 0xF7F, 0x27F};

// --- Instructions --------------------------------------------------------------------------

enum class Operands {
    registers,  // st(0) and st(1) from the register values
    memory,     // st(0) from the register values, the memory operand from the memory values
};

// Condition codes: after an arithmetic instruction or a store C1 tells
// whether the result was rounded up and C0, C2 and C3 mean nothing.
constexpr std::uint16_t none = 0, c1 = 0x0200, all_codes = 0x4700;

// --- The emulator's known departures --------------------------------------------------------
// Where the emulator's own x87 unit gives another result than the
// processor, for operands that the modules' code never meets:
// - encodings that no instruction makes, only a load of made-up 80-bit
//   bytes: pseudo-denormals (taken as denormals) and unnormals (taken as
//   numbers); the modules load 80-bit values only where they stored them;
// - a signaling NaN loaded from or stored to a float or double stays
//   signaling, where the processor quiets it; arithmetic quiets it as the
//   processor does. A host value never holds one: every NaN the host
//   makes is quiet.
// FPREM and FPREM1 are the runtime's own and have no departure.

bool made_up(const Extended& x)
{
    const int exponent = x.sign_exponent & 0x7FFF;
    const bool integer_bit = x.significand >> 63;
    return exponent == 0 ? integer_bit : !integer_bit;
}

bool signaling(const Extended& x)
{
    return (x.sign_exponent & 0x7FFF) == 0x7FFF && x.significand << 1 && !(x.significand >> 62 & 1);
}

using Departure = bool (*)(const Extended& st0, const Extended& st1, std::uint64_t memory);

bool no_departure(const Extended&, const Extended&, std::uint64_t)
{
    return false;
}

bool made_up_operand(const Extended& st0, const Extended& st1, std::uint64_t)
{
    return made_up(st0) || made_up(st1);
}

bool stores_signaling_nan(const Extended& st0, const Extended& st1, std::uint64_t memory)
{
    return made_up_operand(st0, st1, memory) || signaling(st0);
}

bool loads_signaling_double(const Extended& st0, const Extended& st1, std::uint64_t memory)
{
    const bool nan = (memory & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (memory << 12);
    return made_up_operand(st0, st1, memory) || (nan && !(memory >> 51 & 1));
}

bool loads_signaling_float(const Extended& st0, const Extended& st1, std::uint64_t memory)
{
    const auto single = static_cast<std::uint32_t>(memory);
    const bool nan = (single & 0x7F800000u) == 0x7F800000u && (single << 9);
    return made_up_operand(st0, st1, memory) || (nan && !(single >> 22 & 1));
}

// --- Instructions --------------------------------------------------------------------------

struct InstructionRow {
    const char* name;
    Bytes instruction;  // [ecx+0x60] is the memory operand
    int left;           // registers on the stack afterwards
    Operands operands;
    bool rounds;          // the control word's rounding and precision matter
    std::uint16_t codes;  // the condition codes that carry a result
    Departure departure;  // the operands it is not compared on
};

// Each instruction the modules' code holds, with every form of operand it
// takes there. The stack holds st(0) and st(1) before each.
const InstructionRow instruction_rows[] = {
    {"fld_double", {0xDD, 0x41, 0x60}, 3, Operands::memory, false, c1, loads_signaling_double},
    {"fld_float", {0xD9, 0x41, 0x60}, 3, Operands::memory, false, c1, loads_signaling_float},
    {"fild_32", {0xDB, 0x41, 0x60}, 3, Operands::memory, false, c1, made_up_operand},
    {"fild_64", {0xDF, 0x69, 0x60}, 3, Operands::memory, true, none, made_up_operand},
    {"fst_double", {0xDD, 0x51, 0x60}, 2, Operands::registers, true, none, stores_signaling_nan},
    {"fstp_double", {0xDD, 0x59, 0x60}, 1, Operands::registers, true, none, stores_signaling_nan},
    {"fstp_float", {0xD9, 0x59, 0x60}, 1, Operands::registers, true, none, stores_signaling_nan},
    {"fist_32", {0xDB, 0x51, 0x60}, 2, Operands::registers, true, none, made_up_operand},
    {"fistp_32", {0xDB, 0x59, 0x60}, 1, Operands::registers, true, none, made_up_operand},
    {"fistp_64", {0xDF, 0x79, 0x60}, 1, Operands::registers, true, none, made_up_operand},
    {"fadd", {0xD8, 0xC1}, 2, Operands::registers, true, none, made_up_operand},
    {"faddp", {0xDE, 0xC1}, 1, Operands::registers, true, none, made_up_operand},
    {"fadd_double", {0xDC, 0x41, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fadd_float", {0xD8, 0x41, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fsub_float", {0xD8, 0x61, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fsubr_float", {0xD8, 0x69, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fsubp", {0xDE, 0xE1}, 1, Operands::registers, true, none, made_up_operand},
    {"fsubrp", {0xDE, 0xE9}, 1, Operands::registers, true, none, made_up_operand},
    {"fmul", {0xD8, 0xC9}, 2, Operands::registers, true, none, made_up_operand},
    {"fmulp", {0xDE, 0xC9}, 1, Operands::registers, true, none, made_up_operand},
    {"fmul_double", {0xDC, 0x49, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fmul_float", {0xD8, 0x49, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fdiv", {0xD8, 0xF1}, 2, Operands::registers, true, none, made_up_operand},
    {"fdiv_double", {0xDC, 0x71, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fdivr_float", {0xD8, 0x79, 0x60}, 2, Operands::memory, true, none, made_up_operand},
    {"fchs", {0xD9, 0xE0}, 2, Operands::registers, false, c1, made_up_operand},
    {"fxch", {0xD9, 0xC9}, 2, Operands::registers, false, c1, made_up_operand},
    {"fxam", {0xD9, 0xE5}, 2, Operands::registers, false, all_codes, made_up_operand},
    {"fcomi", {0xDB, 0xF1}, 2, Operands::registers, false, c1, made_up_operand},
    {"fcomip", {0xDF, 0xF1}, 1, Operands::registers, false, c1, made_up_operand},
    {"fucomi", {0xDB, 0xE9}, 2, Operands::registers, false, c1, made_up_operand},
    {"fucomip", {0xDF, 0xE9}, 1, Operands::registers, false, c1, made_up_operand},
    {"fcmove", {0xDA, 0xC9}, 2, Operands::registers, false, none, made_up_operand},
    {"fcmovb", {0xDA, 0xC1}, 2, Operands::registers, false, none, made_up_operand},
    {"fprem", {0xD9, 0xF8}, 2, Operands::registers, false, all_codes, no_departure},
    {"fprem1", {0xD9, 0xF5}, 2, Operands::registers, false, all_codes, no_departure},
};

std::string hex(const unsigned char* bytes, std::size_t size)
{
    std::ostringstream out;
    for (std::size_t i = size; i-- > 0;) out << std::hex << std::setw(2) << std::setfill('0') << int(bytes[i]);
    return out.str();
}

// The stack's top, and the row's condition codes.
constexpr std::uint16_t stack_top = 0x3800;

// What differs between the two runs, as one line; empty when nothing does.
// The exception flags are not compared: the emulator keeps none of them
// (nor C1's report of a rounding up), and the modules run with every x87
// exception masked and never read them.
std::string difference(const Block& emulated, const Block& native, const InstructionRow& row)
{
    const int left = row.left;
    std::string found;
    auto compare = [&](const char* what, const unsigned char* a, const unsigned char* b, std::size_t size) {
        if (std::memcmp(a, b, size) != 0) found += std::string(" ") + what + " " + hex(a, size) + " (processor " + hex(b, size) + ")";
    };
    for (int i = 0; i < left; ++i) {
        compare(("st" + std::to_string(i)).c_str(), emulated.left[i], native.left[i], 10);
    }
    compare("memory", emulated.memory, native.memory, 8);
    const std::uint16_t compared = stack_top | row.codes;
    const std::uint16_t emulated_status = emulated.status & compared, native_status = native.status & compared;
    compare("status", reinterpret_cast<const unsigned char*>(&emulated_status),
            reinterpret_cast<const unsigned char*>(&native_status), 2);
    const std::uint32_t emulated_flags = emulated.flags & arithmetic_flags, native_flags = native.flags & arithmetic_flags;
    compare("flags", reinterpret_cast<const unsigned char*>(&emulated_flags),
            reinterpret_cast<const unsigned char*>(&native_flags), 4);
    return found;
}

class X87Instruction : public ::testing::TestWithParam<InstructionRow> {
protected:
    Process process;
};

TEST_P(X87Instruction, MatchesThisMachinesProcessor)
{
    const InstructionRow& row = GetParam();
    host::emulated::Machine& machine = process.machine();
    const Bytes emulated_code = emulated_snippet(row.instruction, row.left);
    const Address code = machine.add_code(emulated_code);
    machine.run_remainders_exactly(code, static_cast<std::uint32_t>(emulated_code.size()));
    const NativeCode native_code(native_snippet(row.instruction, row.left));
    const auto block_at = static_cast<Address>(process.allocate(sizeof(Block)));

    std::vector<Extended> second_operands;
    if (row.operands == Operands::registers) {
        second_operands.assign(std::begin(register_values), std::end(register_values));
    } else {
        for (const std::uint64_t memory : memory_values) second_operands.push_back({memory, 0});
    }
    const std::vector<std::uint16_t> controls =
        row.rounds ? std::vector<std::uint16_t>(std::begin(control_words), std::end(control_words))
                   : std::vector<std::uint16_t>{control_words[0]};

    std::size_t differences = 0;
    for (const std::uint16_t control : controls) {
        for (const Extended& first : register_values) {
            for (const Extended& second : second_operands) {
                Block block = {};
                block.control = control;
                std::memcpy(block.st0, &first.significand, 8);
                std::memcpy(block.st0 + 8, &first.sign_exponent, 2);
                const Extended st1 = row.operands == Operands::registers ? second : number(3.0L);
                const std::uint64_t memory = row.operands == Operands::memory ? second.significand : 0;
                if (row.departure(first, st1, memory)) continue;
                std::memcpy(block.st1, &st1.significand, 8);
                std::memcpy(block.st1 + 8, &st1.sign_exponent, 2);
                std::memcpy(block.memory, &memory, 8);

                Block emulated = block;
                process.write(block_at, &emulated, sizeof emulated);
                machine.call({"snippet", code}, std::vector<std::uint32_t>{block_at});
                process.read(block_at, &emulated, sizeof emulated);
                Block native = block;
                native_code.run(native);

                const std::string found = difference(emulated, native, row);
                if (found.empty()) continue;
                if (++differences <= 8) {
                    ADD_FAILURE() << row.name << " with control word " << std::hex << control << ", st0 "
                                  << hex(block.st0, 10) << ", st1 " << hex(block.st1, 10) << ", memory "
                                  << hex(block.memory, 8) << ":" << found;
                }
            }
        }
    }
    EXPECT_EQ(differences, 0u) << row.name;
}

INSTANTIATE_TEST_SUITE_P(ModuleInstructions, X87Instruction, ::testing::ValuesIn(instruction_rows), RowName{});

}  // namespace
