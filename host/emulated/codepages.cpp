#include "host/emulated/codepages.h"

namespace host::emulated {
namespace {

constexpr std::uint32_t ansi_code_page = 0;         // CP_ACP
constexpr std::uint32_t thread_ansi_code_page = 3;  // CP_THREAD_ACP
constexpr std::uint32_t windows_1252 = 1252;
constexpr std::uint32_t utf8 = 65001;  // CP_UTF8

constexpr char16_t replacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F; the five bytes without a character map
// to the control codes of the same value, as Windows maps them.
constexpr char16_t windows_1252_high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t from_1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? windows_1252_high_controls[byte - 0x80] : byte;
}

std::optional<unsigned char> to_1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<unsigned char>(unit);
    for (unsigned i = 0; i < 32; ++i) {
        if (windows_1252_high_controls[i] == unit) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

void append_utf16(std::u16string& text, char32_t code_point)
{
    if (code_point < 0x10000) {
        text += static_cast<char16_t>(code_point);
    } else {
        code_point -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (code_point >> 10));
        text += static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
    }
}

// One UTF-8 sequence at `at`: its code point and length, or nullopt for a
// byte that starts no well-formed sequence (overlong, surrogate, too large).
std::optional<std::pair<char32_t, std::size_t>> utf8_sequence(std::string_view bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return std::pair{char32_t(lead), std::size_t(1)};
    std::size_t length;
    char32_t code_point, smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code_point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code_point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (bytes.size() - at < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code_point = code_point << 6 | (next & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point < 0xE000)) {
        return std::nullopt;
    }
    return std::pair{code_point, length};
}

void append_utf8(std::string& bytes, char32_t code_point)
{
    if (code_point < 0x80) {
        bytes += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        bytes += static_cast<char>(0xC0 | code_point >> 6);
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        bytes += static_cast<char>(0xE0 | code_point >> 12);
        bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | code_point >> 18);
        bytes += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

}  // namespace

std::optional<CodePage> code_page(std::uint32_t number)
{
    switch (number) {
    case ansi_code_page:
    case thread_ansi_code_page:
    case windows_1252:
        return CodePage::windows_1252;
    case utf8:
        return CodePage::utf8;
    default:
        return std::nullopt;
    }
}

std::optional<std::u16string> decode(CodePage page, std::string_view bytes, bool strict)
{
    std::u16string text;
    if (page == CodePage::windows_1252) {
        for (char c : bytes) text += from_1252(static_cast<unsigned char>(c));
        return text;
    }
    for (std::size_t at = 0; at < bytes.size();) {
        const auto sequence = utf8_sequence(bytes, at);
        if (!sequence) {
            if (strict) return std::nullopt;
            text += replacement;
            ++at;
            continue;
        }
        append_utf16(text, sequence->first);
        at += sequence->second;
    }
    return text;
}

std::optional<Encoded> encode(CodePage page, std::u16string_view text, char default_character, bool strict)
{
    Encoded encoded;
    if (page == CodePage::windows_1252) {
        for (char16_t unit : text) {
            const auto byte = to_1252(unit);
            encoded.used_default |= !byte;
            encoded.bytes += byte ? static_cast<char>(*byte) : default_character;
        }
        return encoded;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code_point = text[i];
        const bool high = code_point >= 0xD800 && code_point < 0xDC00;
        const bool low_follows = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (high && low_follows) {
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code_point >= 0xD800 && code_point < 0xE000) {
            if (strict) return std::nullopt;
            code_point = replacement;
        }
        append_utf8(encoded.bytes, code_point);
    }
    return encoded;
}

}  // namespace host::emulated
