#include "host/emulated/machine.h"

#include "host/emulated/x87_remainder.h"
#include "host/model/module_space.h"

#include <unicorn/unicorn.h>

#include <signal.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <mutex>

namespace host::emulated {
namespace {

// --- Segments -----------------------------------------------------------------
// The emulated processor runs at privilege 0, so the stack's segment has
// privilege 0 too; FS holds the thread block's selector as on Windows.

constexpr std::uint16_t code_selector = 0x08;
constexpr std::uint16_t data_selector = 0x10;
constexpr std::uint16_t thread_selector = 0x3B;

struct SegmentRow {
    std::uint16_t selector;
    std::uint32_t base;
    std::uint32_t limit;
    std::uint8_t access;
    std::uint8_t flags;  // granularity and size nibble
};

constexpr SegmentRow segments[] = {
    {.selector = code_selector, .base = 0, .limit = 0xFFFFF, .access = 0x9A, .flags = 0xC},
    {.selector = data_selector, .base = 0, .limit = 0xFFFFF, .access = 0x92, .flags = 0xC},
    {.selector = thread_selector, .base = place::thread_block, .limit = 0xFFF, .access = 0xF2, .flags = 0x4},
};
constexpr std::size_t descriptor_count = 8;

constexpr std::uint64_t descriptor(const SegmentRow& row)
{
    return (row.limit & 0xFFFF) | std::uint64_t(row.base & 0xFFFFFF) << 16 | std::uint64_t(row.access) << 40 |
           std::uint64_t((row.limit >> 16) & 0xF) << 48 | std::uint64_t(row.flags) << 52 |
           std::uint64_t(row.base >> 24) << 56;
}

// --- Thread and process blocks ----------------------------------------------------

struct Field {
    std::uint32_t offset;
    std::uint32_t value;
};

constexpr Field thread_block_fields[] = {
    {0x00, 0xFFFFFFFF},             // no structured exception handler
    {0x04, place::stack_base},      // the stack's top
    {0x08, place::stack_limit},     // and its lowest address
    {0x18, place::thread_block},    // the block's own address
    {0x20, process_id},
    {0x24, thread_id},
    {0x2C, place::thread_storage},  // the TLS pointer array
    {0x30, place::process_block},
};

constexpr Field process_block_fields[] = {
    {0x08, place::program_image},  // the program's image base
    {0x18, place::heap_start},     // the process heap
};

constexpr std::uint32_t tls_value_slots = 0xE10;

// --- Cells and code ---------------------------------------------------------------

constexpr Address stub_returns_double = place::call_cells;  // byte: the stub's result is in the cell below
constexpr Address stub_double = place::call_cells + 8;
constexpr Address call_double = place::call_cells + 16;

// The process's own memory (the heap is the Process's).
struct RegionRow {
    Address base;
    std::uint32_t size;
    std::uint32_t protection;
};

constexpr RegionRow regions[] = {
    {place::descriptor_table, page_size, page_read_write},
    {place::thread_block, page_size, page_read_write},
    {place::process_block, page_size, page_read_write},
    {place::call_cells, page_size, page_read_write},
    {place::thread_storage, page_size, page_read_write},
    {place::stub_code, place::stub_code_size, page_execute_read},
    {place::stub_entries, place::stub_entries_size, page_execute_read},
    {place::stack_limit, place::stack_base - place::stack_limit, page_read_write},
};

// The entries: the first is where calls into the module return to.
constexpr Address stop = place::stub_entries;
constexpr std::uint32_t entry_size = 8;

// FPREM is D9 F8, FPREM1 D9 F5: the runtime runs them itself.
constexpr unsigned char remainder_escape = 0xD9;
constexpr unsigned char truncated_remainder = 0xF8;
constexpr unsigned char nearest_remainder = 0xF5;

constexpr std::uint32_t mxcsr_windows = 0x1F80;       // SSE exceptions masked, round to nearest
constexpr std::uint16_t x87_control_windows = 0x37F;  // as after fninit
constexpr std::uint32_t eflags_at_call = 0x202;       // interrupts on, direction clear
constexpr std::uint32_t direction_flag = 0x400;

// Kept in the callee-saved registers during a call, to see that it kept them.
constexpr struct {
    int id;
    const char* name;
    std::uint32_t value;
} kept_registers[] = {
    {UC_X86_REG_EBX, "EBX", 0xEB0000EB},
    {UC_X86_REG_ESI, "ESI", 0xE51000E5},
    {UC_X86_REG_EDI, "EDI", 0xED1000ED},
    {UC_X86_REG_EBP, "EBP", 0xEB9000EB},
};

// Room above a call's frame, as a real thread has some above its first frame.
constexpr std::uint32_t stack_headroom = 256;

void put_u32(unsigned char* at, std::uint32_t value)
{
    std::memcpy(at, &value, 4);
}

std::uint32_t get_u32(const unsigned char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

uc_engine* open_engine()
{
    uc_engine* engine = nullptr;
    if (uc_open(UC_ARCH_X86, UC_MODE_32, &engine) != UC_ERR_OK) throw ModuleFault("the x86 emulator does not start");
    return engine;
}

// The arguments of a host function, read from the emulated stack.
class StackArguments final : public win32::Arguments {
public:
    StackArguments(const Memory& memory, Address first) : memory_(memory), first_(first) {}

    std::uint32_t word(std::size_t index) const override
    {
        const unsigned char* bytes = index < 0x10000 ? memory_.bytes(first_ + 4 * Address(index), 4) : nullptr;
        if (!bytes) throw ModuleFault("argument " + std::to_string(index + 1) + " lies outside the stack");
        return get_u32(bytes);
    }

private:
    const Memory& memory_;
    Address first_;
};

// What a faulting call did, by the emulator's kind of bad access.
struct MemoryFaultRow {
    int type;
    const char* did;
    bool names_instruction;  // a bad fetch is at the instruction itself
};

constexpr MemoryFaultRow memory_faults[] = {
    {UC_MEM_READ_UNMAPPED, "read unmapped memory", true},
    {UC_MEM_WRITE_UNMAPPED, "wrote to unmapped memory", true},
    {UC_MEM_FETCH_UNMAPPED, "jumped to unmapped memory", false},
    {UC_MEM_READ_PROT, "read inaccessible memory", true},
    {UC_MEM_WRITE_PROT, "wrote to read-only memory", true},
    {UC_MEM_FETCH_PROT, "jumped to memory that holds no code", false},
};

// The processor's exceptions that module code can raise, by number.
struct CpuExceptionRow {
    int number;
    const char* did;
};

constexpr int invalid_opcode = 6;

constexpr CpuExceptionRow cpu_exceptions[] = {
    {0, "divided by zero"},
    {3, "hit a breakpoint"},
    {4, "overflowed (into)"},
    {invalid_opcode, "executed an invalid instruction"},
    {13, "caused a general protection fault"},
};

std::string memory_fault(int type, std::uint32_t address, std::uint32_t instruction)
{
    for (const MemoryFaultRow& row : memory_faults) {
        if (row.type != type) continue;
        return row.did + std::string(" at ") + hex_address(address) +
               (row.names_instruction ? " (instruction at " + hex_address(instruction) + ")" : "");
    }
    return "faulted on memory at " + hex_address(address) + " (instruction at " + hex_address(instruction) + ")";
}

std::string cpu_exception(int number, std::uint32_t instruction)
{
    for (const CpuExceptionRow& row : cpu_exceptions) {
        if (row.number == number) return row.did + std::string(" at ") + hex_address(instruction);
    }
    return "raised CPU exception " + std::to_string(number) + " at " + hex_address(instruction);
}

}  // namespace

// --- The emulator's callbacks -----------------------------------------------------
// They run inside the emulator's C code: nothing may be thrown through it, so
// a fault is kept and the emulation stopped.

struct Hooks {
    static void entry(uc_engine* engine, std::uint64_t address, std::uint32_t, void* user)
    {
        if (address == stop) {
            uc_emu_stop(engine);
            return;
        }
        static_cast<Machine*>(user)->serve_stub(static_cast<Address>(address));
    }

    static void block(uc_engine* engine, std::uint64_t, std::uint32_t, void* user)
    {
        if (++static_cast<Machine*>(user)->blocks_ > Machine::most_blocks) uc_emu_stop(engine);
    }

    static bool invalid_memory(uc_engine* engine, uc_mem_type type, std::uint64_t address, int, std::int64_t,
                               void* user)
    {
        auto& machine = *static_cast<Machine*>(user);
        machine.memory_fault_type_ = type;
        machine.memory_fault_address_ = static_cast<std::uint32_t>(address);
        uc_reg_read(engine, UC_X86_REG_EIP, &machine.fault_instruction_);
        return false;
    }

    // FPREM or FPREM1 (D9 F8, D9 F5), run in place of the emulator's own:
    // the registers as the processor leaves them, then on past the instruction.
    static void remainder(uc_engine* engine, std::uint64_t address, std::uint32_t size, void*)
    {
        std::array<unsigned char, 2> opcode;
        x87::Extended dividend, divisor;
        std::uint16_t status, control;
        uc_mem_read(engine, address, opcode.data(), opcode.size());
        uc_reg_read(engine, UC_X86_REG_ST0, &dividend);
        uc_reg_read(engine, UC_X86_REG_ST1, &divisor);
        uc_reg_read(engine, UC_X86_REG_FPSW, &status);
        uc_reg_read(engine, UC_X86_REG_FPCW, &control);
        const auto quotient = opcode[1] == nearest_remainder ? x87::Quotient::nearest : x87::Quotient::truncated;
        const x87::RemainderStep step = x87::remainder_step(dividend, divisor, quotient);
        status = x87::status_after(status, control, step.status);
        const std::uint32_t next = static_cast<std::uint32_t>(address + size);
        uc_reg_write(engine, UC_X86_REG_ST0, &step.remainder);
        uc_reg_write(engine, UC_X86_REG_FPSW, &status);
        uc_reg_write(engine, UC_X86_REG_EIP, &next);
    }

    static void interrupt(uc_engine* engine, std::uint32_t number, void* user)
    {
        auto& machine = *static_cast<Machine*>(user);
        machine.interrupt_ = static_cast<int>(number);
        uc_reg_read(engine, UC_X86_REG_EIP, &machine.fault_instruction_);
        uc_emu_stop(engine);
    }
};

namespace {

// --- The emulator's own aborts -----------------------------------------------------
// On a few invalid instructions (a far jump or call through a register, which
// a processor refuses with an invalid-opcode fault) the emulator's code
// generator gives up with abort() rather than an error. While a call runs,
// that abort lands back in Machine::run, which reports it as the module's
// fault; abort() allows a handler that does not return. The engine, left
// halfway through translating, never runs again.

thread_local sigjmp_buf* abort_landing = nullptr;
struct sigaction previous_abort_action;

void land_abort(int signal)
{
    if (abort_landing) siglongjmp(*abort_landing, 1);
    // Not the emulator's: whoever handled it before (a fuzzer's report, or the end).
    sigaction(SIGABRT, &previous_abort_action, nullptr);
    raise(signal);
}

void catch_emulator_aborts()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action = {};
        action.sa_handler = land_abort;
        action.sa_flags = SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGABRT, &action, &previous_abort_action);
    });
}

}  // namespace

Machine::Machine() : engine_(open_engine()), memory_(engine_)
{
    catch_emulator_aborts();
    try {
        for (const RegionRow& region : regions) {
            memory_.map(region.base, region.size, region.protection, Memory::Kind::private_memory);
        }
        set_up_segments();
        for (const Field& f : thread_block_fields) put_u32(memory_.bytes(place::thread_block + f.offset, 4), f.value);
        for (const Field& f : process_block_fields) put_u32(memory_.bytes(place::process_block + f.offset, 4), f.value);
        *memory_.bytes(stop, 1) = 0xF4;  // hlt: calls into the module stop before it

        // fstp qword [call_double]; jmp stop
        std::array<unsigned char, 11> landing = {0xDD, 0x1D, 0, 0, 0, 0, 0xE9};
        put_u32(&landing[2], call_double);
        double_landing_ = next_code_;
        put_u32(&landing[7], stop - (double_landing_ + 11));
        add_code(landing);

        uc_hook hook;
        uc_hook_add(engine_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(Hooks::entry), this, place::stub_entries,
                    place::stub_entries + place::stub_entries_size - 1);
        uc_hook_add(engine_, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(Hooks::block), this, 1, 0);
        uc_hook_add(engine_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(Hooks::invalid_memory), this, 1, 0);
        uc_hook_add(engine_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(Hooks::interrupt), this, 1, 0);
        // Calls end at the hooked `stop`. The emulator is given no end address
        // of its own, which it would otherwise look up after every call.
        uc_ctl_exits_enable(engine_);

        const std::uint32_t mxcsr = mxcsr_windows;
        const std::uint16_t control = x87_control_windows;
        uc_reg_write(engine_, UC_X86_REG_MXCSR, &mxcsr);
        uc_reg_write(engine_, UC_X86_REG_FPCW, &control);
    } catch (...) {
        uc_close(engine_);
        throw;
    }
}

Machine::~Machine()
{
    // The emulator lets go of the host memory before Memory unmaps it.
    uc_close(engine_);
}

void Machine::set_up_segments()
{
    unsigned char* table = memory_.bytes(place::descriptor_table, descriptor_count * 8);
    for (const SegmentRow& row : segments) {
        const std::uint64_t value = descriptor(row);
        std::memcpy(&table[(row.selector >> 3) * 8], &value, 8);
    }
    const uc_x86_mmr gdtr = {.base = place::descriptor_table, .limit = descriptor_count * 8 - 1};
    uc_reg_write(engine_, UC_X86_REG_GDTR, &gdtr);
    load_segments();
}

void Machine::load_segments()
{
    const std::uint32_t data = data_selector, thread = thread_selector;
    for (int id : {UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_GS}) {
        if (uc_reg_write(engine_, id, &data) != UC_ERR_OK) throw ModuleFault("the emulator refuses the data segment");
    }
    if (uc_reg_write(engine_, UC_X86_REG_FS, &thread) != UC_ERR_OK) {
        throw ModuleFault("the emulator refuses the thread block's segment");
    }
}

void Machine::set_thread_storage(std::uint32_t index, Address block)
{
    put_u32(memory_.bytes(place::thread_storage + 4 * index, 4), block);
}

Address Machine::tls_value_slot(std::uint32_t index)
{
    return place::thread_block + tls_value_slots + 4 * index;
}

// --- Host functions -----------------------------------------------------------------

Address Machine::add_code(std::span<const unsigned char> code)
{
    if (code.size() > place::stub_code + place::stub_code_size - next_code_) {
        throw ModuleFault("no room left for the runtime's code");
    }
    const Address at = next_code_;
    std::memcpy(memory_.bytes(at, code.size()), code.data(), code.size());
    uc_ctl_remove_cache(engine_, at, at + code.size());
    next_code_ += static_cast<Address>((code.size() + 15) / 16 * 16);
    return at;
}

// The code a stub returns through: a double result goes onto the x87 stack,
// then the return pops the arguments, if the convention says so.
//   cmp byte [stub_returns_double], 0 / je +6 / fld qword [stub_double] / ret N
Address Machine::tail(std::size_t popped_bytes)
{
    for (const auto& [popped, at] : tails_) {
        if (popped == popped_bytes) return at;
    }
    std::array<unsigned char, 18> code = {0x80, 0x3D, 0, 0, 0, 0, 0x00, 0x74, 0x06, 0xDD, 0x05, 0, 0, 0, 0, 0xC3};
    put_u32(&code[2], stub_returns_double);
    put_u32(&code[11], stub_double);
    if (popped_bytes != 0) {
        code[15] = 0xC2;
        code[16] = static_cast<unsigned char>(popped_bytes);
        code[17] = static_cast<unsigned char>(popped_bytes >> 8);
    }
    const Address at = add_code(code);
    tails_.emplace_back(popped_bytes, at);
    return at;
}

Address Machine::add_stub(std::string name, win32::Convention convention, std::size_t argument_words, Handler handler)
{
    const Address entry = stop + entry_size * static_cast<Address>(stubs_.size() + 1);
    if (entry + entry_size > place::stub_entries + place::stub_entries_size) {
        throw ModuleFault("no room left for host function " + name);
    }
    const std::size_t popped = convention == win32::Convention::stdcall ? 4 * argument_words : 0;
    const Address to = tail(popped);
    // jmp to: the hook runs the host function before the jump.
    unsigned char* code = memory_.bytes(entry, 5);
    code[0] = 0xE9;
    put_u32(code + 1, to - (entry + 5));
    uc_ctl_remove_cache(engine_, entry, entry + entry_size);
    stubs_.push_back({std::move(name), convention, argument_words, std::move(handler)});
    return entry;
}

// A module that calls a stdcall function as cdecl removes the arguments
// again right after the call: add esp, N.
void Machine::check_called_as_stdcall(const Stub& stub, std::uint32_t esp)
{
    const unsigned char* slot = memory_.bytes(esp, 4);
    const unsigned char* after = slot ? memory_.bytes(get_u32(slot), 6) : nullptr;
    if (!after || after[1] != 0xC4) return;
    const std::uint32_t bytes = 4 * static_cast<std::uint32_t>(stub.argument_words);
    const bool adds_them_back =
        (after[0] == 0x83 && after[2] == bytes) || (after[0] == 0x81 && get_u32(after + 2) == bytes);
    if (adds_them_back) {
        throw ModuleFault(stub.name + " is stdcall but was called as cdecl: the caller removes its " +
                          std::to_string(bytes) + " bytes of arguments again");
    }
}

void Machine::serve_stub(Address entry)
{
    const Address offset = entry - stop;
    if (offset % entry_size != 0 || offset / entry_size > stubs_.size()) return;
    const Stub& stub = stubs_[offset / entry_size - 1];
    blocks_ += blocks_per_host_call;
    try {
        std::uint32_t esp;
        uc_reg_read(engine_, UC_X86_REG_ESP, &esp);
        if (stub.convention == win32::Convention::stdcall && stub.argument_words > 0) {
            check_called_as_stdcall(stub, esp);
        }
        const win32::Result result = stub.handler(StackArguments(memory_, esp + 4));
        *memory_.bytes(stub_returns_double, 1) = result.is_double;
        if (result.is_double) std::memcpy(memory_.bytes(stub_double, 8), &result.number, 8);
        const std::uint32_t eax = static_cast<std::uint32_t>(result.integer);
        const std::uint32_t edx = static_cast<std::uint32_t>(result.integer >> 32);
        int ids[] = {UC_X86_REG_EAX, UC_X86_REG_EDX};
        const void* values[] = {&eax, &edx};
        uc_reg_write_batch(engine_, ids, const_cast<void* const*>(values), 2);
    } catch (const std::exception& e) {
        fault_ = e.what();
        uc_emu_stop(engine_);
    }
}

// --- Instructions the runtime runs itself ------------------------------------------

// A hook fires only where an instruction begins, so the two bytes found
// inside a longer instruction cost nothing.
void Machine::run_remainders_exactly(Address code, std::uint32_t size)
{
    const unsigned char* bytes = memory_.bytes(code, size);
    for (std::uint32_t i = 0; i + 1 < size; ++i) {
        if (bytes[i] != remainder_escape) continue;
        if (bytes[i + 1] != truncated_remainder && bytes[i + 1] != nearest_remainder) continue;
        uc_hook hook;
        uc_hook_add(engine_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(Hooks::remainder), this, code + i, code + i);
        uc_ctl_remove_cache(engine_, code + i, code + i + 2);
    }
}

// --- Calls into the module ---------------------------------------------------------

std::uint32_t Machine::call(const Callee& callee, std::span<const std::uint32_t> arguments)
{
    return run(callee, arguments, stop, false).eax;
}

double Machine::call_for_double(const Callee& callee, std::span<const std::uint32_t> arguments)
{
    run(callee, arguments, double_landing_, true);
    double result;
    std::memcpy(&result, memory_.bytes(call_double, 8), 8);
    return result;
}

Machine::Registers Machine::run(const Callee& callee, std::span<const std::uint32_t> arguments, Address return_to,
                                bool for_double)
{
    // Made only when a call fails: calls that succeed allocate nothing.
    auto who = [&] { return std::string(callee.kind) + " " + hex_address(callee.at); };
    if (running_) throw ModuleFault(who() + " was called while the module is running");
    if (engine_lost_) throw ModuleFault(who() + " not run: the emulator stopped on this module's code before");
    if (reset_needed_) {
        // A failed call may have left anything behind on the x87 stack and in the segment registers.
        const std::uint16_t status = 0, tags = 0xFFFF;
        uc_reg_write(engine_, UC_X86_REG_FPSW, &status);
        uc_reg_write(engine_, UC_X86_REG_FPTAG, &tags);
        load_segments();
        reset_needed_ = false;
    }

    // A fresh frame: the return address, then the arguments.
    const auto words = static_cast<std::uint32_t>(arguments.size());
    const Address argument_start = (place::stack_base - stack_headroom - 4 * words) & ~Address(15);
    const Address esp = argument_start - 4;
    unsigned char* frame = memory_.bytes(esp, 4 + 4 * words);
    put_u32(frame, return_to);
    if (words != 0) std::memcpy(frame + 4, arguments.data(), 4 * words);

    const std::uint32_t eflags = eflags_at_call, zero = 0;
    int ids[] = {UC_X86_REG_ESP, UC_X86_REG_EFLAGS, UC_X86_REG_EAX, UC_X86_REG_ECX, UC_X86_REG_EDX,
                 kept_registers[0].id, kept_registers[1].id, kept_registers[2].id, kept_registers[3].id};
    const void* values[] = {&esp, &eflags, &zero, &zero, &zero, &kept_registers[0].value, &kept_registers[1].value,
                            &kept_registers[2].value, &kept_registers[3].value};
    uc_reg_write_batch(engine_, ids, const_cast<void* const*>(values), std::size(ids));

    blocks_ = 0;
    fault_.clear();
    memory_fault_type_ = 0;
    interrupt_ = -1;
    running_ = true;
    sigjmp_buf landing;
    if (sigsetjmp(landing, 0) != 0) {
        abort_landing = nullptr;
        running_ = false;
        engine_lost_ = true;
        // The block it could not translate starts where the processor stands.
        std::uint32_t eip = 0;
        uc_reg_read(engine_, UC_X86_REG_EIP, &eip);
        throw ModuleFault(who() + " stopped the emulator: it cannot translate the code at " + hex_address(eip));
    }
    abort_landing = &landing;
    const uc_err error = uc_emu_start(engine_, callee.at, 0, 0, 0);  // no end address: see the constructor
    abort_landing = nullptr;
    running_ = false;

    Registers after = {};
    int read_ids[] = {UC_X86_REG_ESP, UC_X86_REG_EBX, UC_X86_REG_ESI, UC_X86_REG_EDI, UC_X86_REG_EBP,
                      UC_X86_REG_EFLAGS, UC_X86_REG_EAX, UC_X86_REG_EIP, UC_X86_REG_FPSW};
    void* read_values[] = {&after.esp, &after.ebx, &after.esi, &after.edi, &after.ebp,
                           &after.eflags, &after.eax, &after.eip, &after.fpsw};
    uc_reg_read_batch(engine_, read_ids, read_values, std::size(read_ids));

    auto fail = [&](const std::string& reason) {
        reset_needed_ = true;
        return ModuleFault(who() + reason);
    };
    if (!fault_.empty()) throw fail(": " + fault_);
    const std::string stopped = stop_reason(error, after);
    if (!stopped.empty()) throw fail(" " + stopped);

    const std::int64_t off = std::int64_t(after.esp) - (argument_start + 4 * words);
    if (off == -4 * std::int64_t(words) && words > 0) {
        throw fail(" returned with " + std::to_string(4 * words) +
                   " bytes of arguments left on the stack: it seems to be cdecl, not stdcall");
    }
    if (off > 0 && off % 4 == 0) {
        throw fail(" popped " + std::to_string(off) + " bytes more than its " + std::to_string(4 * words) +
                   " bytes of arguments: it seems to take " + std::to_string(words + off / 4) + " arguments");
    }
    if (off != 0) throw fail(" returned with the stack pointer " + std::to_string(off) + " bytes off");

    const std::uint32_t kept[] = {after.ebx, after.esi, after.edi, after.ebp};
    std::string changed;
    for (std::size_t i = 0; i < std::size(kept_registers); ++i) {
        if (kept[i] == kept_registers[i].value) continue;
        changed += (changed.empty() ? "" : ", ") + std::string(kept_registers[i].name);
    }
    if (!changed.empty()) throw fail(" did not preserve " + changed);
    if (after.eflags & direction_flag) throw fail(" returned with the direction flag set");

    // The landing of a double call has already popped st(0): both kinds end
    // with an empty x87 stack, whose top is then 0 again.
    const int top = (after.fpsw >> 11) & 7;
    if (for_double && top == 1) throw fail(" returned no double on the x87 stack");
    if (top != 0) {
        throw fail(" left " + std::to_string(8 - top) + (for_double ? " more" : "") + " value" +
                   (8 - top == 1 ? "" : "s") + " on the x87 stack");
    }
    return after;
}

std::string Machine::stop_reason(int error, const Registers& after) const
{
    if (blocks_ > most_blocks) return "ran more than " + std::to_string(most_blocks) + " instructions";
    if (memory_fault_type_ != 0) return memory_fault(memory_fault_type_, memory_fault_address_, fault_instruction_);
    if (interrupt_ >= 0) return cpu_exception(interrupt_, fault_instruction_);
    if (error == UC_ERR_INSN_INVALID) return cpu_exception(invalid_opcode, after.eip);
    if (error != UC_ERR_OK) {
        return std::string("stopped the emulator (") + uc_strerror(uc_err(error)) + ") at " + hex_address(after.eip);
    }
    if (after.eip != stop) return "stopped at " + hex_address(after.eip) + " without returning";
    return {};
}

}  // namespace host::emulated
