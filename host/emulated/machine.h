#pragma once

// The emulated 32-bit x86 processor that runs a Windows module, and the
// crossings between it and the host:
//
// - segments: a descriptor table with flat code and data segments and one
//   for the thread block, which FS reaches as on Windows; the thread block
//   (TEB) and process block (PEB) that the C runtime's start-up reads;
// - host functions: entry points in a stub region, the only code the
//   emulator hooks; a call of one runs the host function on the arguments
//   on the emulated stack and returns as its convention says;
// - calls into the module: stdcall calls with the arguments on a fresh
//   stack, each checked afterwards (stack pointer, callee-saved registers,
//   direction flag, x87 stack) and stopped after an instruction budget, with
//   every fault reported as a one-line ModuleFault.

#include "host/emulated/memory.h"
#include "win32/registry.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace host::emulated {

// Where the process keeps what it owns. The first 64 KiB stay unmapped, as
// on Windows, so that a null pointer faults.
namespace place {
constexpr Address descriptor_table = 0x00010000;  // the GDT
constexpr Address thread_block = 0x00011000;      // the TEB, which FS reaches
constexpr Address process_block = 0x00012000;     // the PEB
constexpr Address call_cells = 0x00013000;        // doubles passing between host and module
constexpr Address thread_storage = 0x00014000;    // the TLS block of each module slot
constexpr Address stub_code = 0x00020000;         // code of the stubs and of the runtime (not hooked)
constexpr std::uint32_t stub_code_size = 0x10000;
constexpr Address stub_entries = 0x00030000;  // one entry point per host function (hooked)
constexpr std::uint32_t stub_entries_size = 0x1000;
constexpr Address stack_limit = 0x00100000;
constexpr Address stack_base = 0x00200000;
constexpr Address program_image = 0x00400000;  // the host program's handle (nothing is mapped there)
constexpr Address heap_start = 0x01000000;
constexpr Address heap_end = 0x05000000;
}  // namespace place

// The one process and thread, as GetCurrentProcessId and GetCurrentThreadId
// would name them.
constexpr std::uint32_t process_id = 0x100;
constexpr std::uint32_t thread_id = 0x104;

// What a call into the module is, for messages: "callback 0x62001230".
struct Callee {
    const char* kind;
    Address at;
};

class Machine {
public:
    // Throws ModuleFault when the emulator cannot start.
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory& memory() { return memory_; }
    const Memory& memory() const { return memory_; }

    // The thread's TLS pointer array, which fs:[0x2C] points to: the block of
    // the module that has slot `index`.
    void set_thread_storage(std::uint32_t index, Address block);
    // The address of the thread's TlsGetValue slot `index`.
    static Address tls_value_slot(std::uint32_t index);

    // --- Host functions the module calls ---------------------------------

    // Runs on the arguments the caller pushed; a ModuleFault it throws ends
    // the module's call with that message.
    using Handler = std::function<win32::Result(const win32::Arguments&)>;

    // A new entry point that runs `handler` and returns as `convention`
    // says, popping `argument_words` words when stdcall. `name` names it in
    // messages ("KERNEL32.dll!Sleep"). Throws ModuleFault when no room is left.
    Address add_stub(std::string name, win32::Convention convention, std::size_t argument_words, Handler handler);
    // Code of the runtime's own (hand-assembled i386), placed among the stubs.
    Address add_code(std::span<const unsigned char> code);

    // --- Instructions the runtime runs itself -----------------------------

    // Every FPREM and FPREM1 in the code at `code` is run exactly, as the
    // processor does, instead of by the emulator's approximation.
    void run_remainders_exactly(Address code, std::uint32_t size);

    // --- Calls into the module -------------------------------------------

    // A stdcall call on a fresh stack; throws ModuleFault when it faults,
    // runs away or breaks the convention.
    std::uint32_t call(const Callee& callee, std::span<const std::uint32_t> arguments);
    // The same for a function that returns a double in x87 st(0).
    double call_for_double(const Callee& callee, std::span<const std::uint32_t> arguments);

    // Blocks of instructions a call may run; every block holds at least one.
    // A call of a host function counts as many blocks, for the work it does:
    // a loop around one (a start-up spinning on Sleep) ends as soon as one
    // of module code alone, not after millions of host calls.
    static constexpr std::uint64_t most_blocks = 10'000'000;
    static constexpr std::uint64_t blocks_per_host_call = 256;

private:
    struct Stub {
        std::string name;
        win32::Convention convention;
        std::size_t argument_words;
        Handler handler;
    };

    struct Registers {
        std::uint32_t esp, ebx, esi, edi, ebp, eflags, eax, eip;
        std::uint16_t fpsw;
    };

    void set_up_segments();
    void load_segments();
    Address tail(std::size_t popped_bytes);
    Registers run(const Callee& callee, std::span<const std::uint32_t> arguments, Address return_to, bool for_double);
    std::string stop_reason(int error, const Registers& after) const;
    void serve_stub(Address entry);
    void check_called_as_stdcall(const Stub& stub, std::uint32_t esp);

    // The emulator's callbacks (machine.cpp).
    friend struct Hooks;

    uc_struct* engine_ = nullptr;
    Memory memory_;
    std::vector<Stub> stubs_;
    std::vector<std::pair<std::size_t, Address>> tails_;  // popped bytes -> tail code
    Address next_code_ = place::stub_code;
    Address double_landing_ = 0;

    // The state of the call under way.
    bool running_ = false;
    bool reset_needed_ = false;
    bool engine_lost_ = false;  // the emulator aborted in a call: no call runs again
    std::uint64_t blocks_ = 0;
    std::string fault_;
    int memory_fault_type_ = 0;
    std::uint32_t memory_fault_address_ = 0;
    std::uint32_t fault_instruction_ = 0;
    int interrupt_ = -1;
};

}  // namespace host::emulated
