#include "host/emulated/format.h"

#include "host/emulated/codepages.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host::emulated {
namespace {

enum class Length { plain, half, wide, double_word };

struct Conversion {
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::plain;
    char type = 0;
};

std::string printed(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char small[128];
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    std::string text;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, length);
    } else if (length >= 0) {
        text.resize(length + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(length);
    }
    va_end(again);
    return text;
}

// The host's conversion for `c`, with its flags, width and precision and
// the host's length for `host_length`.
std::string host_spec(const Conversion& c, const char* host_length, char type)
{
    std::string spec = "%" + c.flags;
    if (c.width >= 0) spec += std::to_string(c.width);
    if (c.precision >= 0) spec += "." + std::to_string(c.precision);
    return spec + host_length + type;
}

bool has_flag(const Conversion& c, char flag)
{
    return c.flags.find(flag) != std::string::npos;
}

// Pads to the width: on the right with "-", with zeros after the sign with
// "0", else on the left.
std::string padded(std::string text, const Conversion& c)
{
    if (c.width < 0 || text.size() >= static_cast<std::size_t>(c.width)) return text;
    const std::size_t missing = c.width - text.size();
    if (has_flag(c, '-')) return text + std::string(missing, ' ');
    if (has_flag(c, '0')) {
        const std::size_t sign = !text.empty() && std::strchr("+- ", text[0]) ? 1 : 0;
        return text.insert(sign, missing, '0');
    }
    return std::string(missing, ' ') + text;
}

// msvcrt writes at least three exponent digits: 1.5e+003.
std::string three_digit_exponent(std::string text)
{
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string::npos || e + 2 >= text.size()) return text;
    const std::size_t digits = text.size() - (e + 2);
    if (digits < 3) text.insert(e + 2, 3 - digits, '0');
    return text;
}

// Infinities and NaNs as msvcrt prints them: 1.#INF00, -1.#IND00, 1.#QNAN0.
std::string special_number(double value, const Conversion& c)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool indefinite = bits == 0xFFF8000000000000ull;
    const bool quiet = bits & 0x0008000000000000ull;
    const std::string name = std::isinf(value) ? "#INF" : indefinite ? "#IND" : quiet ? "#QNAN" : "#SNAN";
    std::string sign = std::signbit(value) ? "-" : has_flag(c, '+') ? "+" : has_flag(c, ' ') ? " " : "";
    if (c.type == 'g' || c.type == 'G') return sign + "1." + name;
    const std::size_t precision = c.precision < 0 ? 6 : c.precision;
    std::string digits = name.substr(0, precision);
    digits.resize(precision, '0');
    std::string text = sign + "1" + (precision > 0 || has_flag(c, '#') ? "." : "") + digits;
    if (c.type == 'e') text += "e+000";
    if (c.type == 'E') text += "E+000";
    return text;
}

// Whether `kept` digits of |value| leave exactly a half of the last one
// behind, from every digit of it (a double has at most 767 significant ones).
bool halfway_by_digits(double value, long kept)
{
    const std::string exact = printed("%.800e", std::fabs(value));
    const std::size_t exponent_at = exact.find('e');
    const std::string digits = exact.substr(0, 1) + exact.substr(2, exponent_at - 2);
    if (kept >= static_cast<long>(digits.size())) return false;
    return digits[kept] == '5' && digits.find_first_not_of('0', kept + 1) == std::string::npos;
}

// The same without printing, for up to 19 kept digits of e and g, and for
// f: with |value| = odd x 2^e, it is halfway when its last printed digit is
// worth 10^s and 2 |value| / 10^s is an odd whole number, that is e = s - 1
// and, for s > 0, 5^s divides the odd part. That number is 2n + 1 for the
// printed digits n, so for e and g it also has to have `kept` digits.
bool halfway(double value, long kept_after_point, char type)
{
    int binary_exponent;
    const double fraction = std::frexp(std::fabs(value), &binary_exponent);
    constexpr int mantissa_bits = 53;
    std::uint64_t odd = static_cast<std::uint64_t>(std::ldexp(fraction, mantissa_bits));
    const int zeros = std::countr_zero(odd);
    odd >>= zeros;
    const long e = long(binary_exponent) - mantissa_bits + zeros;
    if (type == 'f') return e == -kept_after_point - 1;

    const long kept = type == 'g' || type == 'G' ? std::max(kept_after_point, 1L) : kept_after_point + 1;
    constexpr long most_kept = 19;
    if (kept > most_kept) return halfway_by_digits(value, kept);
    // 5^23 exceeds any odd part; 5^41 exceeds any 2n + 1 of 19 digits.
    const long s = e + 1;
    if (s >= 23 || -s >= 41) return false;
    unsigned __int128 twice = odd;
    for (long i = 0; i < s; ++i) {
        if (twice % 5 != 0) return false;
        twice /= 5;
    }
    for (long i = 0; i < -s; ++i) twice *= 5;
    unsigned __int128 least = 2;  // 2 x 10^(kept - 1)
    for (long i = 1; i < kept; ++i) least *= 10;
    return twice > least && twice < 10 * least;
}

// msvcrt rounds a number that lies exactly halfway between the two it can
// print away from zero ("%.2f" of 0.125 is "0.13"), where the host's C
// library rounds it to the even one ("0.12"). Such a number is handed on as
// the next double away from zero, which the host rounds that way, giving
// the same digits.
double ties_away_from_zero(double value, const Conversion& c)
{
    if (value == 0) return value;
    const long precision = c.precision < 0 ? 6 : c.precision;
    return halfway(value, precision, c.type) ? std::nextafter(value, std::copysign(INFINITY, value)) : value;
}

std::string floating(double value, const Conversion& c)
{
    Conversion unpadded = c;
    unpadded.width = -1;
    std::erase_if(unpadded.flags, [](char f) { return f == '-' || f == '0'; });
    if (!std::isfinite(value)) return padded(special_number(value, unpadded), c);
    const double rounded = ties_away_from_zero(value, c);
    return padded(three_digit_exponent(printed(host_spec(unpadded, "", c.type).c_str(), rounded)), c);
}

// How many characters of a text argument are read: a precision, if any.
std::size_t precision_limit(const Conversion& c)
{
    return c.precision < 0 ? std::string_view::npos : static_cast<std::size_t>(c.precision);
}

std::string narrowed(std::u16string_view text)
{
    return encode(CodePage::windows_1252, text, '?', false)->bytes;
}


}  // namespace

std::uint32_t ArgumentCursor::word()
{
    if (arguments_) return arguments_->word(next_++);
    const std::uint32_t value = process_->read_u32(static_cast<Address>(next_));
    next_ += 4;
    return value;
}

std::uint64_t ArgumentCursor::double_word()
{
    const std::uint64_t low = word();
    return low | std::uint64_t(word()) << 32;
}

double ArgumentCursor::number()
{
    return std::bit_cast<double>(double_word());
}

std::string format_text(Process& process, std::string_view format, ArgumentCursor& arguments)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        Conversion c;
        ++i;
        while (i < format.size() && std::strchr("-+ #0", format[i]) && format[i] != 0) c.flags += format[i++];
        if (i < format.size() && format[i] == '*') {
            const auto width = static_cast<std::int32_t>(arguments.word());
            if (width < 0) c.flags += '-';
            c.width = width < 0 ? -width : width;
            ++i;
        } else {
            for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
                c.width = std::max(c.width, 0) * 10 + (format[i] - '0');
            }
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            c.precision = 0;
            if (i < format.size() && format[i] == '*') {
                const auto precision = static_cast<std::int32_t>(arguments.word());
                c.precision = precision < 0 ? -1 : precision;
                ++i;
            } else {
                for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
                    c.precision = c.precision * 10 + (format[i] - '0');
                }
            }
        }
        const std::string_view rest = format.substr(i);
        if (rest.starts_with("I64") || rest.starts_with("ll")) {
            c.length = Length::double_word;
            i += rest[0] == 'I' ? 3 : 2;
        } else if (rest.starts_with("I32")) {
            i += 3;
        } else if (!rest.empty() && (rest[0] == 'l' || rest[0] == 'w')) {
            c.length = Length::wide;  // a long is 32 bits; with c and s it means wide
            ++i;
        } else if (!rest.empty() && rest[0] == 'h') {
            c.length = Length::half;
            ++i;
        } else if (!rest.empty() && (rest[0] == 'L' || rest[0] == 'I')) {
            ++i;  // long double is a double; a size_t is 32 bits
        }
        if (i >= format.size()) break;
        c.type = format[i];

        switch (c.type) {
        case 'd':
        case 'i': {
            long long value = c.length == Length::double_word ? static_cast<long long>(arguments.double_word())
                              : c.length == Length::half       ? static_cast<short>(arguments.word())
                                                               : static_cast<std::int32_t>(arguments.word());
            out += printed(host_spec(c, "ll", c.type).c_str(), value);
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long value = c.length == Length::double_word ? arguments.double_word()
                                       : c.length == Length::half       ? static_cast<unsigned short>(arguments.word())
                                                                        : arguments.word();
            out += printed(host_spec(c, "ll", c.type).c_str(), value);
            break;
        }
        case 'c':
        case 'C': {
            const std::uint32_t value = arguments.word();
            const bool wide = c.type == 'C' || c.length == Length::wide;
            const char character = wide ? narrowed(std::u16string(1, static_cast<char16_t>(value)))[0]
                                        : static_cast<char>(value);
            out += printed(host_spec(c, "", 'c').c_str(), character);
            break;
        }
        case 's':
        case 'S': {
            const Address text = arguments.word();
            const bool wide = c.type == 'S' || c.length == Length::wide;
            const std::string value = text == 0 ? "(null)"
                                      : wide    ? narrowed(process.wide_text(text))
                                                : std::string(process.text(text, precision_limit(c)));
            out += printed(host_spec(c, "", 's').c_str(), value.c_str());
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            out += floating(arguments.number(), c);
            break;
        case 'p':
            out += padded(printed("%08X", arguments.word()), c);
            break;
        case 'n': {
            const Address count = arguments.word();
            if (c.length == Length::half) {
                const auto value = static_cast<std::uint16_t>(out.size());
                std::memcpy(process.write_bytes(count, 2), &value, 2);
            } else {
                process.write_u32(count, static_cast<std::uint32_t>(out.size()));
            }
            break;
        }
        default:  // "%%", and msvcrt prints an unknown conversion's letter
            out += c.type;
        }
    }
    return out;
}

}  // namespace host::emulated
