#pragma once

// The x87 partial remainder (FPREM and FPREM1) as the processor computes
// it: exact, on the 80-bit registers, one step at a time. The emulator's own
// goes through a double and loses the remainder once the quotient passes
// about 2^56, so the runtime runs these two instructions itself.

#include <cstdint>

namespace host::emulated::x87 {

// An 80-bit register: the significand with its explicit integer bit, and
// the sign with the 15-bit biased exponent.
struct Extended {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    bool operator==(const Extended&) const = default;
};

// The status word's bits that a remainder step sets.
namespace status {
constexpr std::uint16_t invalid = 0x0001;
constexpr std::uint16_t denormal = 0x0002;
constexpr std::uint16_t summary = 0x0080;  // an unmasked exception is pending
constexpr std::uint16_t c0 = 0x0100;
constexpr std::uint16_t c1 = 0x0200;
constexpr std::uint16_t c2 = 0x0400;  // the reduction is not complete yet
constexpr std::uint16_t c3 = 0x4000;
constexpr std::uint16_t busy = 0x8000;
constexpr std::uint16_t condition_codes = c0 | c1 | c2 | c3;
}  // namespace status

struct RemainderStep {
    Extended remainder;    // the new st(0)
    std::uint16_t status;  // condition codes and the exceptions raised
};

enum class Quotient { truncated, nearest };  // FPREM, FPREM1

// One step of st(0) rem st(1). The quotient's three lowest bits go to C0,
// C3 and C1; where the exponents lie 64 or more apart the step reduces
// st(0) only partly, by a multiple of st(1) times a power of two, and sets
// C2 (the code loops until C2 is clear).
RemainderStep remainder_step(Extended dividend, Extended divisor, Quotient quotient);

// The status word after a step: its condition codes replaced, its
// exceptions added to those raised before, and an exception that the
// control word leaves unmasked marked pending.
std::uint16_t status_after(std::uint16_t before, std::uint16_t control, std::uint16_t step);

}  // namespace host::emulated::x87
