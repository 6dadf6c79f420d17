// Multimedia files on memory: the caller's own buffer is the file (the
// "MEM " I/O procedure, with or without MMIO_ALLOCBUF), read through RIFF
// chunk descent. Every read is bounded by the buffer: a chunk whose size
// runs past the end is read up to the end and skipped no further. Reads are
// not bounded by chunks, as in Windows: reading past a chunk's end goes on
// into the next chunk's header. Disk files, other I/O procedures and
// writing are not offered.

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/layouts.h"
#include "win32/record.h"

#include <algorithm>
#include <cstring>

namespace win32 {
namespace {

constexpr std::uint32_t access_mask = 0x3;
constexpr std::uint32_t share_mask = 0x70;  // MMIO_EXCLUSIVE .. MMIO_DENYNONE: nothing to share on memory

MemoryFile* memory_file(Caller& caller, Handle file)
{
    auto& files = environment().memory_files;
    const auto at = std::ranges::find_if(files, [&](const MemoryFile& f) { return f.space == &caller && f.handle == file; });
    return at == files.end() ? nullptr : &*at;
}

// A chunk header as MMCKINFO holds it.
struct Chunk {
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    std::uint32_t form_type = 0;
    std::uint32_t data_offset = 0;
    std::uint32_t flags = 0;
};

std::optional<Chunk> read_chunk_info(Caller& caller, Address at)
{
    const unsigned char* bytes = caller.try_read_bytes(at, mmckinfo::size);
    if (!bytes) return std::nullopt;
    Chunk chunk;
    std::memcpy(&chunk.id, bytes + mmckinfo::id, 4);
    std::memcpy(&chunk.size, bytes + mmckinfo::chunk_size, 4);
    std::memcpy(&chunk.form_type, bytes + mmckinfo::form_type, 4);
    std::memcpy(&chunk.data_offset, bytes + mmckinfo::data_offset, 4);
    std::memcpy(&chunk.flags, bytes + mmckinfo::flags, 4);
    return chunk;
}

// The four-byte word of the file at `offset`, when the file holds it.
std::optional<std::uint32_t> file_word(Caller& caller, const MemoryFile& file, std::uint64_t offset, std::uint64_t end)
{
    if (offset + 4 > end) return std::nullopt;
    const unsigned char* bytes = caller.try_read_bytes(file.buffer + offset, 4);
    if (!bytes) return std::nullopt;
    std::uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// An MMRESULT, recorded as its number.
std::uint32_t answer(Call& call, std::uint32_t result, std::string_view outputs = {})
{
    return call.returns(result, text("%u", result), outputs);
}

bool is_list(std::uint32_t id)
{
    return id == FOURCC_RIFF || id == FOURCC_LIST;
}

// The chunk at `offset` within [offset, end), header and form type read.
std::optional<Chunk> chunk_at(Caller& caller, const MemoryFile& file, std::uint64_t offset, std::uint64_t end)
{
    const std::optional<std::uint32_t> id = file_word(caller, file, offset, end);
    const std::optional<std::uint32_t> size = file_word(caller, file, offset + 4, end);
    if (!id || !size) return std::nullopt;
    Chunk chunk = {.id = *id, .size = *size, .data_offset = static_cast<std::uint32_t>(offset + 8)};
    if (is_list(*id)) {
        const std::optional<std::uint32_t> form_type = file_word(caller, file, offset + 8, end);
        if (!form_type) return std::nullopt;
        chunk.form_type = *form_type;
    }
    return chunk;
}

// What a descent looks for; zero in either field matches anything.
struct Sought {
    std::uint32_t id;
    std::uint32_t form_type;
    bool search;
};

Sought sought(const Chunk& given, std::uint32_t flags)
{
    if (flags & MMIO_FINDRIFF) return {FOURCC_RIFF, given.form_type, true};
    if (flags & MMIO_FINDLIST) return {FOURCC_LIST, given.form_type, true};
    if (flags & MMIO_FINDCHUNK) return {given.id, 0, true};
    return {0, 0, false};
}

std::string sought_text(const Sought& want)
{
    if (!want.search) return "next chunk";
    if (is_list(want.id)) return fourcc(want.id) + " " + (want.form_type ? fourcc(want.form_type) : "any");
    return want.id ? fourcc(want.id) : "any";
}

bool found(const Sought& want, const Chunk& chunk)
{
    return !want.search || ((want.id == 0 || want.id == chunk.id) && (want.form_type == 0 || want.form_type == chunk.form_type));
}

}  // namespace

// A memory file only: fccIOProc "MEM " with no procedure of the caller's
// and a buffer of its own. A file name is ignored, as Windows' memory
// procedure ignores it; MMIO_ALLOCBUF keeps the caller's buffer as the file.
Handle mmio_open_a(Caller& caller, Address, Address info, std::uint32_t flags)
{
    const MmioInfoFields& fields = mmioinfo_fields(caller);
    const unsigned char* given = caller.try_read_bytes(info, fields.size);
    std::uint32_t io_proc_code = 0;
    std::int32_t length = 0;
    Address buffer = 0, io_proc = 0;
    bool readable = given != nullptr;
    if (given) {
        std::memcpy(&io_proc_code, given + fields.io_proc_code, 4);
        std::memcpy(&length, given + fields.buffer_length, 4);
        const std::optional<Address> given_io_proc = caller.try_read_address(info + fields.io_proc);
        const std::optional<Address> given_buffer = caller.try_read_address(info + fields.buffer);
        readable = given_io_proc && given_buffer;
        io_proc = given_io_proc.value_or(0);
        buffer = given_buffer.value_or(0);
    }
    Call call("mmioOpenA", text("%s %d bytes, 0x%X", fourcc(io_proc_code).c_str(), length, flags));
    if (!readable) return call.returns(Handle{0}, "NULL");
    auto refuse = [&](std::uint32_t error) {
        caller.try_write_u32(info + fields.error, error);
        return call.returns(Handle{0}, "NULL", text("error %u", error));
    };

    const std::uint32_t known_flags = access_mask | share_mask | MMIO_ALLOCBUF;
    if ((flags & ~known_flags) || io_proc_code != FOURCC_MEM || io_proc != 0 || buffer == 0) return refuse(MMIOERR_CANNOTOPEN);
    if ((flags & access_mask) == access_mask || length < 0 || (length > 0 && !caller.try_read_bytes(buffer, length))) {
        return refuse(MMSYSERR_INVALPARAM);
    }
    if (call.switched_to_fail()) return refuse(MMIOERR_OUTOFMEMORY);

    const Handle file = environment().new_handle();
    environment().memory_files.push_back(
        {&caller, file, buffer, static_cast<std::uint32_t>(length), 0, (flags & access_mask) != MMIO_WRITE});
    caller.try_write_u32(info + fields.error, MMSYSERR_NOERROR);
    return call.returns(file, hex(file));
}

// With a parent, the search starts where the file stands, which must lie in
// the parent's data, and ends with it. A descent that finds nothing leaves
// the file where it stood.
std::uint32_t mmio_descend(Caller& caller, Handle file, Address chunk, Address parent, std::uint32_t flags)
{
    const std::optional<Chunk> given = read_chunk_info(caller, chunk);
    const std::optional<Chunk> outer = parent ? read_chunk_info(caller, parent) : std::nullopt;
    const Sought want = sought(given.value_or(Chunk{}), flags);
    Call call("mmioDescend", text("%s, %s, %s, 0x%X", handle(file).c_str(), sought_text(want).c_str(),
                                  parent ? (outer ? fourcc(outer->id).c_str() : "unreadable") : "no parent", flags));
    MemoryFile* open = memory_file(caller, file);
    if (!open) return answer(call, MMSYSERR_INVALHANDLE);
    if (!given || (parent && !outer)) return answer(call, MMSYSERR_INVALPARAM);
    const auto not_found = [&] { return answer(call, MMIOERR_CHUNKNOTFOUND); };
    if (call.switched_to_fail() || !open->readable) return not_found();

    std::uint64_t end = open->size;
    if (parent) {
        const Chunk bounds = outer.value_or(Chunk{});
        const std::uint64_t parent_end = std::uint64_t{bounds.data_offset} + bounds.size;
        if (open->position < bounds.data_offset || open->position >= parent_end) return not_found();
        end = std::min(end, parent_end);
    }
    for (std::uint64_t offset = open->position;;) {
        const std::optional<Chunk> next = chunk_at(caller, *open, offset, end);
        if (!next) return not_found();
        if (found(want, *next)) {
            unsigned char* out = caller.try_write_bytes(chunk, mmckinfo::size);
            std::memcpy(out + mmckinfo::id, &next->id, 4);
            std::memcpy(out + mmckinfo::chunk_size, &next->size, 4);
            if (is_list(next->id)) std::memcpy(out + mmckinfo::form_type, &next->form_type, 4);
            std::memcpy(out + mmckinfo::data_offset, &next->data_offset, 4);
            std::memcpy(out + mmckinfo::flags, &next->flags, 4);
            open->position = next->data_offset + (is_list(next->id) ? 4 : 0);
            return answer(call, MMSYSERR_NOERROR,
                          text("%s %u at %u", fourcc(next->id).c_str(), next->size, next->data_offset));
        }
        offset = std::uint64_t{next->data_offset} + next->size + (next->size & 1);
    }
}

// Moves to the end of the chunk (past its pad byte), which must lie in the
// file. A chunk written since its descent would be fixed up here; writing
// is not offered, so MMIO_DIRTY is not looked at.
std::uint32_t mmio_ascend(Caller& caller, Handle file, Address chunk, std::uint32_t flags)
{
    const std::optional<Chunk> left = read_chunk_info(caller, chunk);
    Call call("mmioAscend", text("%s, %s, 0x%X", handle(file).c_str(), left ? fourcc(left->id).c_str() : "unreadable", flags));
    MemoryFile* open = memory_file(caller, file);
    if (!open) return answer(call, MMSYSERR_INVALHANDLE);
    if (!left) return answer(call, MMSYSERR_INVALPARAM);
    const std::uint64_t end = std::uint64_t{left->data_offset} + left->size + (left->size & 1);
    if (call.switched_to_fail() || end > open->size) return answer(call, MMIOERR_CANNOTSEEK);
    open->position = static_cast<std::uint32_t>(end);
    return answer(call, MMSYSERR_NOERROR);
}

std::int32_t mmio_read(Caller& caller, Handle file, Address buffer, std::int32_t size)
{
    Call call("mmioRead", text("%s, %d", handle(file).c_str(), size));
    MemoryFile* open = memory_file(caller, file);
    if (!open || size < 0 || !open->readable || call.switched_to_fail()) return call.returns(-1, "-1");
    const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(size), open->size - open->position);
    if (count > 0) {
        const unsigned char* source = caller.try_read_bytes(open->buffer + open->position, count);
        unsigned char* target = caller.try_write_bytes(buffer, count);
        if (!source || !target) return call.returns(-1, "-1");
        std::memmove(target, source, count);
        open->position += count;
    }
    return call.returns(static_cast<std::int32_t>(count), text("%u", count));
}

// Switched to fail, the file stays open, as when Windows cannot flush it.
std::uint32_t mmio_close(Caller& caller, Handle file, std::uint32_t flags)
{
    Call call("mmioClose", text("%s, 0x%X", handle(file).c_str(), flags));
    if (!memory_file(caller, file)) return answer(call, MMSYSERR_INVALHANDLE);
    if (call.switched_to_fail()) return answer(call, MMIOERR_CANNOTWRITE);
    std::erase_if(environment().memory_files, [&](const MemoryFile& f) { return f.space == &caller && f.handle == file; });
    return answer(call, MMSYSERR_NOERROR);
}

}  // namespace win32
