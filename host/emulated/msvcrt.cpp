// msvcrt functions (cdecl) of the emulated process, apart from stdio: heap,
// strings and memory, number conversion, locale, errno, the start-up's
// constructor tables and exit functions, and the ways a module ends the
// process (abort, _amsg_exit), which end the call with a fault instead.
// Each behaves as msvcrt.dll documents it; a pointer into memory the module
// does not have faults the call, as it would crash the module on Windows.

#include "host/emulated/msvcrt.h"

#include "host/emulated/function_entry.h"
#include "host/emulated/system_errors.h"
#include "host/model/module_space.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>

namespace host::emulated {

Address errno_cell(Process& process)
{
    Address& cell = process.runtime().errno_cell;
    if (cell == 0) cell = static_cast<Address>(process.allocate(4));
    return cell;
}

void set_errno(Process& process, std::int32_t value)
{
    process.write_u32(errno_cell(process), static_cast<std::uint32_t>(value));
}

namespace {

// --- Heap ----------------------------------------------------------------------------

Address crt_malloc(Process& process, std::uint32_t size)
{
    const auto at = process.heap().allocate(size);
    if (!at) set_errno(process, errno_no_memory);
    return at.value_or(0);
}

Address crt_calloc(Process& process, std::uint32_t count, std::uint32_t size)
{
    if (size != 0 && count > 0xFFFFFFFF / size) {
        set_errno(process, errno_no_memory);
        return 0;
    }
    const auto at = static_cast<Address>(process.allocate(std::size_t(count) * size));
    if (at == 0) set_errno(process, errno_no_memory);
    return at;
}

// Freeing what the heap did not hand out corrupts a Windows heap; here it
// ends the call.
void crt_free(Process& process, Address at)
{
    if (at != 0 && !process.heap().release(at)) throw ModuleFault("free of " + hex_address(at) + ", not a heap block");
}

Address crt_realloc(Process& process, Address at, std::uint32_t size)
{
    if (at == 0) return crt_malloc(process, size);
    const auto old_size = process.heap().size_of(at);
    if (!old_size) throw ModuleFault("realloc of " + hex_address(at) + ", not a heap block");
    if (size == 0) {
        process.heap().release(at);
        return 0;
    }
    const auto moved = process.heap().allocate(size);
    if (!moved) {
        set_errno(process, errno_no_memory);
        return 0;
    }
    std::memcpy(process.memory().bytes(*moved, size), process.memory().bytes(at, *old_size), std::min(size, *old_size));
    process.heap().release(at);
    return *moved;
}

// --- Strings and memory -------------------------------------------------------------

std::int32_t sign_of(int comparison)
{
    return comparison < 0 ? -1 : comparison > 0 ? 1 : 0;
}

// Compares as unsigned characters, as msvcrt does.
std::int32_t compare_texts(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    const int bytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (bytes != 0) return sign_of(bytes);
    return sign_of(a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

std::uint32_t crt_strlen(Process& process, Address text)
{
    return static_cast<std::uint32_t>(process.text(text).size());
}

std::uint32_t crt_wcslen(Process& process, Address text)
{
    return static_cast<std::uint32_t>(process.wide_text(text).size());
}

std::int32_t crt_strcmp(Process& process, Address a, Address b)
{
    return compare_texts(process.text(a), process.text(b));
}

std::int32_t crt_strncmp(Process& process, Address a, Address b, std::uint32_t count)
{
    return compare_texts(process.text(a, count), process.text(b, count));
}

Address crt_strcpy(Process& process, Address target, Address source)
{
    const std::string_view text = process.text(source);
    std::memmove(process.write_bytes(target, text.size() + 1), text.data(), text.size() + 1);
    return target;
}

// Copies at most `count` characters and pads the rest of them with zeros;
// no terminator when the source is that long.
Address crt_strncpy(Process& process, Address target, Address source, std::uint32_t count)
{
    const std::string_view text = process.text(source, count);
    unsigned char* bytes = process.write_bytes(target, count);
    if (!text.empty()) std::memmove(bytes, text.data(), text.size());
    std::memset(bytes + text.size(), 0, count - text.size());
    return target;
}

Address crt_strcat(Process& process, Address target, Address source)
{
    const std::string_view text = process.text(source);
    const Address end = target + static_cast<Address>(process.text(target).size());
    std::memmove(process.write_bytes(end, text.size() + 1), text.data(), text.size() + 1);
    return target;
}

// The terminator counts as part of the text, so a search for 0 finds it.
Address crt_strchr(Process& process, Address text, std::int32_t character)
{
    const std::string_view found = process.text(text);
    const char wanted = static_cast<char>(character);
    const std::size_t at = wanted == 0 ? found.size() : found.find(wanted);
    return at == std::string_view::npos ? 0 : text + static_cast<Address>(at);
}

Address crt_strrchr(Process& process, Address text, std::int32_t character)
{
    const std::string_view found = process.text(text);
    const char wanted = static_cast<char>(character);
    const std::size_t at = wanted == 0 ? found.size() : found.rfind(wanted);
    return at == std::string_view::npos ? 0 : text + static_cast<Address>(at);
}

Address crt_strstr(Process& process, Address text, Address part)
{
    const std::size_t at = process.text(text).find(process.text(part));
    return at == std::string_view::npos ? 0 : text + static_cast<Address>(at);
}

Address crt_memmove(Process& process, Address target, Address source, std::uint32_t size)
{
    if (size != 0) std::memmove(process.write_bytes(target, size), process.read_bytes(source, size), size);
    return target;
}

Address crt_memset(Process& process, Address target, std::int32_t value, std::uint32_t size)
{
    if (size != 0) std::memset(process.write_bytes(target, size), static_cast<unsigned char>(value), size);
    return target;
}

std::int32_t crt_memcmp(Process& process, Address a, Address b, std::uint32_t size)
{
    if (size == 0) return 0;
    return sign_of(std::memcmp(process.read_bytes(a, size), process.read_bytes(b, size), size));
}

Address crt_memchr(Process& process, Address bytes, std::int32_t value, std::uint32_t size)
{
    if (size == 0) return 0;
    const auto* start = process.read_bytes(bytes, size);
    const void* found = std::memchr(start, static_cast<unsigned char>(value), size);
    return found ? bytes + static_cast<Address>(static_cast<const unsigned char*>(found) - start) : 0;
}

// --- Numbers --------------------------------------------------------------------------

bool is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t skip_spaces(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// atoi and atol: digits after optional spaces and sign, with no range
// check: a value past 32 bits wraps.
std::int32_t crt_atol(Process& process, Address text)
{
    const std::string_view digits = process.text(text);
    std::size_t at = skip_spaces(digits);
    const bool negative = at < digits.size() && digits[at] == '-';
    if (at < digits.size() && (digits[at] == '-' || digits[at] == '+')) ++at;
    std::uint32_t total = 0;
    for (; at < digits.size() && digits[at] >= '0' && digits[at] <= '9'; ++at) total = 10 * total + (digits[at] - '0');
    return static_cast<std::int32_t>(negative ? 0u - total : total);
}

struct ParsedInteger {
    std::uint64_t magnitude;
    bool negative;
    bool overflow;  // past 32 bits
    std::size_t end;  // 0 when nothing was converted
};

ParsedInteger parse_integer(std::string_view text, std::int32_t base)
{
    ParsedInteger parsed = {};
    std::size_t at = skip_spaces(text);
    parsed.negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const bool hex_prefix =
        at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
    if ((base == 0 || base == 16) && hex_prefix && digit_value(at + 2 < text.size() ? text[at + 2] : 0) < 16) {
        base = 16;
        at += 2;
    } else if (base == 0) {
        base = at < text.size() && text[at] == '0' ? 8 : 10;
    }
    const std::size_t first_digit = at;
    for (; at < text.size() && digit_value(text[at]) < base; ++at) {
        parsed.magnitude = parsed.magnitude * base + digit_value(text[at]);
        if (parsed.magnitude > 0xFFFFFFFF) {
            parsed.overflow = true;
            parsed.magnitude = 0xFFFFFFFF;
        }
    }
    parsed.end = at > first_digit ? at : 0;
    return parsed;
}

bool valid_base(std::int32_t base)
{
    return base == 0 || (base >= 2 && base <= 36);
}

void store_end(Process& process, Address end_out, Address text, std::size_t end)
{
    if (end_out != 0) process.write_u32(end_out, text + static_cast<Address>(end));
}

// strtol's and strtoul's reading: the integer at `text`, its end stored for
// the caller; none for a base msvcrt refuses, with errno set and the end at
// the text's start.
std::optional<ParsedInteger> parse_for_caller(Process& process, Address text, Address end_out, std::int32_t base)
{
    if (!valid_base(base)) {
        set_errno(process, errno_invalid);
        store_end(process, end_out, text, 0);
        return std::nullopt;
    }
    const ParsedInteger parsed = parse_integer(process.text(text), base);
    store_end(process, end_out, text, parsed.end);
    return parsed;
}

std::int32_t crt_strtol(Process& process, Address text, Address end_out, std::int32_t base)
{
    const std::optional<ParsedInteger> parsed = parse_for_caller(process, text, end_out, base);
    if (!parsed) return 0;
    const std::uint64_t limit = parsed->negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (parsed->overflow || parsed->magnitude > limit) {
        set_errno(process, errno_range);
        return parsed->negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<std::int32_t>(parsed->negative ? 0 - parsed->magnitude : parsed->magnitude);
}

// A minus sign negates the value as an unsigned number.
std::uint32_t crt_strtoul(Process& process, Address text, Address end_out, std::int32_t base)
{
    const std::optional<ParsedInteger> parsed = parse_for_caller(process, text, end_out, base);
    if (!parsed) return 0;
    if (parsed->overflow) {
        set_errno(process, errno_range);
        return 0xFFFFFFFF;
    }
    const auto value = static_cast<std::uint32_t>(parsed->magnitude);
    return parsed->negative ? 0u - value : value;
}

// msvcrt's decimal form: [spaces][sign][digits][.digits][{e|E|d|D}[sign]digits],
// no hexadecimal, infinity or NaN. The host converts the part that fits
// in the C locale; the result and the end are msvcrt's.
double convert_decimal(Process& process, Address text, Address end_out)
{
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string_view input = process.text(text);
    std::size_t at = skip_spaces(input);
    std::string number;
    if (at < input.size() && (input[at] == '+' || input[at] == '-')) number += input[at++];
    auto take_digits = [&] {
        std::size_t taken = 0;
        for (; at < input.size() && input[at] >= '0' && input[at] <= '9'; ++at, ++taken) number += input[at];
        return taken;
    };
    std::size_t digits = take_digits();
    if (at < input.size() && input[at] == '.') {
        number += input[at++];
        digits += take_digits();
    }
    if (digits == 0) {
        store_end(process, end_out, text, 0);
        return 0;
    }
    if (at < input.size() && std::strchr("eEdD", input[at]) && input[at] != 0) {
        std::size_t exponent = at + 1;
        if (exponent < input.size() && (input[exponent] == '+' || input[exponent] == '-')) ++exponent;
        if (exponent < input.size() && input[exponent] >= '0' && input[exponent] <= '9') {
            number += 'e';
            number.append(input.substr(at + 1, exponent - at - 1));
            at = exponent;
            take_digits();
        }
    }
    store_end(process, end_out, text, at);
    errno = 0;
    const double value = strtod_l(number.c_str(), nullptr, c_locale);
    if (errno == ERANGE) set_errno(process, errno_range);
    return value;
}

double crt_strtod(Process& process, Address text, Address end_out)
{
    return convert_decimal(process, text, end_out);
}

double crt_atof(Process& process, Address text)
{
    return convert_decimal(process, text, 0);
}

// --- Locale: the process stays in the "C" locale --------------------------------------

constexpr std::int32_t last_category = 5;  // LC_ALL 0 to LC_TIME 5

Address crt_setlocale(Process& process, std::int32_t category, Address name)
{
    if (category < 0 || category > last_category) return 0;
    if (name != 0) {
        const std::string_view wanted = process.text(name);
        if (!wanted.empty() && wanted != "C") return 0;
    }
    return process.lasting_text("C");
}

// struct lconv: ten texts, then eight numbers that the "C" locale leaves unset.
Address crt_localeconv(Process& process)
{
    Address& conventions = process.runtime().locale_conventions;
    if (conventions != 0) return conventions;
    constexpr std::uint32_t texts = 10, numbers = 8;
    conventions = static_cast<Address>(process.allocate(4 * texts + numbers));
    const Address empty = process.lasting_text("");
    process.write_u32(conventions, process.lasting_text("."));
    for (std::uint32_t i = 1; i < texts; ++i) process.write_u32(conventions + 4 * i, empty);
    std::memset(process.write_bytes(conventions + 4 * texts, numbers), CHAR_MAX, numbers);
    return conventions;
}

std::uint32_t crt_lc_codepage(Process&)
{
    return 0;  // the "C" locale has no code page of its own
}

std::uint32_t crt_mb_cur_max(Process&)
{
    return 1;
}

Address mb_cur_max_cell(Process& process)
{
    Address& cell = process.runtime().mb_cur_max;
    if (cell == 0) {
        cell = static_cast<Address>(process.allocate(4));
        process.write_u32(cell, 1);
    }
    return cell;
}

// --- errno ------------------------------------------------------------------------------

Address crt_errno(Process& process)
{
    return errno_cell(process);
}

// msvcrt's messages, by errno.
constexpr const char* error_messages[] = {
    "No error",                       // 0
    "Operation not permitted",        // 1
    "No such file or directory",      // 2
    "No such process",                // 3
    "Interrupted function call",      // 4
    "Input/output error",             // 5
    "No such device or address",      // 6
    "Arg list too long",              // 7
    "Exec format error",              // 8
    "Bad file descriptor",            // 9
    "No child processes",             // 10
    "Resource temporarily unavailable",  // 11
    "Not enough space",               // 12
    "Permission denied",              // 13
    "Bad address",                    // 14
    "Unknown error",                  // 15
    "Resource device",                // 16
    "File exists",                    // 17
    "Improper link",                  // 18
    "No such device",                 // 19
    "Not a directory",                // 20
    "Is a directory",                 // 21
    "Invalid argument",               // 22
    "Too many open files in system",  // 23
    "Too many open files",            // 24
    "Inappropriate I/O control operation",  // 25
    "Unknown error",                  // 26
    "File too large",                 // 27
    "No space left on device",        // 28
    "Invalid seek",                   // 29
    "Read-only file system",          // 30
    "Too many links",                 // 31
    "Broken pipe",                    // 32
    "Domain error",                   // 33
    "Result too large",               // 34
    "Unknown error",                  // 35
    "Resource deadlock avoided",      // 36
    "Unknown error",                  // 37
    "Filename too long",              // 38
    "No locks available",             // 39
    "Function not implemented",       // 40
    "Directory not empty",            // 41
    "Illegal byte sequence",          // 42
};

Address crt_strerror(Process& process, std::int32_t number)
{
    const bool known = number >= 0 && static_cast<std::size_t>(number) < std::size(error_messages);
    return process.lasting_text(known ? error_messages[number] : "Unknown error");
}

// --- Start-up and exit ----------------------------------------------------------------

// The runtime lock table: with one thread there is nothing to wait for.
void crt_lock(Process&, std::int32_t) {}
void crt_unlock(Process&, std::int32_t) {}

// Functions run when the process ends (the module is unloaded), last first.
std::int32_t crt_atexit(Process& process, Address function)
{
    process.runtime().exit_functions.push_back(function);
    return 0;
}

Address crt_onexit(Process& process, Address function)
{
    process.runtime().exit_functions.push_back(function);
    return function;
}

std::uint32_t crt_abort(Process&)
{
    throw ModuleFault("module called abort");
}

std::uint32_t crt_amsg_exit(Process&, std::int32_t code)
{
    throw ModuleFault("module called _amsg_exit(" + std::to_string(code) + "): C runtime error R60" +
                      (code < 10 ? "0" : "") + std::to_string(code));
}

// _initterm(begin, end): calls each non-null function address in [begin, end).
constexpr unsigned char initterm_code[] = {
    0x56,                    // push esi
    0x57,                    // push edi
    0x8B, 0x74, 0x24, 0x0C,  // mov esi, [esp+12]
    0x8B, 0x7C, 0x24, 0x10,  // mov edi, [esp+16]
    0x39, 0xFE,              // next: cmp esi, edi
    0x73, 0x0D,              // jae done
    0x8B, 0x06,              // mov eax, [esi]
    0x85, 0xC0,              // test eax, eax
    0x74, 0x02,              // jz skip
    0xFF, 0xD0,              // call eax
    0x83, 0xC6, 0x04,        // skip: add esi, 4
    0xEB, 0xEF,              // jmp next
    0x5F,                    // done: pop edi
    0x5E,                    // pop esi
    0xC3,                    // ret
};

// _initterm_e(begin, end): the same, stopping at the first function that
// returns nonzero and returning that.
constexpr unsigned char initterm_e_code[] = {
    0x56,                    // push esi
    0x57,                    // push edi
    0x8B, 0x74, 0x24, 0x0C,  // mov esi, [esp+12]
    0x8B, 0x7C, 0x24, 0x10,  // mov edi, [esp+16]
    0x31, 0xC0,              // next: xor eax, eax
    0x39, 0xFE,              // cmp esi, edi
    0x73, 0x11,              // jae done
    0x8B, 0x06,              // mov eax, [esi]
    0x85, 0xC0,              // test eax, eax
    0x74, 0x06,              // jz skip
    0xFF, 0xD0,              // call eax
    0x85, 0xC0,              // test eax, eax
    0x75, 0x05,              // jnz done
    0x83, 0xC6, 0x04,        // skip: add esi, 4
    0xEB, 0xE9,              // jmp next
    0x5F,                    // done: pop edi
    0x5E,                    // pop esi
    0xC3,                    // ret
};

const win32::Function functions[] = {
    cdecl_function<crt_malloc>(msvcrt, "malloc"),
    cdecl_function<crt_calloc>(msvcrt, "calloc"),
    cdecl_function<crt_realloc>(msvcrt, "realloc"),
    cdecl_function<crt_free>(msvcrt, "free"),
    cdecl_function<crt_strlen>(msvcrt, "strlen"),
    cdecl_function<crt_wcslen>(msvcrt, "wcslen"),
    cdecl_function<crt_strcmp>(msvcrt, "strcmp"),
    cdecl_function<crt_strncmp>(msvcrt, "strncmp"),
    cdecl_function<crt_strcpy>(msvcrt, "strcpy"),
    cdecl_function<crt_strncpy>(msvcrt, "strncpy"),
    cdecl_function<crt_strcat>(msvcrt, "strcat"),
    cdecl_function<crt_strchr>(msvcrt, "strchr"),
    cdecl_function<crt_strrchr>(msvcrt, "strrchr"),
    cdecl_function<crt_strstr>(msvcrt, "strstr"),
    cdecl_function<crt_memmove>(msvcrt, "memcpy"),
    cdecl_function<crt_memmove>(msvcrt, "memmove"),
    cdecl_function<crt_memset>(msvcrt, "memset"),
    cdecl_function<crt_memcmp>(msvcrt, "memcmp"),
    cdecl_function<crt_memchr>(msvcrt, "memchr"),
    cdecl_function<crt_atol>(msvcrt, "atoi"),
    cdecl_function<crt_atol>(msvcrt, "atol"),
    cdecl_function<crt_atof>(msvcrt, "atof"),
    cdecl_function<crt_strtod>(msvcrt, "strtod"),
    cdecl_function<crt_strtol>(msvcrt, "strtol"),
    cdecl_function<crt_strtoul>(msvcrt, "strtoul"),
    cdecl_function<crt_setlocale>(msvcrt, "setlocale"),
    cdecl_function<crt_localeconv>(msvcrt, "localeconv"),
    cdecl_function<crt_lc_codepage>(msvcrt, "___lc_codepage_func"),
    cdecl_function<crt_mb_cur_max>(msvcrt, "___mb_cur_max_func"),
    cdecl_function<crt_errno>(msvcrt, "_errno"),
    cdecl_function<crt_strerror>(msvcrt, "strerror"),
    cdecl_function<crt_lock>(msvcrt, "_lock"),
    cdecl_function<crt_unlock>(msvcrt, "_unlock"),
    cdecl_function<crt_atexit>(msvcrt, "atexit"),
    cdecl_function<crt_onexit>(msvcrt, "_onexit"),
    cdecl_function<crt_abort>(msvcrt, "abort"),
    cdecl_function<crt_amsg_exit>(msvcrt, "_amsg_exit"),
};

const DataExport data[] = {
    {.dll = msvcrt, .name = "__mb_cur_max", .address = mb_cur_max_cell},
    {.dll = msvcrt, .name = "_iob", .address = standard_streams},
};

const CodeExport code[] = {
    {.dll = msvcrt, .name = "_initterm", .code = initterm_code},
    {.dll = msvcrt, .name = "_initterm_e", .code = initterm_e_code},
};

}  // namespace

std::span<const win32::Function> msvcrt_functions()
{
    return functions;
}

std::span<const DataExport> msvcrt_data()
{
    return data;
}

std::span<const CodeExport> msvcrt_code()
{
    return code;
}

}  // namespace host::emulated
