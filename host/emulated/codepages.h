#pragma once

// The two code pages of the emulated process, as MultiByteToWideChar and
// WideCharToMultiByte convert them: Windows-1252 (the process's ANSI code
// page) and UTF-8. Texts of 16-bit units on the wide side.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::emulated {

enum class CodePage { windows_1252, utf8 };

// CP_ACP and CP_THREAD_ACP are the ANSI code page; nullopt for a code page
// the process does not have.
std::optional<CodePage> code_page(std::uint32_t number);

// Bytes to 16-bit units. A byte sequence with no character becomes U+FFFD,
// or fails (nullopt) when `strict`.
std::optional<std::u16string> decode(CodePage page, std::string_view bytes, bool strict);

struct Encoded {
    std::string bytes;
    bool used_default = false;  // a character the code page lacks became `default_character`
};

// 16-bit units to bytes. A lone surrogate becomes U+FFFD in UTF-8, or fails
// when `strict`.
std::optional<Encoded> encode(CodePage page, std::u16string_view text, char default_character, bool strict);

}  // namespace host::emulated
