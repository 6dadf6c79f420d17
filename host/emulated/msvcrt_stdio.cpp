// msvcrt's stdio (cdecl) in the emulated process: files in the process's
// current directory (the sandbox) in text or binary mode, the standard
// streams, which are the host's, and the printf family formatting into
// files and into the module's buffers.

#include "host/emulated/format.h"
#include "host/emulated/function_entry.h"
#include "host/emulated/msvcrt.h"
#include "host/emulated/system_errors.h"
#include "host/emulated/text_stream.h"
#include "host/model/module_space.h"

#include <cstring>

namespace host::emulated {
namespace {

// FILE: _ptr, _cnt, _base, _flag, _file, _charbuf, _bufsiz, _tmpfname.
constexpr std::uint32_t file_record_size = 32;
// Byte offsets within a 32-bit FILE record: _flag follows the three 4-byte fields _ptr, _cnt and
// _base, and _file follows _flag.
constexpr Address flag_field = 12;
constexpr Address descriptor_field = 16;
// Values written into _flag: fopen picks io_read_write for any mode with '+', otherwise io_read
// for a mode starting with 'r' and io_write for the rest.
constexpr std::uint32_t io_read = 0x01, io_write = 0x02, io_read_write = 0x80;

constexpr std::uint32_t iob_entries = 20;  // msvcrt's _iob holds this many FILE records
// Counts every entry of open_files, so the three standard streams, once made, use up part of it.
constexpr std::size_t most_open_files = 512;
constexpr std::int32_t end_of_file = -1;

// --- Streams ------------------------------------------------------------------

bool is_standard(Process& process, Address file)
{
    // Records inside the _iob block belong to it and are not freed one by one; the whole 20-record
    // range counts, though only the first three get streams.
    const Address iob = process.runtime().standard_streams;
    return iob != 0 && file >= iob && file < iob + iob_entries * file_record_size;
}

// Turns a FILE address into its host stream. A null FILE sets errno to invalid and gives null,
// which each caller here turns into its failure result; a non-null address not in open_files
// throws ModuleFault instead of returning.
TextStream* stream_at(Process& process, Address file)
{
    if (file == 0) {
        set_errno(process, errno_invalid);
        return nullptr;
    }
    const auto open = process.runtime().open_files.find(file);
    if (open == process.runtime().open_files.end()) {
        throw ModuleFault("FILE " + hex_address(file) + " is not an open stream");
    }
    return open->second.get();
}

Address crt_fopen(Process& process, Address path, Address mode)
{
    std::filesystem::path host_path;
    // The module's path is resolved inside the sandbox first; its error is mapped to errno
    // (invalid name to invalid, access denied to access, anything else to no entry) and also kept
    // as the last error.
    const std::uint32_t error = win32::sandbox_path(std::string(process.text(path)), host_path);
    if (error != 0) {
        set_errno(process, error == error_invalid_name    ? errno_invalid
                           : error == error_access_denied ? errno_access
                                                          : errno_no_entry);
        set_last_error(error);
        return 0;
    }
    if (process.runtime().open_files.size() >= most_open_files) {
        set_errno(process, errno_too_many_files);
        return 0;
    }
    TextStream::OpenError failure = {};
    auto stream = TextStream::open(host_path, process.text(mode), failure);
    if (!stream) {
        set_errno(process, failure.errno_value);
        set_last_error(failure.last_error);
        return 0;
    }
    const auto record = static_cast<Address>(process.allocate(file_record_size));
    if (record == 0) {
        set_errno(process, errno_no_memory);
        return 0;
    }
    const std::string_view letters = process.text(mode);
    const bool update = letters.find('+') != std::string_view::npos;
    // For example "rb" gives io_read, "w" and "a" give io_write, and "r+" or "a+b" give
    // io_read_write.
    process.write_u32(record + flag_field, update ? io_read_write : letters[0] == 'r' ? io_read : io_write);
    // The _file number is 3 plus the current count of open streams; with only the three standard
    // ones open, the first fopen gets 6.
    process.write_u32(record + descriptor_field, static_cast<std::uint32_t>(3 + process.runtime().open_files.size()));
    // The record's address is the key that every other function here uses to find the stream.
    process.runtime().open_files.emplace(record, std::move(stream));
    return record;
}

std::int32_t crt_fclose(Process& process, Address file)
{
    TextStream* stream = stream_at(process, file);
    if (!stream) return end_of_file;
    // The stream leaves open_files whether or not its close succeeds; only the return value
    // reports the failure.
    const bool closed = stream->close();
    process.runtime().open_files.erase(file);
    // Standard records live inside the _iob block, so only records from fopen go back to the heap.
    if (!is_standard(process, file)) process.heap().release(file);
    return closed ? 0 : end_of_file;
}

std::int32_t crt_fflush(Process& process, Address file)
{
    if (file == 0) {
        // A null FILE flushes every stream in open_files and reports 0 without looking at each
        // flush's result.
        for (auto& [record, stream] : process.runtime().open_files) stream->flush();
        return 0;
    }
    TextStream* stream = stream_at(process, file);
    return stream && stream->flush() ? 0 : end_of_file;
}

std::int32_t crt_feof(Process& process, Address file)
{
    TextStream* stream = stream_at(process, file);
    return stream && stream->at_end();
}

std::int32_t crt_ferror(Process& process, Address file)
{
    TextStream* stream = stream_at(process, file);
    return stream && stream->failed();
}

// --- Reading --------------------------------------------------------------------

// Reads a line: up to count - 1 characters, ending after a newline.
Address crt_fgets(Process& process, Address buffer, std::int32_t count, Address file)
{
    TextStream* stream = stream_at(process, file);
    if (!stream || count <= 0) return 0;
    std::string line;
    // Stops one short of count to leave room for the terminator: count 5 reads at most 4
    // characters, and count 1 reads none and stores only the terminator.
    while (line.size() + 1 < static_cast<std::uint32_t>(count)) {
        const int c = stream->get();
        if (c == EOF) break;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    // Nothing read before end of file gives null, except with count 1, where the empty string is
    // stored and buffer returned.
    if (line.empty() && count > 1) return 0;
    std::memcpy(process.write_bytes(buffer, line.size() + 1), line.c_str(), line.size() + 1);
    return buffer;
}

std::uint32_t crt_fread(Process& process, Address buffer, std::uint32_t size, std::uint32_t count, Address file)
{
    TextStream* stream = stream_at(process, file);
    if (!stream || size == 0 || count == 0) return 0;
    const std::uint64_t total = std::uint64_t(size) * count;
    std::string bytes;
    while (bytes.size() < total) {
        const int c = stream->get();
        if (c == EOF) break;
        bytes += static_cast<char>(c);
    }
    if (!bytes.empty()) std::memcpy(process.write_bytes(buffer, bytes.size()), bytes.data(), bytes.size());
    // Only whole items count: with size 4 and 10 bytes read the result is 2, though all 10 bytes
    // were stored.
    return static_cast<std::uint32_t>(bytes.size() / size);
}

// --- Writing ---------------------------------------------------------------------

std::int32_t crt_fputc(Process& process, std::int32_t character, Address file)
{
    TextStream* stream = stream_at(process, file);
    const char c = static_cast<char>(character);
    // On success the written character comes back as an unsigned char value, so a character of -1
    // gives 255 rather than -1.
    return stream && stream->write({&c, 1}) ? static_cast<unsigned char>(c) : end_of_file;
}

std::int32_t crt_fputs(Process& process, Address text, Address file)
{
    TextStream* stream = stream_at(process, file);
    return stream && stream->write(process.text(text)) ? 0 : end_of_file;
}

std::uint32_t crt_fwrite(Process& process, Address buffer, std::uint32_t size, std::uint32_t count, Address file)
{
    TextStream* stream = stream_at(process, file);
    if (!stream || size == 0 || count == 0) return 0;
    const std::uint64_t total = std::uint64_t(size) * count;
    // A total beyond 32 bits is refused with errno invalid rather than read from the module's
    // memory.
    if (total > 0xFFFFFFFF) {
        set_errno(process, errno_invalid);
        return 0;
    }
    const auto* bytes = reinterpret_cast<const char*>(process.read_bytes(buffer, static_cast<std::size_t>(total)));
    // The write is all or nothing here: success reports every item and failure reports none.
    return stream->write({bytes, static_cast<std::size_t>(total)}) ? count : 0;
}

std::int32_t print_to(Process& process, Address file, Address format, ArgumentCursor& arguments)
{
    TextStream* stream = stream_at(process, file);
    // Both a null FILE and a failed write give -1; success gives the number of bytes formatted.
    if (!stream) return -1;
    const std::string text = format_text(process, process.text(format), arguments);
    return stream->write(text) ? static_cast<std::int32_t>(text.size()) : -1;
}

std::int32_t crt_fprintf(Process& process, const win32::Arguments& arguments)
{
    // The variable arguments start after the two fixed words, the FILE and the format.
    ArgumentCursor values(arguments, 2);
    return print_to(process, arguments.word(0), arguments.word(1), values);
}

std::int32_t crt_vfprintf(Process& process, Address file, Address format, Address va_list)
{
    // Here the arguments are read from the module's va_list in process memory rather than from the
    // call's own words.
    ArgumentCursor values(process, va_list);
    return print_to(process, file, format, values);
}

// --- Formatting into the module's buffers ------------------------------------------

std::int32_t print_into(Process& process, Address buffer, Address format, ArgumentCursor& arguments)
{
    const std::string text = format_text(process, process.text(format), arguments);
    // The whole text plus terminator is written with no size limit, and the result leaves the
    // terminator out.
    std::memcpy(process.write_bytes(buffer, text.size() + 1), text.c_str(), text.size() + 1);
    return static_cast<std::int32_t>(text.size());
}

// _snprintf: a text of exactly `count` characters gets no terminator, and a
// longer one is cut there and makes the result -1.
std::int32_t print_into_at_most(Process& process, Address buffer, std::uint32_t count, Address format,
                                ArgumentCursor& arguments)
{
    const std::string text = format_text(process, process.text(format), arguments);
    // Worked with count 5: "hi" is stored with its terminator and gives 2; "hello" is stored as 5
    // bytes with no terminator and gives 5; "hello!" stores "hello" and gives -1.
    if (text.size() < count) {
        std::memcpy(process.write_bytes(buffer, text.size() + 1), text.c_str(), text.size() + 1);
        return static_cast<std::int32_t>(text.size());
    }
    // A count of 0 writes nothing; the result is then 0 for an empty text and -1 otherwise.
    if (count != 0) std::memcpy(process.write_bytes(buffer, count), text.data(), count);
    return text.size() == count ? static_cast<std::int32_t>(count) : -1;
}

std::int32_t crt_sprintf(Process& process, const win32::Arguments& arguments)
{
    ArgumentCursor values(arguments, 2);
    return print_into(process, arguments.word(0), arguments.word(1), values);
}

std::int32_t crt_vsprintf(Process& process, Address buffer, Address format, Address va_list)
{
    ArgumentCursor values(process, va_list);
    return print_into(process, buffer, format, values);
}

std::int32_t crt_snprintf(Process& process, const win32::Arguments& arguments)
{
    ArgumentCursor values(arguments, 3);
    return print_into_at_most(process, arguments.word(0), arguments.word(1), arguments.word(2), values);
}

std::int32_t crt_vsnprintf(Process& process, Address buffer, std::uint32_t count, Address format, Address va_list)
{
    ArgumentCursor values(process, va_list);
    return print_into_at_most(process, buffer, count, format, values);
}

// The msvcrt exports this file provides, each bound by name to its handler with the cdecl
// convention.
const win32::Function functions[] = {
    cdecl_function<crt_fopen>(msvcrt, "fopen"),
    cdecl_function<crt_fclose>(msvcrt, "fclose"),
    cdecl_function<crt_fflush>(msvcrt, "fflush"),
    cdecl_function<crt_feof>(msvcrt, "feof"),
    cdecl_function<crt_ferror>(msvcrt, "ferror"),
    cdecl_function<crt_fgets>(msvcrt, "fgets"),
    cdecl_function<crt_fread>(msvcrt, "fread"),
    cdecl_function<crt_fputc>(msvcrt, "fputc"),
    cdecl_function<crt_fputs>(msvcrt, "fputs"),
    cdecl_function<crt_fwrite>(msvcrt, "fwrite"),
    cdecl_function<crt_fprintf>(msvcrt, "fprintf"),
    cdecl_function<crt_vfprintf>(msvcrt, "vfprintf"),
    cdecl_function<crt_sprintf>(msvcrt, "sprintf"),
    cdecl_function<crt_vsprintf>(msvcrt, "vsprintf"),
    cdecl_function<crt_snprintf>(msvcrt, "_snprintf"),
    cdecl_function<crt_vsnprintf>(msvcrt, "_vsnprintf"),
};

}  // namespace

Address standard_streams(Process& process)
{
    // Made once per process: the first call allocates all 20 records and registers stdin, stdout
    // and stderr, and later calls return the same address.
    Address& iob = process.runtime().standard_streams;
    if (iob != 0) return iob;
    iob = static_cast<Address>(process.allocate(iob_entries * file_record_size));
    std::FILE* const host_streams[] = {stdin, stdout, stderr};
    for (std::uint32_t i = 0; i < std::size(host_streams); ++i) {
        const Address record = iob + i * file_record_size;
        // Records 0, 1 and 2 get _file 0, 1 and 2; stdin is marked for reading and the other two
        // for writing.
        process.write_u32(record + flag_field, i == 0 ? io_read : io_write);
        process.write_u32(record + descriptor_field, i);
        process.runtime().open_files.emplace(record, TextStream::standard(host_streams[i]));
    }
    return iob;
}

std::span<const win32::Function> msvcrt_stdio_functions()
{
    return functions;
}

}  // namespace host::emulated
