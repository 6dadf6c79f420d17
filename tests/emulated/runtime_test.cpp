// The emulated runtime's own Windows functions, called through the rows the
// emulator binds a module's imports to, on an emulated process's memory:
// msvcrt's formatting, number conversion and text-mode files in the
// sandbox, the code page conversions, and the process heap.

#include "host/emulated/codepages.h"
#include "host/emulated/process.h"
#include "host/emulated/system_errors.h"
#include "host/emulated/text_stream.h"
#include "host/model/module_space.h"
#include "tests/files.h"
#include "tests/row_names.h"
#include "win32/environment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

using host::emulated::Address;
using host::emulated::Process;

namespace emulated = host::emulated;

// A call's arguments as the module would push them.
class Words final : public win32::Arguments {
public:
    // Keeps the words in push order, so index 0 is the word nearest the stack top, which is the
    // call's first argument.
    explicit Words(std::vector<std::uint32_t> words) : words_(std::move(words)) {}
    // at() throws std::out_of_range when a function reads past the words a test passed, so a test
    // that passes too few arguments fails loudly.
    std::uint32_t word(std::size_t index) const override { return words_.at(index); }

private:
    // One 32-bit stack word per element; a double takes two (see double_words).
    std::vector<std::uint32_t> words_;
};

// Splits a double into the two words a 32-bit caller pushes for it, low half first: 1.0 has bits
// 0x3FF0000000000000 and gives {0x00000000, 0x3FF00000}.
std::vector<std::uint32_t> double_words(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
}

// Searches the msvcrt, msvcrt stdio and kernel32 tables in that order and returns the first entry
// with the name, so a test names a function without saying which table holds it.
const win32::Function& function(std::string_view name)
{
    for (const auto table :
         {emulated::msvcrt_functions(), emulated::msvcrt_stdio_functions(), emulated::kernel32_functions()}) {
        for (const win32::Function& f : table) {
            if (f.name == name) return f;
        }
    }
    // A misspelt or unbound name ends the test with this exception rather than calling the wrong
    // row.
    throw std::runtime_error("no function " + std::string(name));
}

// A fresh process in a fresh Windows process, with a new empty sandbox folder.
class Runtime : public ::testing::Test {
protected:
    // Resets the shared win32 environment before each test, so the sandbox folder and the last
    // error read below start over for every test.
    Runtime() { win32::environment().reset(); }

    // The host folder that stands for the emulated program's files; tests create and read files
    // there directly with std::filesystem.
    static const std::filesystem::path& sandbox_folder() { return win32::environment().sandbox_folder(); }

    // Allocates one byte more than the text for its terminator; memcpy copies only the characters
    // ("abc" takes 4 bytes, 3 copied), and the extra byte is left as allocate hands it out.
    Address text(std::string_view value)
    {
        const auto at = static_cast<Address>(process.allocate(value.size() + 1));
        std::memcpy(process.write_bytes(at, value.size()), value.data(), value.size());
        return at;
    }

    // Reads the zero-terminated text at an emulated address into a host string, for comparing with
    // expected output.
    std::string text_at(Address at) { return std::string(process.text(at)); }

    // Calls the named row with the words as its stack arguments and keeps the integer half of the
    // result, where pointers, counts and error codes come back.
    std::uint64_t call(std::string_view name, std::vector<std::uint32_t> words)
    {
        return function(name).call(process, Words(std::move(words))).integer;
    }

    // For strtod and atof, whose double result comes back in the result's number field, not its
    // integer field.
    double call_for_double(std::string_view name, std::vector<std::uint32_t> words)
    {
        return function(name).call(process, Words(std::move(words))).number;
    }

    // _errno returns the address of the emulated errno cell; the 32-bit value there is read as
    // signed so it compares with the errno constants.
    std::int32_t crt_errno()
    {
        return static_cast<std::int32_t>(process.read_u32(static_cast<Address>(call("_errno", {}))));
    }

    // One emulated process per test, holding the memory that text, allocate and every call use.
    Process process;
};

// --- Formatting ------------------------------------------------------------------------

struct FormatRow {
    const char* name;
    const char* format;
    // The arguments that follow the buffer and format, already split into stack words.
    std::vector<std::uint32_t> words;
    const char* expected;
};

// Joins word lists in order, so rows can mix plain words with double_words pairs.
std::vector<std::uint32_t> concat(std::initializer_list<std::vector<std::uint32_t>> parts)
{
    std::vector<std::uint32_t> words;
    for (const auto& part : parts) words.insert(words.end(), part.begin(), part.end());
    return words;
}

// Each row is checked against sprintf's return and output; for example %hd of 0x12345 keeps only
// the low 16 bits, 0x2345, giving 9029, and %I64d of {0, 1} reads the low word 0 and high word 1
// as 2^32 = 4294967296.
const FormatRow format_rows[] = {
    {"integers", "%d|%5u|%-4x|%04X|%+i", {std::uint32_t(-42), 7, 255, 255, 3}, "-42|    7|ff  |00FF|+3"},
    {"fixed", "%.2f|%8.3f|%-8.1f|", concat({double_words(3.14159), double_words(-2.5), double_words(1.26)}),
     "3.14|  -2.500|1.3     |"},
    // Exactly halfway: away from zero, where the host's C library rounds to even.
    {"halfway_rounds_away_from_zero", "%.2f|%.1f|%.0f|%.0f|%.1e|%.2g|%5.1f",
     concat({double_words(0.125), double_words(12.25), double_words(0.5), double_words(-2.5), double_words(1.25),
             double_words(0.125), double_words(-0.25)}),
     "0.13|12.3|1|-3|1.3e+000|0.13| -0.3"},
    // Halfway in the tens and above, and in significant digits.
    {"halfway_in_exponent_forms", "%.1e|%.0e|%.2g|%.2g",
     concat({double_words(1250000.0), double_words(25.0), double_words(0.0625), double_words(-0.0625)}),
     "1.3e+006|3e+001|0.063|-0.063"},
    // Short of halfway (2.675 is 2.67499999...), and an even neighbour: as before.
    {"near_halfway_rounds_to_nearest", "%.2f|%.2f|%.0f", concat({double_words(2.675), double_words(0.375), double_words(1.5)}),
     "2.67|0.38|2"},
    {"exponent_has_three_digits", "%e|%.1E|%g",
     concat({double_words(1500.0), double_words(0.00025), double_words(1e20)}), "1.500000e+003|2.5E-004|1e+020"},
    {"width_from_argument", "%*d|%-*d|", {5, 42, std::uint32_t(-4), 7}, "   42|7   |"},
    {"infinity_and_nan", "%f|%f|%g", concat({double_words(INFINITY), double_words(-INFINITY), double_words(NAN)}),
     "1.#INF00|-1.#INF00|1.#QNAN"},
    {"zero_padded_exponent", "%012.3e", double_words(-1.5), "-01.500e+000"},
    {"pointer", "%p|%10p", {0x0012FF7C, 0xAB}, "0012FF7C|  000000AB"},
    {"sixty_four_bits", "%I64d|%lld", {0, 1, std::uint32_t(-1), std::uint32_t(-1)}, "4294967296|-1"},
    {"short_and_char", "%hd|%c%c", {0x12345, 'o', 'k'}, "9029|ok"},
    {"percent_and_unknown", "100%%|%y", {}, "100%|y"},
};

class Format : public Runtime, public ::testing::WithParamInterface<FormatRow> {};

// The buffer is 128 bytes, longer than any expected text, so only the format decides the output.
TEST_P(Format, SprintfWritesWhatMsvcrtWrites)
{
    const FormatRow& row = GetParam();
    const Address buffer = static_cast<Address>(process.allocate(128));
    const std::string expected = row.expected;
    // sprintf's return counts the characters written without the terminator, so it must equal the
    // expected text's length.
    EXPECT_EQ(call("sprintf", concat({{buffer, text(row.format)}, row.words})), expected.size());
    EXPECT_EQ(text_at(buffer), expected);
}

INSTANTIATE_TEST_SUITE_P(Conversions, Format, ::testing::ValuesIn(format_rows));

TEST_F(Runtime, TextsAndCountedWritesFollowMsvcrt)
{
    const Address buffer = static_cast<Address>(process.allocate(16));
    // A zero pointer for %s prints "(null)" rather than being read; the 15 counts [abc|xy|(null)],
    // where %.2s cut xyz to two characters.
    EXPECT_EQ(call("sprintf", {buffer, text("[%s|%.2s|%s]"), text("abc"), text("xyz"), 0}), 15u);
    EXPECT_EQ(text_at(buffer), "[abc|xy|(null)]");

    // _snprintf: shorter texts end with a terminator; one that just fits
    // has none; a longer one is cut and gives -1.
    std::memset(process.write_bytes(buffer, 16), '#', 16);
    // A count of 8 leaves room after the four digits, so the terminator is written and the call
    // returns 4.
    EXPECT_EQ(call("_snprintf", {buffer, 8, text("%d"), 1234}), 4u);
    EXPECT_EQ(text_at(buffer), "1234");
    // Refilled with '#' so the next check sees whether any terminator was written.
    std::memset(process.write_bytes(buffer, 16), '#', 16);
    // A count of 4 exactly fits 1234: the call still returns 4, and the fifth byte stays '#',
    // showing no terminator went in.
    EXPECT_EQ(call("_snprintf", {buffer, 4, text("%d"), 1234}), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(process.write_bytes(buffer, 5)), 5), "1234#");
    // With a count of 3 the text is cut; the four bytes then read "1234" because the call wrote
    // 123 over the previous 1234 and wrote nothing at the fourth byte.
    EXPECT_EQ(static_cast<std::int32_t>(call("_snprintf", {buffer, 3, text("%d"), 1234})), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(process.write_bytes(buffer, 4)), 4), "1234");

    // A write that runs out of the module's memory faults the call.
    EXPECT_THROW(call("sprintf", {0x10, text("x")}), host::ModuleFault);
}

TEST_F(Runtime, StringsAndHeapBlocksAsMsvcrt)
{
    const Address a = text("gauge"), b = text("gaugf");
    // The cast matters because strcmp returns exactly -1, 0 or 1 here, and -1 comes back as
    // 0xFFFFFFFF in the integer field.
    EXPECT_EQ(static_cast<std::int32_t>(call("strcmp", {a, b})), -1);  // -1, 0 or 1
    EXPECT_EQ(call("strncmp", {a, b, 4}), 0u);
    // 0x10 is memory the module cannot read, as the sprintf call above shows, so a zero count must
    // return before touching either text.
    EXPECT_EQ(call("strncmp", {a, 0x10, 0}), 0u);  // compares nothing, reads nothing
    EXPECT_EQ(call("strchr", {a, 0}), a + 5);      // the terminator is part of the text
    // "gauge" has g at 0 and 3; strrchr finds the last one.
    EXPECT_EQ(call("strrchr", {a, 'g'}), a + 3);
    EXPECT_EQ(call("strstr", {a, text("ug")}), a + 2);

    // strncpy pads with zeros, and a source as long as the count gets no terminator.
    const Address buffer = static_cast<Address>(call("malloc", {8}));
    // Filled with '#' so the bytes strncpy leaves alone stay visible.
    std::memset(process.write_bytes(buffer, 8), '#', 8);
    // "ab" into 4 bytes writes a, b and two zeros, stops at the count and returns the destination;
    // byte 4 keeps its '#'.
    EXPECT_EQ(call("strncpy", {buffer, text("ab"), 4}), buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(process.write_bytes(buffer, 5)), 5), std::string("ab\0\0#", 5));
    // Copies only gau with no terminator; the zero seen at byte 3 below is left from the padding
    // of the previous call.
    call("strncpy", {buffer, a, 3});
    EXPECT_EQ(std::string(reinterpret_cast<char*>(process.write_bytes(buffer, 4)), 4), std::string("gau\0", 4));

    // realloc keeps the contents; freeing what the heap did not hand out faults.
    const Address moved = static_cast<Address>(call("realloc", {buffer, 64}));
    // Only the three bytes written by the last strncpy are checked, since the rest of the grown
    // block is not compared.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(process.write_bytes(moved, 3)), 3), "gau");
    call("free", {moved});
    // The second free of the same address is refused by faulting the call, as is strlen of a null
    // pointer below.
    EXPECT_THROW(call("free", {moved}), host::ModuleFault);
    EXPECT_THROW(call("strlen", {0}), host::ModuleFault);
}

// --- Numbers ------------------------------------------------------------------------------

struct DecimalRow {
    const char* name;
    const char* text;
    double value;
    // How many bytes lie between the start of the text and the address strtod stores through its
    // end pointer.
    std::uint32_t consumed;
};

// "  -1.5e3xyz" consumes the two spaces and the six characters of -1.5e3, 8 in all; "7e+" consumes
// only the 7 because the exponent has no digits; "0x1A" stops after the 0; "inf" and "-." convert
// nothing and consume nothing.
const DecimalRow decimal_rows[] = {
    {"spaces_sign_exponent", "  -1.5e3xyz", -1500.0, 8},
    {"fortran_exponent", "2.5d2", 250.0, 5},
    {"fraction_only", ".25", 0.25, 3},
    {"exponent_without_digits", "7e+", 7.0, 1},
    {"no_hexadecimal", "0x1A", 0.0, 1},
    {"no_infinity", "inf", 0.0, 0},
    {"no_digits", "-.", 0.0, 0},
};

class Decimal : public Runtime, public ::testing::WithParamInterface<DecimalRow> {};

TEST_P(Decimal, StrtodReadsMsvcrtsForm)
{
    const DecimalRow& row = GetParam();
    const Address input = text(row.text);
    // A four-byte cell for the end pointer that strtod writes back.
    const Address end = static_cast<Address>(process.allocate(4));
    EXPECT_EQ(call_for_double("strtod", {input, end}), row.value);
    // The stored end address minus the input address is the count of characters consumed.
    EXPECT_EQ(process.read_u32(end) - input, row.consumed);
}

INSTANTIATE_TEST_SUITE_P(Texts, Decimal, ::testing::ValuesIn(decimal_rows));

struct IntegerRow {
    const char* name;
    const char* function;
    const char* text;
    std::int32_t base;
    std::uint32_t value;
    std::uint32_t consumed;
    // Each test's process is fresh, so 0 here means the conversion left errno as it started.
    std::int32_t error;  // errno afterwards, 0 untouched
};

// "0x1fz" with base 0 reads a hex prefix and stops at z after 4 characters, giving 31; "0755" with
// base 0 is octal, 7*64+5*8+5 = 493; a number out of range still consumes all its digits but
// clamps and sets errno_range; a base of 37 consumes nothing and sets errno_invalid.
const IntegerRow integer_rows[] = {
    {"decimal", "strtol", "  -42abc", 10, std::uint32_t(-42), 5, 0},
    {"hex_prefix_with_base_0", "strtol", "0x1fz", 0, 31, 4, 0},
    {"octal_with_base_0", "strtol", "0755", 0, 493, 4, 0},
    {"too_large", "strtol", "99999999999", 10, 0x7FFFFFFF, 11, emulated::errno_range},
    {"too_small", "strtol", "-2147483649", 10, 0x80000000, 11, emulated::errno_range},
    {"unsigned_negation", "strtoul", "-1", 10, 0xFFFFFFFF, 2, 0},
    {"unsigned_too_large", "strtoul", "4294967296", 10, 0xFFFFFFFF, 10, emulated::errno_range},
    {"base_out_of_range", "strtol", "12", 37, 0, 0, emulated::errno_invalid},
};

class Integer : public Runtime, public ::testing::WithParamInterface<IntegerRow> {};

TEST_P(Integer, ConvertsAndReportsRange)
{
    const IntegerRow& row = GetParam();
    const Address input = text(row.text);
    const Address end = static_cast<Address>(process.allocate(4));
    EXPECT_EQ(call(row.function, {input, end, static_cast<std::uint32_t>(row.base)}), row.value);
    EXPECT_EQ(process.read_u32(end) - input, row.consumed);
    EXPECT_EQ(crt_errno(), row.error);
}

INSTANTIATE_TEST_SUITE_P(Texts, Integer, ::testing::ValuesIn(integer_rows));

TEST_F(Runtime, AtoiWrapsPast32BitsAndAtofIsStrtod)
{
    // atoi does not clamp: 4294967297 is 2^32 + 1, and keeping 32 bits leaves 1.
    EXPECT_EQ(call("atoi", {text(" +4294967297")}), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(call("atoi", {text("-17 knots")})), -17);
    EXPECT_EQ(call_for_double("atof", {text("12.5 hours")}), 12.5);
    EXPECT_EQ(text_at(static_cast<Address>(call("strerror", {2}))), "No such file or directory");
    // An errno number without a message gives a fixed text rather than a null pointer.
    EXPECT_EQ(text_at(static_cast<Address>(call("strerror", {99}))), "Unknown error");
}

// --- Files in the sandbox -----------------------------------------------------------------

TEST_F(Runtime, TextModeFilesWriteCarriageReturnsAndReadThemBack)
{
    // The folder must exist first: fopen with "w" does not create folders, as the missing_folder
    // row below shows.
    std::filesystem::create_directory(sandbox_folder() / "gauges");
    const Address file = static_cast<Address>(call("fopen", {text("gauges\\hours.fhr"), text("w")}));
    ASSERT_NE(file, 0u);
    // fprintf returns 12, the characters it was given (1234.500000 and \n), not the 13 bytes that
    // reach the file once \n becomes \r\n.
    EXPECT_EQ(call("fprintf", concat({{file, text("%.6f\n")}, double_words(1234.5)})), 12u);
    // fputs returns 0 on success here, where msvcrt only promises a non-negative value.
    EXPECT_EQ(call("fputs", {text("second\n"), file}), 0u);
    EXPECT_EQ(call("fclose", {file}), 0u);
    EXPECT_EQ(file_text(sandbox_folder() / "gauges" / "hours.fhr"), "1234.500000\r\nsecond\r\n");

    // The literal is split after \x1A because a following a would otherwise be read as a further
    // hex digit of the same escape.
    write_file(sandbox_folder() / "gauges" / "hours.fhr", "one\r\ntwo\rthree\x1A" "after");
    // A forward slash and the "rt" mode reach the same file as the backslash path above.
    const Address reading = static_cast<Address>(call("fopen", {text("gauges/hours.fhr"), text("rt")}));
    ASSERT_NE(reading, 0u);
    const Address line = static_cast<Address>(process.allocate(32));
    std::vector<std::string> lines;
    while (call("fgets", {line, 32, reading}) != 0) lines.push_back(text_at(line));
    // \r\n reads back as \n, a lone \r stays, and the 0x1A byte ends reading, so after is never
    // returned and the second line has no newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\rthree"}));
    EXPECT_EQ(call("feof", {reading}), 1u);
    EXPECT_EQ(call("fclose", {reading}), 0u);

    const Address binary = static_cast<Address>(call("fopen", {text("gauges\\hours.fhr"), text("rb")}));
    // Binary mode sees every byte: one\r\n (5), two\r (4), three (5), 0x1A (1) and after (5) make
    // 20.
    EXPECT_EQ(call("fread", {line, 1, 32, binary}), 20u);
    call("fclose", {binary});
}

// As on Windows, a name finds its file whatever the case of its letters,
// in every mode, and writing keeps the file's own name.
TEST_F(Runtime, FileNamesMatchWithoutRegardToCase)
{
    std::filesystem::create_directory(sandbox_folder() / "Gauges");
    write_file(sandbox_folder() / "Gauges" / "Hours.FHR", "1.5\n");
    // Each mode finds the file whatever its case: r and r+ must open it, and a and w must not
    // create a second file.
    for (const char* mode : {"r", "a", "w", "r+"}) {
        const Address file = static_cast<Address>(call("fopen", {text("gAUGES\\hours.fhr"), text(mode)}));
        ASSERT_NE(file, 0u) << mode;
        call("fclose", {file});
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox_folder())) {
        names.push_back(std::filesystem::relative(entry.path(), sandbox_folder()).generic_string());
    }
    // Only the original names remain, so the files opened with w and a went to Hours.FHR instead
    // of a new hours.fhr.
    EXPECT_EQ(names, (std::vector<std::string>{"Gauges", "Gauges/Hours.FHR"}));
}

struct OpenFailureRow {
    const char* name;
    const char* path;
    const char* mode;
    std::int32_t errno_value;
    std::uint32_t last_error;
};

// Each failure sets both the C runtime's errno and the Windows last error; ..\x.txt reaches
// outside the sandbox folder, so it is refused with access denied.
const OpenFailureRow open_failure_rows[] = {
    {"missing_file", "missing.txt", "r", emulated::errno_no_entry, emulated::error_file_not_found},
    {"missing_folder", "nowhere\\x.txt", "w", emulated::errno_no_entry, emulated::error_path_not_found},
    {"outside_the_sandbox", "..\\x.txt", "w", emulated::errno_access, emulated::error_access_denied},
    {"forbidden_name", "x?.txt", "w", emulated::errno_invalid, emulated::error_invalid_name},
    {"bad_mode", "x.txt", "rw", emulated::errno_invalid, emulated::error_invalid_parameter},
};

class OpenFailure : public Runtime, public ::testing::WithParamInterface<OpenFailureRow> {};

TEST_P(OpenFailure, SetsErrnoAndTheLastError)
{
    const OpenFailureRow& row = GetParam();
    EXPECT_EQ(call("fopen", {text(row.path), text(row.mode)}), 0u);
    EXPECT_EQ(crt_errno(), row.errno_value);
    EXPECT_EQ(win32::environment().last_error, row.last_error);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailure, ::testing::ValuesIn(open_failure_rows));

// --- Code pages -------------------------------------------------------------------------------

struct CodePageRow {
    const char* name;
    emulated::CodePage page;
    std::string bytes;
    std::u16string text;
};

// 0x81 has no character in windows-1252, yet it maps to U+0081 and back; the four-byte UTF-8
// sequence decodes to a surrogate pair in the 16-bit text.
const CodePageRow code_page_rows[] = {
    {"ascii", emulated::CodePage::windows_1252, "N123", u"N123"},
    {"windows_1252_specials", emulated::CodePage::windows_1252, "\x80\x99\xE9", u"\u20AC\u2122\u00E9"},
    {"windows_1252_unassigned", emulated::CodePage::windows_1252, "\x81", u"\u0081"},
    {"utf8", emulated::CodePage::utf8, "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
    {"utf8_beyond_16_bits", emulated::CodePage::utf8, "\xF0\x9F\x9B\xA9", u"\U0001F6E9"},
};

// No Runtime fixture: decode and encode are plain functions that need no process.
class CodePageConversion : public ::testing::TestWithParam<CodePageRow> {};

TEST_P(CodePageConversion, GoesBothWays)
{
    const CodePageRow& row = GetParam();
    // The last argument true makes decode refuse broken input with an empty result, where false
    // puts U+FFFD in its place, as the next test shows.
    EXPECT_EQ(emulated::decode(row.page, row.bytes, true), row.text);
    const auto encoded = emulated::encode(row.page, row.text, '?', true);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(encoded->bytes, row.bytes);
    EXPECT_FALSE(encoded->used_default);
}

INSTANTIATE_TEST_SUITE_P(Texts, CodePageConversion, ::testing::ValuesIn(code_page_rows));

TEST(CodePages, CharactersWithoutBytesAndBrokenSequences)
{
    // U+0101 has no windows-1252 byte, so it becomes the default '?' and used_default is set.
    const auto fallback = emulated::encode(emulated::CodePage::windows_1252, u"a\u0101", '?', false);
    EXPECT_EQ(fallback->bytes, "a?");
    EXPECT_TRUE(fallback->used_default);
    EXPECT_EQ(emulated::decode(emulated::CodePage::utf8, "a\xC3", false), u"a\uFFFD");
    EXPECT_FALSE(emulated::decode(emulated::CodePage::utf8, "a\xC3", true).has_value());
    EXPECT_FALSE(emulated::decode(emulated::CodePage::utf8, "\xC0\xAF", true).has_value());  // overlong '/'
    // A lone high surrogate cannot be encoded; it comes out as the UTF-8 bytes of U+FFFD, EF BF
    // BD.
    EXPECT_EQ(emulated::encode(emulated::CodePage::utf8, u"\xD800x", '?', false)->bytes, "\xEF\xBF\xBDx");
}

TEST_F(Runtime, MultiByteToWideCharMeasuresFillsAndRefusesShortBuffers)
{
    const Address source = text("\x80uro");
    // A length of -1 reads up to the terminator and counts it, and a zero output size only
    // measures: four characters plus the terminator give 5.
    EXPECT_EQ(call("MultiByteToWideChar", {0, 0, source, std::uint32_t(-1), 0, 0}), 5u);  // with the terminator
    const Address target = static_cast<Address>(process.allocate(16));
    // With an explicit length of 4 the terminator is not converted, so 4 characters come back.
    EXPECT_EQ(call("MultiByteToWideChar", {1252, 0, source, 4, target, 8}), 4u);
    EXPECT_EQ(process.wide_text(target), u"\u20ACuro");
    // Two wide characters cannot hold four, so the call returns 0 and sets the insufficient buffer
    // error.
    EXPECT_EQ(call("MultiByteToWideChar", {0, 0, source, 4, target, 2}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_insufficient_buffer);
    // Code page 437 is refused with invalid parameter rather than converted.
    EXPECT_EQ(call("MultiByteToWideChar", {437, 0, source, 4, target, 8}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_invalid_parameter);
}

// --- Modules, procedures and pages -----------------------------------------------------------

TEST_F(Runtime, ModuleHandlesAndProceduresOfOurDlls)
{
    const std::uint32_t kernel32 = static_cast<std::uint32_t>(call("GetModuleHandleA", {text("kernel32")}));
    // The short name and a full path in other letter case give the same handle.
    EXPECT_EQ(kernel32, call("LoadLibraryA", {text("C:\\WINDOWS\\system32\\KERNEL32.DLL")}));
    // A null name gives the program's own image base.
    EXPECT_EQ(call("GetModuleHandleA", {0}), emulated::place::program_image);
    EXPECT_EQ(call("GetModuleHandleA", {text("libgcc_s_dw2-1.dll")}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_module_not_found);

    // The C runtime's own look-ups find msvcrt functions it does not import.
    const std::uint32_t msvcrt = static_cast<std::uint32_t>(call("GetModuleHandleA", {text("msvcrt.dll")}));
    // The runtime asks for these by name at run time, so they are found even though the module
    // does not import them.
    EXPECT_NE(call("GetProcAddress", {msvcrt, text("___lc_codepage_func")}), 0u);
    EXPECT_NE(call("GetProcAddress", {msvcrt, text("___mb_cur_max_func")}), 0u);
    // A real kernel32 function that these rows do not provide gives 0 and procedure not found.
    EXPECT_EQ(call("GetProcAddress", {kernel32, text("GetTickCount")}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_procedure_not_found);
    // A name below 0x10000 is an ordinal on Windows; none is resolved here.
    EXPECT_EQ(call("GetProcAddress", {kernel32, 17}), 0u);  // by ordinal
    EXPECT_EQ(call("GetProcAddress", {0x12340000, text("Sleep")}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_module_not_found);
}

TEST_F(Runtime, PagesAreQueriedAndProtectedAsWindowsDoes)
{
    // 28 bytes is the 32-bit MEMORY_BASIC_INFORMATION: seven words, base, allocation base,
    // allocation protection, region size, state, protection and type.
    const Address information = static_cast<Address>(process.allocate(28));
    auto field = [&](int index) { return process.read_u32(information + 4 * index); };
    const Address page = emulated::place::heap_start + 0x10000;

    // An address inside the page gives the page's base in the first field, and the call returns
    // the bytes it filled.
    EXPECT_EQ(call("VirtualQuery", {page + 12, information, 28}), 28u);
    EXPECT_EQ(field(0), page);                       // base: the page
    EXPECT_EQ(field(2), emulated::page_read_write);  // allocation protection
    EXPECT_EQ(field(4), 0x1000u);                    // committed
    EXPECT_EQ(field(6), 0x20000u);                   // private

    const Address old = static_cast<Address>(process.allocate(4));
    EXPECT_EQ(call("VirtualProtect", {page, 0x1000, emulated::page_read_only, old}), 1u);
    // VirtualProtect returns 1 and stores the protection the page had before.
    EXPECT_EQ(process.read_u32(old), emulated::page_read_write);
    call("VirtualQuery", {page, information, 28});
    EXPECT_EQ(field(3), 0x1000u);  // the run of pages alike: this one alone
    EXPECT_EQ(field(5), emulated::page_read_only);

    // Without a cell for the old protection the call fails with no access and, as checked above,
    // the page keeps read-only.
    EXPECT_EQ(call("VirtualProtect", {page, 0x1000, emulated::page_read_only, 0}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_no_access);
    EXPECT_EQ(call("VirtualProtect", {0x70000000, 0x1000, emulated::page_read_only, old}), 0u);
    EXPECT_EQ(win32::environment().last_error, emulated::error_invalid_address);
    // Querying free memory still succeeds and reports the free state.
    EXPECT_EQ(call("VirtualQuery", {0x70000000, information, 28}), 28u);
    EXPECT_EQ(field(4), 0x10000u);  // free
}

// --- The process heap -----------------------------------------------------------------------

TEST(ProcessHeap, FreedNeighboursMergeAndBadFreesAreRefused)
{
    emulated::Heap heap(0x1000, 0x100);
    const auto a = heap.allocate(0x30), b = heap.allocate(0x40), c = heap.allocate(0x20);
    ASSERT_TRUE(a && b && c);
    // Blocks start on 16-byte boundaries.
    EXPECT_EQ(*a % 16, 0u);
    // Once 0x30, 0x40 and 0x20 are handed out, no 0x100 block fits.
    EXPECT_FALSE(heap.allocate(0x100).has_value());
    EXPECT_TRUE(heap.release(*b));
    EXPECT_TRUE(heap.release(*a));
    // Freeing a block twice is refused with false.
    EXPECT_FALSE(heap.release(*a));
    // Freeing b and then a merges them, so 0x70 = 0x30 + 0x40 fits at a's address.
    EXPECT_EQ(heap.allocate(0x70), a);  // a and b together
    EXPECT_EQ(heap.size_of(*c), 0x20u);
    // An address inside a block, not its start, is refused.
    EXPECT_FALSE(heap.release(*c + 4));
}

}  // namespace
