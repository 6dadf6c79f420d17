#pragma once

// A fault in a module built for this machine (a bad memory access, a
// division by zero, an invalid instruction) arrives as a signal: SIGSEGV,
// SIGBUS, SIGFPE or SIGILL. While a FaultGuard stands, such a signal lands
// back at the guard's sigsetjmp, and the host ends that piece of work with a
// ModuleFault, where this is safe: inside the module's own code during a
// call into it, or anywhere during a copy to or from the module's memory.
// A fault elsewhere (in the C library or the host while the module called
// it, which may hold a lock, or while the library loads) is not left: the
// process says so in one line on standard error and the signal ends it as
// it would have without the guard. A signal outside every guard goes on to
// whatever handled it before (the sanitizers' reports, or the default).

#include "host/model/module_space.h"

#include <csetjmp>
#include <span>
#include <string>

namespace host {

// A run of a module's memory, [start, end).
struct MemoryRange {
    Address start;
    Address end;
};

class FaultGuard {
public:
    enum class Leave { in_code, always, never };

    // `what` and `at` name the work for messages ("callback", its address);
    // `module` is the module file's path. With Leave::in_code only a fault
    // whose instruction lies in `code` is left.
    FaultGuard(Leave leave, const char* what, Address at, const std::string& module,
               std::span<const MemoryRange> code = {});
    ~FaultGuard();
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;

    // After a landing: what the fault was, for ModuleFault
    // ("read unmapped memory at 0x10 (instruction at 0x7f3a0000111c)").
    std::string fault() const;

    // The landing: `if (sigsetjmp(guard.landing, 0) != 0)`, the fault has
    // happened. The signals are never blocked, so no mask needs saving.
    sigjmp_buf landing;

private:
    friend struct FaultSignals;

    bool may_leave(Address instruction) const;

    Leave leave_;
    const char* what_;
    Address at_;
    const std::string& module_;
    std::span<const MemoryRange> code_;
    FaultGuard* outer_;

    // Filled by the signal handler.
    int signal_ = 0;
    int code_of_signal_ = 0;
    Address address_ = 0;
    Address instruction_ = 0;
    unsigned long long error_ = 0;  // the processor's page fault error code
};

}  // namespace host
