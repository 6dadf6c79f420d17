#pragma once

// A file the module opened through the C runtime, as msvcrt keeps it: in
// text mode (the default) each "\n" written goes to the file as "\r\n", and
// reading turns "\r\n" back into "\n" and ends at a Ctrl-Z; in binary mode
// ("b") the bytes pass unchanged. The standard streams are the host's own,
// unchanged.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace host::emulated {

class TextStream {
public:
    struct OpenError {
        std::int32_t errno_value;  // msvcrt's errno
        std::uint32_t last_error;  // the Windows error
    };

    // Opens in an fopen mode ("r", "w+", "ab", "rt"); null with the errors
    // msvcrt leaves when the mode is not one or the file does not open.
    static std::unique_ptr<TextStream> open(const std::filesystem::path& path, std::string_view mode,
                                            OpenError& error);
    // One of the host's standard streams, passed through.
    static std::unique_ptr<TextStream> standard(std::FILE* host);

    ~TextStream();
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    // False when buffered data could not be written.
    bool close();
    bool flush();
    // False on a write error (which stays set) or a stream not open for writing.
    bool write(std::string_view bytes);
    // The next character, or EOF at the end (for good, after a Ctrl-Z) or on an error.
    int get();

    bool at_end() const { return at_end_; }
    bool failed() const { return failed_; }

private:
    TextStream(std::FILE* file, bool owned, bool text, bool readable, bool writable);

    std::FILE* file_;
    bool owned_;
    bool text_;
    bool readable_;
    bool writable_;
    bool at_end_ = false;
    bool failed_ = false;
};

}  // namespace host::emulated
