#include "host/emulated/x87_remainder.h"

#include <bit>

namespace host::emulated::x87 {
namespace {

using Wide = unsigned __int128;

constexpr std::uint16_t sign_bit = 0x8000;
constexpr std::uint16_t exponent_bits = 0x7FFF;
constexpr int bias = 16383;
constexpr std::uint64_t integer_bit = 1ull << 63;
constexpr std::uint64_t quiet_bit = 1ull << 62;
// The exponent of a denormal's last bit: 2^(1 - 16383 - 63).
constexpr int lowest_unit = 1 - bias - 63;

// The "indefinite" NaN that an invalid operation gives.
constexpr Extended indefinite = {0xC000000000000000ull, 0xFFFF};

enum class Kind { zero, finite, infinity, nan, unsupported };

// A register's value: for a finite one, significand x 2^exponent with the
// significand's top bit set.
struct Operand {
    Kind kind;
    bool negative = false;
    bool denormal = false;
    bool signaling = false;
    std::uint64_t significand = 0;
    int exponent = 0;
};

Operand operand(Extended x)
{
    const int biased = x.sign_exponent & exponent_bits;
    const bool negative = x.sign_exponent & sign_bit;
    const bool integer = x.significand & integer_bit;
    if (biased == exponent_bits) {
        if (!integer) return {Kind::unsupported};  // pseudo-infinity and pseudo-NaN
        if ((x.significand << 1) == 0) return {Kind::infinity, negative};
        return {.kind = Kind::nan, .negative = negative, .signaling = !(x.significand & quiet_bit)};
    }
    if (biased == 0) {
        if (x.significand == 0) return {Kind::zero, negative};
        // A denormal, or a pseudo-denormal (integer bit set), has the exponent of 1.
        const int shift = std::countl_zero(x.significand);
        return {Kind::finite, negative, true, false, x.significand << shift, lowest_unit - shift};
    }
    if (!integer) return {Kind::unsupported};  // an unnormal
    return {Kind::finite, negative, false, false, x.significand, biased - bias - 63};
}

// The register that holds magnitude x 2^exponent exactly (a remainder
// always fits: it is no larger than the dividend, and a multiple of the
// smallest denormal).
Extended from_magnitude(bool negative, Wide magnitude, int exponent)
{
    const std::uint16_t sign = negative ? sign_bit : 0;
    if (magnitude == 0) return {0, sign};
    const int top = 127 - (magnitude >> 64 ? std::countl_zero(std::uint64_t(magnitude >> 64))
                                           : 64 + std::countl_zero(std::uint64_t(magnitude)));
    const int biased = exponent + top + bias;
    if (biased <= 0) {
        const int shift = lowest_unit - exponent;
        return {std::uint64_t(shift >= 0 ? magnitude >> shift : magnitude << -shift), sign};
    }
    const std::uint64_t significand = std::uint64_t(top >= 63 ? magnitude >> (top - 63) : magnitude << (63 - top));
    return {significand, static_cast<std::uint16_t>(sign | biased)};
}

Extended quieted(Extended x)
{
    x.significand |= quiet_bit;
    return x;
}

// Of two operands one of which is a NaN: a quiet NaN before a signaling
// one, of two alike the larger significand, of two equal ones the positive.
Extended nan_result(Extended dividend, const Operand& x, Extended divisor, const Operand& y)
{
    if (x.kind != Kind::nan) return quieted(divisor);
    if (y.kind != Kind::nan) return quieted(dividend);
    if (x.signaling != y.signaling) return quieted(x.signaling ? divisor : dividend);
    if (divisor.significand != dividend.significand) {
        return quieted(divisor.significand > dividend.significand ? divisor : dividend);
    }
    return quieted(y.negative ? dividend : divisor);
}

// The quotient's three lowest bits: Q2 in C0, Q1 in C3, Q0 in C1.
std::uint16_t quotient_codes(Wide quotient)
{
    return (quotient & 4 ? status::c0 : 0) | (quotient & 2 ? status::c3 : 0) | (quotient & 1 ? status::c1 : 0);
}

}  // namespace

RemainderStep remainder_step(Extended dividend, Extended divisor, Quotient quotient)
{
    const Operand x = operand(dividend), y = operand(divisor);
    if (x.kind == Kind::unsupported || y.kind == Kind::unsupported) return {indefinite, status::invalid};
    if (x.kind == Kind::nan || y.kind == Kind::nan) {
        return {nan_result(dividend, x, divisor, y), x.signaling || y.signaling ? status::invalid : std::uint16_t(0)};
    }
    if (x.kind == Kind::infinity || y.kind == Kind::zero) return {indefinite, status::invalid};
    const std::uint16_t denormal = x.denormal || y.denormal ? status::denormal : 0;
    if (x.kind == Kind::zero) return {dividend, denormal};

    // The dividend itself, in its normal form (a pseudo-denormal takes the exponent 1).
    const int difference = x.exponent - y.exponent;
    if (y.kind == Kind::infinity || difference < -1) {
        return {from_magnitude(x.negative, x.significand, x.exponent), denormal};  // the quotient is 0
    }
    if (difference >= 64) {
        // A partial step: it finds the quotient's leading 32 to 63 bits, so
        // that what remains lies a multiple of 32 binary places above the divisor.
        const int found = 32 + difference % 32;
        const Wide rest = (Wide(x.significand) << found) % y.significand;
        return {from_magnitude(x.negative, rest, y.exponent + difference - found), std::uint16_t(denormal | status::c2)};
    }
    // In units of half the divisor's last bit, so that FPREM1 can see a tie.
    const Wide scaled = Wide(x.significand) << (difference + 1);
    const Wide divisor_units = Wide(y.significand) << 1;
    Wide whole = scaled / divisor_units;
    Wide rest = scaled % divisor_units;
    bool negative = x.negative;
    if (quotient == Quotient::nearest && (2 * rest > divisor_units || (2 * rest == divisor_units && (whole & 1)))) {
        ++whole;
        rest = divisor_units - rest;
        negative = !negative;
    }
    return {from_magnitude(negative, rest, y.exponent - 1), std::uint16_t(denormal | quotient_codes(whole))};
}

std::uint16_t status_after(std::uint16_t before, std::uint16_t control, std::uint16_t step)
{
    constexpr std::uint16_t exceptions = 0x3F;
    std::uint16_t after = (before & ~status::condition_codes) | step;
    if (after & exceptions & ~control) after |= status::summary | status::busy;
    return after;
}

}  // namespace host::emulated::x87
