/*
 * Installs one process-wide handler for SIGSEGV, SIGBUS, SIGFPE and SIGILL the first time a guard
 * is made, and keeps on each thread a stack of FaultGuard objects linked through outer_. On a
 * fault the handler looks only at the innermost guard. If the guard may leave from the faulting
 * instruction, the handler stores the signal's details in it and jumps to its landing, and fault()
 * later turns those details into a sentence. Otherwise it prints one line when a guard stands,
 * then hands the signal to the action that was there before. Guards must end in the reverse order
 * of their construction, since each one restores the guard it found.
 */
#include "host/core/native_faults.h"

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>

namespace host {

namespace {

// The same order indexes previous_actions and is searched in pass_on.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// The processor's page fault error code: the access was a write, an
// instruction fetch.
constexpr unsigned long long write_access = 1u << 1;
// fault() tests the fetch bit before the write bit: an error code of 0x14 reads as a jump, and 0x6
// reads as a write.
constexpr unsigned long long fetch_access = 1u << 4;

constexpr std::size_t alternate_stack_size = 64 * 1024;

// Per thread, because the handler runs on the faulting thread and must see only that thread's
// guards.
thread_local FaultGuard* innermost = nullptr;
// Allocated at most once per thread by install, unless the thread already has an alternate stack.
thread_local std::unique_ptr<char[]> alternate_stack;

// Filled once by install and shared by all threads.
struct sigaction previous_actions[std::size(fault_signals)];

const char* signal_name(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "SIGILL";
    }
}

// One line for standard error, written with nothing but what a signal
// handler may call.
class Line {
public:
    // Text past 1024 bytes is dropped. No terminator is kept, because write uses the length.
    Line& operator<<(const char* text)
    {
        while (*text && length_ < sizeof text_) text_[length_++] = *text++;
        return *this;
    }

    // Writes hex with no leading zeros into "0x" plus up to 16 digits and a NUL. For 31, the loop
    // emits 'f' and then '1', which reverse to "0x1f".
    Line& operator<<(Address value)
    {
        char digits[19] = "0x";
        int count = 0;
        do {
            digits[2 + count++] = "0123456789abcdef"[value % 16];
            value /= 16;
        } while (value != 0 && count < 16);
        std::reverse(digits + 2, digits + 2 + count);
        digits[2 + count] = '\0';
        return *this << digits;
    }

    void write() const
    {
        // write(2) may be called from a signal handler. Its result is ignored because a handler
        // has nothing to do about a failure.
        const ssize_t written = ::write(STDERR_FILENO, text_, length_);
        static_cast<void>(written);
    }

private:
    char text_[1024];
    std::size_t length_ = 0;
};

// Hands the signal on as though the guard were not there.
void pass_on(int signal, siginfo_t* info, void* context)
{
    const std::size_t index = std::find(std::begin(fault_signals), std::end(fault_signals), signal) -
                              std::begin(fault_signals);
    const struct sigaction& previous = previous_actions[index];
    // The earlier handler runs on this stack with the same info and context, so a sanitizer still
    // reports the fault.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        // Back to the default: the faulting instruction runs again and the
        // signal ends the process.
        struct sigaction default_action = {};
        default_action.sa_handler = SIG_DFL;
        sigaction(signal, &default_action, nullptr);
    }
}

}  // namespace

struct FaultSignals {
    static void handle(int signal, siginfo_t* info, void* context)
    {
        FaultGuard* guard = innermost;
        const auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
        const Address instruction = static_cast<Address>(registers[REG_RIP]);
        // Leaving is allowed for Leave::always, or for Leave::in_code when the instruction lies in
        // one of the module's code ranges.
        if (guard && guard->may_leave(instruction)) {
            guard->signal_ = signal;
            guard->code_of_signal_ = info->si_code;
            guard->address_ = reinterpret_cast<std::uintptr_t>(info->si_addr);
            guard->instruction_ = instruction;
            // On x86-64 Linux, REG_ERR holds the page fault error code that the write and fetch
            // bits are tested against.
            guard->error_ = static_cast<unsigned long long>(registers[REG_ERR]);
            // Makes the guard's sigsetjmp return 1. The guard stays innermost until its destructor
            // runs.
            siglongjmp(guard->landing, 1);
        }
        if (guard) {
            Line line;
            line << program_invocation_short_name << ": " << guard->module_.c_str() << ": " << guard->what_;
            if (guard->at_ != 0) line << " " << guard->at_;
            line << ": " << signal_name(signal) << " at " << reinterpret_cast<std::uintptr_t>(info->si_addr)
                 << " (instruction at " << instruction << "), where the host cannot safely go on\n";
            line.write();
        }
        pass_on(signal, info, context);
    }

    static void install()
    {
        static std::once_flag installed;
        std::call_once(installed, [] {
            struct sigaction action = {};
            action.sa_sigaction = handle;
            // SA_ONSTACK lets a stack overflow still reach the handler. SA_NODEFER leaves the
            // signal unblocked inside it, so after the jump out a later fault is caught again with
            // no saved mask to restore.
            action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            for (std::size_t i = 0; i < std::size(fault_signals); ++i) {
                sigaction(fault_signals[i], &action, &previous_actions[i]);
            }
        });
        // A module that runs out of stack still reaches the handler; a
        // stack someone else gave this thread (a sanitizer's) stays.
        if (alternate_stack) return;
        stack_t current = {};
        // A stack that is already enabled (SS_DISABLE clear) is left in place.
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
        alternate_stack = std::make_unique<char[]>(alternate_stack_size);
        stack_t stack = {};
        stack.ss_sp = alternate_stack.get();
        stack.ss_size = alternate_stack_size;
        sigaltstack(&stack, nullptr);
    }
};

FaultGuard::FaultGuard(Leave leave, const char* what, Address at, const std::string& module,
                       std::span<const MemoryRange> code)
    : leave_(leave), what_(what), at_(at), module_(module), code_(code), outer_(innermost)
{
    FaultSignals::install();
    // Becomes the innermost guard; outer_ keeps the one it replaces.
    innermost = this;
}

FaultGuard::~FaultGuard()
{
    innermost = outer_;
}

bool FaultGuard::may_leave(Address instruction) const
{
    // Leave::never always gives false and Leave::always always gives true. in_code checks each
    // half-open range.
    if (leave_ != Leave::in_code) return leave_ == Leave::always;
    return std::any_of(code_.begin(), code_.end(),
                       [&](const MemoryRange& range) { return instruction >= range.start && instruction < range.end; });
}

std::string FaultGuard::fault() const
{
    const std::string instruction = " (instruction at " + hex_address(instruction_) + ")";
    // SEGV_ACCERR means the page is mapped but the access is not allowed; any other code is read
    // as unmapped.
    const bool inaccessible = code_of_signal_ == SEGV_ACCERR;
    switch (signal_) {
    case SIGSEGV:
        // SI_KERNEL marks a general protection fault, whose si_addr is not the address touched, so
        // only the instruction is named.
        if (code_of_signal_ == SI_KERNEL) return "caused a general protection fault at " + hex_address(instruction_);
        if (error_ & fetch_access) {
            return (inaccessible ? "jumped to memory that holds no code at " : "jumped to unmapped memory at ") +
                   hex_address(address_);
        }
        if (error_ & write_access) {
            return (inaccessible ? "wrote to read-only memory at " : "wrote to unmapped memory at ") +
                   hex_address(address_) + instruction;
        }
        return (inaccessible ? "read inaccessible memory at " : "read unmapped memory at ") + hex_address(address_) +
               instruction;
    case SIGBUS:
        return "caused a bus error at " + hex_address(address_) + instruction;
    case SIGFPE:
        return (code_of_signal_ == FPE_INTDIV ? "divided by zero at " : "raised an arithmetic exception at ") +
               hex_address(instruction_);
    default:
        return "executed an invalid instruction at " + hex_address(instruction_);
    }
}

}  // namespace host
