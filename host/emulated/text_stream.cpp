#include "host/emulated/text_stream.h"

#include "host/emulated/system_errors.h"

#include <cerrno>
#include <string>

namespace host::emulated {
namespace {

constexpr int end_of_text = 0x1A;  // Ctrl-Z

struct Mode {
    const char* host;  // always binary: text mode is done here
    bool readable;
    bool writable;
};

// The host mode of an fopen mode's first letter, with and without "+".
struct ModeRow {
    char letter;
    Mode plain;
    Mode update;
};

constexpr ModeRow mode_rows[] = {
    {'r', {"rb", true, false}, {"r+b", true, true}},
    {'w', {"wb", false, true}, {"w+b", true, true}},
    {'a', {"ab", false, true}, {"a+b", true, true}},
};

struct ErrorRow {
    int host;
    std::int32_t crt;
    std::uint32_t windows;
};

constexpr ErrorRow error_rows[] = {
    {EACCES, errno_access, error_access_denied},
    {EPERM, errno_access, error_access_denied},
    {EISDIR, errno_access, error_access_denied},
    {EROFS, errno_access, error_access_denied},
    {EEXIST, errno_exists, 80},         // ERROR_FILE_EXISTS
    {EMFILE, errno_too_many_files, 4},  // ERROR_TOO_MANY_OPEN_FILES
    {ENOSPC, errno_no_space, 112},      // ERROR_DISK_FULL
};

TextStream::OpenError open_error(int host, const std::filesystem::path& path)
{
    if (host == ENOENT || host == ENOTDIR) {
        std::error_code ignored;
        const bool folder_exists = std::filesystem::is_directory(path.parent_path(), ignored);
        return {errno_no_entry, folder_exists ? error_file_not_found : error_path_not_found};
    }
    for (const ErrorRow& row : error_rows) {
        if (row.host == host) return {row.crt, row.windows};
    }
    return {errno_invalid, error_invalid_parameter};
}

}  // namespace

TextStream::TextStream(std::FILE* file, bool owned, bool text, bool readable, bool writable)
    : file_(file), owned_(owned), text_(text), readable_(readable), writable_(writable)
{
}

std::unique_ptr<TextStream> TextStream::open(const std::filesystem::path& path, std::string_view mode,
                                             OpenError& error)
{
    const Mode* chosen = nullptr;
    bool text = true, binary = false;
    for (const ModeRow& row : mode_rows) {
        if (!mode.empty() && mode[0] == row.letter) chosen = &row.plain;
    }
    for (std::size_t i = 1; chosen && i < mode.size(); ++i) {
        switch (mode[i]) {
        case '+':
            for (const ModeRow& row : mode_rows) {
                if (row.letter == mode[0]) chosen = &row.update;
            }
            break;
        case 'b':
            binary = true;
            text = false;
            break;
        case 't':
            text = true;
            break;
        case 'c':  // commit, no commit, and the access hints change nothing here
        case 'n':
        case 'S':
        case 'R':
        case 'T':
        case 'D':
            break;
        default:
            chosen = nullptr;
        }
    }
    if (!chosen || (binary && mode.find('t') != std::string_view::npos)) {
        error = {errno_invalid, error_invalid_parameter};
        return nullptr;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = {errno_access, error_access_denied};
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), chosen->host);
    if (!file) {
        error = open_error(errno, path);
        return nullptr;
    }
    return std::unique_ptr<TextStream>(new TextStream(file, true, text, chosen->readable, chosen->writable));
}

std::unique_ptr<TextStream> TextStream::standard(std::FILE* host)
{
    std::unique_ptr<TextStream> stream(new TextStream(host, false, false, host == stdin, host != stdin));
    // The process has no console to read: its input is at its end.
    stream->at_end_ = host == stdin;
    return stream;
}

TextStream::~TextStream()
{
    if (owned_ && file_) std::fclose(file_);
}

bool TextStream::close()
{
    if (!owned_) return flush();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
}

bool TextStream::flush()
{
    return std::fflush(file_) == 0;
}

bool TextStream::write(std::string_view bytes)
{
    if (!writable_) {
        failed_ = true;
        return false;
    }
    if (!text_) {
        failed_ |= std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
        return !failed_;
    }
    std::string translated;
    translated.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        if (c == '\n') translated += '\r';
        translated += c;
    }
    failed_ |= std::fwrite(translated.data(), 1, translated.size(), file_) != translated.size();
    return !failed_;
}

int TextStream::get()
{
    if (!readable_) {
        failed_ = true;
        return EOF;
    }
    if (at_end_) return EOF;
    const int c = std::fgetc(file_);
    if (c == EOF) {
        at_end_ = std::feof(file_);
        failed_ |= std::ferror(file_) != 0;
        return EOF;
    }
    if (!text_) return c;
    if (c == end_of_text) {
        at_end_ = true;
        return EOF;
    }
    if (c == '\r') {
        const int next = std::fgetc(file_);
        if (next == '\n') return '\n';
        if (next != EOF) std::ungetc(next, file_);
    }
    return c;
}

}  // namespace host::emulated
