// Files of the process, all inside the sandbox folder that stands for the
// simulator's folder (the current directory). A Windows path is relative to
// it, separated by "\" or "/"; it may not leave the folder: a drive letter,
// a leading separator or a ".." above the top is refused. Names match the
// files on disk without regard to case, as on Windows (a new file takes the
// case it is given). The read-only attribute is the file's owner-write bit.
//
// Handles are synchronous: an OVERLAPPED structure is not taken. Moving a
// file into place (MoveFileA, MoveFileExA) is rename(2).

#include "win32/api.h"
#include "win32/environment.h"
#include "win32/functions.h"
#include "win32/record.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {
namespace {

namespace fs = std::filesystem;

// A path argument: as the caller wrote it (for the record) and where it
// lies on disk, or the last-error code that refuses it.
struct PathArgument {
    std::optional<std::string> text;
    fs::path path;
    std::uint32_t error = 0;
};

constexpr std::size_t longest_text = 32767;  // read that far to tell a long path from a missing end
constexpr std::string_view invalid_characters = "<>:\"|?*";

// The entry of `folder` that `name` means: itself when it exists, else one
// that differs only in case, else the name as given (a file to be made).
fs::path entry_named(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (fs::exists(folder / name, error)) return folder / name;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (same_ignoring_case(entry.path().filename().string(), name)) return entry.path();
    }
    return folder / name;
}

}  // namespace

std::uint32_t sandbox_path(const std::string& name, fs::path& path)
{
    if (name.empty()) return ERROR_PATH_NOT_FOUND;
    if (name.size() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    const bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    if (drive || name[0] == '\\' || name[0] == '/') return ERROR_ACCESS_DENIED;
    const bool invalid = std::ranges::any_of(name, [](unsigned char c) {
        return c < ' ' || invalid_characters.find(static_cast<char>(c)) != std::string_view::npos;
    });
    if (invalid) return ERROR_INVALID_NAME;

    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return ERROR_ACCESS_DENIED;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    path = environment().sandbox_folder();
    for (const std::string& part : parts) path = entry_named(path, part);
    return 0;
}

namespace {

PathArgument path_argument(Caller& caller, Address name)
{
    PathArgument argument = {.text = caller.try_text(name, longest_text)};
    argument.error = argument.text ? sandbox_path(*argument.text, argument.path) : ERROR_NOACCESS;
    return argument;
}

// A missing file: its folder is there (the file is missing) or not.
std::uint32_t missing(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path.parent_path(), error) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

bool read_only(const fs::path& path)
{
    std::error_code error;
    const fs::perms permissions = fs::status(path, error).permissions();
    return !error && (permissions & fs::perms::owner_write) == fs::perms::none;
}

void set_read_only(const fs::path& path, bool on)
{
    std::error_code error;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    on ? fs::perm_options::remove : fs::perm_options::add, error);
}

// Whether a new open may stand beside the handles already open on the file:
// each side must share what the other one does.
bool shares_with_open(const fs::path& path, bool readable, bool writable, std::uint32_t share)
{
    return std::ranges::none_of(environment().files, [&](const OpenFile& f) {
        return f.path == path && ((readable && !(f.share & FILE_SHARE_READ)) || (writable && !(f.share & FILE_SHARE_WRITE)) ||
                                  (f.readable && !(share & FILE_SHARE_READ)) || (f.writable && !(share & FILE_SHARE_WRITE)));
    });
}

// Deleting or renaming needs every open handle to share deletion.
bool may_remove(const fs::path& path)
{
    return std::ranges::all_of(environment().files, [&](const OpenFile& f) { return f.path != path || (f.share & FILE_SHARE_DELETE); });
}

OpenFile* open_file(Handle file)
{
    auto& files = environment().files;
    const auto at = std::ranges::find_if(files, [&](const OpenFile& f) { return f.handle == file; });
    return at == files.end() ? nullptr : &*at;
}

std::uint32_t error_from_errno(std::uint32_t otherwise)
{
    switch (errno) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return otherwise;
    }
}

// Makes a rename or a removal last before it returns.
void flush_folder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// The rename of a file into place, shared by MoveFileA and MoveFileExA:
// open handles follow the file to its new name.
bool rename_file(const fs::path& from, const fs::path& to, bool write_through)
{
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    for (OpenFile& file : environment().files) {
        if (file.path == from) file.path = to;
    }
    if (write_through) flush_folder(to.parent_path());
    return true;
}

const char* const disposition_names[] = {"0", "CREATE_NEW", "CREATE_ALWAYS", "OPEN_EXISTING", "OPEN_ALWAYS", "TRUNCATE_EXISTING"};

std::string access_text(bool readable, bool writable)
{
    return readable && writable ? "read/write" : readable ? "read" : writable ? "write" : "no access";
}

}  // namespace

Handle create_file_a(Caller& caller, Address name, std::uint32_t access, std::uint32_t share, Address,
                     std::uint32_t disposition, std::uint32_t flags, Handle)
{
    const bool readable = access & (GENERIC_READ | GENERIC_ALL);
    const bool writable = access & (GENERIC_WRITE | GENERIC_ALL);
    const PathArgument file = path_argument(caller, name);
    const bool known_disposition = disposition >= CREATE_NEW && disposition <= TRUNCATE_EXISTING;
    Call call("CreateFileA", text("%s, %s, share 0x%X, %s, 0x%X", in_quotes(file.text).c_str(), access_text(readable, writable).c_str(),
                                  share, known_disposition ? disposition_names[disposition] : std::to_string(disposition).c_str(), flags));
    const Handle invalid = caller.pointer_size() == 4 ? 0xFFFFFFFF : ~Handle{0};
    auto refuse = [&](std::uint32_t error) { return call.fails(invalid, "INVALID_HANDLE_VALUE", error); };

    if (call.switched_to_fail()) return refuse(ERROR_ACCESS_DENIED);
    if (!known_disposition || (disposition == TRUNCATE_EXISTING && !writable)) return refuse(ERROR_INVALID_PARAMETER);
    if (file.error) return refuse(file.error);
    std::error_code error;
    const fs::file_status status = fs::status(file.path, error);
    const bool exists = fs::exists(status);
    if (!exists && missing(file.path) == ERROR_PATH_NOT_FOUND) return refuse(ERROR_PATH_NOT_FOUND);
    if (exists && fs::is_directory(status)) return refuse(ERROR_ACCESS_DENIED);
    if (exists && disposition == CREATE_NEW) return refuse(ERROR_FILE_EXISTS);
    if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) return refuse(ERROR_FILE_NOT_FOUND);
    const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (exists && read_only(file.path) && (writable || truncates)) return refuse(ERROR_ACCESS_DENIED);
    if (!shares_with_open(file.path, readable, writable, share)) return refuse(ERROR_SHARING_VIOLATION);

    const int mode = writable ? (readable ? O_RDWR : O_WRONLY) : O_RDONLY;
    const int creation = disposition == CREATE_NEW ? O_CREAT | O_EXCL
                         : disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS ? O_CREAT
                                                                                       : 0;
    const int descriptor = ::open(file.path.c_str(), mode | creation | (truncates ? O_TRUNC : 0) | O_CLOEXEC, 0666);
    if (descriptor < 0) return refuse(error_from_errno(ERROR_ACCESS_DENIED));
    if ((!exists || disposition == CREATE_ALWAYS) && (flags & FILE_ATTRIBUTE_READONLY)) set_read_only(file.path, true);

    const Handle opened = environment().new_handle();
    environment().files.push_back({opened, file.path, descriptor, readable, writable, share});
    const bool kept = exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    environment().last_error = kept ? ERROR_ALREADY_EXISTS : NO_ERROR;
    return call.returns(opened, hex(opened), kept ? "error 183" : "");
}

std::int32_t read_file(Caller& caller, Handle file, Address buffer, std::uint32_t size, Address read, Address overlapped)
{
    Call call("ReadFile", text("%s, %u", handle(file).c_str(), size));
    const OpenFile* open = open_file(file);
    if (!open) return call.fails(0u, "FALSE", ERROR_INVALID_HANDLE);
    if (overlapped || !caller.try_write_u32(read, 0)) return call.fails(0u, "FALSE", ERROR_INVALID_PARAMETER);
    if (!open->readable) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
    unsigned char* target = size ? caller.try_write_bytes(buffer, size) : nullptr;
    if (size && !target) return call.fails(0u, "FALSE", ERROR_NOACCESS);
    if (call.switched_to_fail()) return call.fails(0u, "FALSE", ERROR_READ_FAULT);

    std::uint32_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(open->descriptor, target + done, size - done);
        if (got < 0) return call.fails(0u, "FALSE", ERROR_READ_FAULT);
        if (got == 0) break;
        done += static_cast<std::uint32_t>(got);
    }
    caller.try_write_u32(read, done);
    return call.returns(1u, "TRUE", text("read %u", done));
}

// Switched to fail, it writes half the bytes and then fails as a full disk.
std::int32_t write_file(Caller& caller, Handle file, Address buffer, std::uint32_t size, Address written, Address overlapped)
{
    Call call("WriteFile", text("%s, %u", handle(file).c_str(), size));
    const OpenFile* open = open_file(file);
    if (!open) return call.fails(0u, "FALSE", ERROR_INVALID_HANDLE);
    if (overlapped || !caller.try_write_u32(written, 0)) return call.fails(0u, "FALSE", ERROR_INVALID_PARAMETER);
    if (!open->writable) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
    const unsigned char* source = size ? caller.try_read_bytes(buffer, size) : nullptr;
    if (size && !source) return call.fails(0u, "FALSE", ERROR_NOACCESS);

    const bool disk_full = call.switched_to_fail();
    const std::uint32_t wanted = disk_full ? size / 2 : size;
    std::uint32_t done = 0;
    while (done < wanted) {
        const ssize_t put = ::write(open->descriptor, source + done, wanted - done);
        if (put < 0) break;
        done += static_cast<std::uint32_t>(put);
    }
    caller.try_write_u32(written, done);
    if (disk_full || done < size) return call.fails(0u, "FALSE", disk_full ? ERROR_DISK_FULL : error_from_errno(ERROR_WRITE_FAULT));
    return call.returns(1u, "TRUE", text("wrote %u", done));
}

std::int32_t flush_file_buffers(Caller&, Handle file)
{
    Call call("FlushFileBuffers", handle(file));
    const OpenFile* open = open_file(file);
    if (!open) return call.fails(0u, "FALSE", ERROR_INVALID_HANDLE);
    if (!open->writable) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
    if (call.switched_to_fail() || ::fsync(open->descriptor) != 0) return call.fails(0u, "FALSE", ERROR_WRITE_FAULT);
    return call.returns(1u, "TRUE");
}

// Closes files only: the other handles here (windows, movable memory,
// resources, memory files) are not kernel objects. Switched to fail, it
// closes the file all the same and reports that what was written did not
// all reach the disk, as a network drive may at the close.
std::int32_t close_handle(Caller&, Handle object)
{
    Call call("CloseHandle", handle(object));
    const OpenFile* open = open_file(object);
    if (!open) return call.fails(0u, "FALSE", ERROR_INVALID_HANDLE);
    ::close(open->descriptor);
    std::erase_if(environment().files, [&](const OpenFile& f) { return f.handle == object; });
    if (call.switched_to_fail()) return call.fails(0u, "FALSE", ERROR_WRITE_FAULT);
    return call.returns(1u, "TRUE");
}

std::int32_t delete_file_a(Caller& caller, Address name)
{
    const PathArgument file = path_argument(caller, name);
    Call call("DeleteFileA", in_quotes(file.text));
    if (file.error) return call.fails(0u, "FALSE", file.error);
    if (call.switched_to_fail()) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
    std::error_code error;
    const fs::file_status status = fs::status(file.path, error);
    if (!fs::exists(status)) return call.fails(0u, "FALSE", missing(file.path));
    if (fs::is_directory(status) || read_only(file.path)) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
    if (!may_remove(file.path)) return call.fails(0u, "FALSE", ERROR_SHARING_VIOLATION);
    if (::unlink(file.path.c_str()) != 0) return call.fails(0u, "FALSE", error_from_errno(ERROR_ACCESS_DENIED));
    return call.returns(1u, "TRUE");
}

namespace {

// The move of MoveFileA and MoveFileExA, once the call has taken its arguments.
std::int32_t move_file(Call& call, const PathArgument& from, const PathArgument& to, std::uint32_t flags)
{
    if (from.error || to.error) return call.fails(0u, "FALSE", from.error ? from.error : to.error);
    if (call.switched_to_fail()) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
    std::error_code error;
    if (!fs::exists(from.path, error)) return call.fails(0u, "FALSE", missing(from.path));
    const fs::file_status target = fs::status(to.path, error);
    if (!fs::exists(target) && missing(to.path) == ERROR_PATH_NOT_FOUND) return call.fails(0u, "FALSE", ERROR_PATH_NOT_FOUND);
    if (fs::exists(target) && from.path != to.path) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) return call.fails(0u, "FALSE", ERROR_ALREADY_EXISTS);
        if (fs::is_directory(target) || read_only(to.path)) return call.fails(0u, "FALSE", ERROR_ACCESS_DENIED);
        if (!may_remove(to.path)) return call.fails(0u, "FALSE", ERROR_SHARING_VIOLATION);
    }
    if (!may_remove(from.path)) return call.fails(0u, "FALSE", ERROR_SHARING_VIOLATION);
    if (!rename_file(from.path, to.path, flags & MOVEFILE_WRITE_THROUGH)) {
        return call.fails(0u, "FALSE", error_from_errno(ERROR_ACCESS_DENIED));
    }
    return call.returns(1u, "TRUE");
}

}  // namespace

// Renames a file; an existing file of the new name is not replaced.
std::int32_t move_file_a(Caller& caller, Address existing, Address new_name)
{
    const PathArgument from = path_argument(caller, existing);
    const PathArgument to = path_argument(caller, new_name);
    Call call("MoveFileA", text("%s, %s", in_quotes(from.text).c_str(), in_quotes(to.text).c_str()));
    return move_file(call, from, to, 0);
}

// MOVEFILE_COPY_ALLOWED changes nothing (one folder, one volume);
// MOVEFILE_DELAY_UNTIL_REBOOT and the others are not taken.
std::int32_t move_file_ex_a(Caller& caller, Address existing, Address replacement, std::uint32_t flags)
{
    const PathArgument from = path_argument(caller, existing);
    const PathArgument to = path_argument(caller, replacement);
    Call call("MoveFileExA", text("%s, %s, 0x%X", in_quotes(from.text).c_str(), in_quotes(to.text).c_str(), flags));
    constexpr std::uint32_t known_flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
    if ((flags & ~known_flags) || replacement == 0) return call.fails(0u, "FALSE", ERROR_INVALID_PARAMETER);
    return move_file(call, from, to, flags);
}

// A file is FILE_ATTRIBUTE_READONLY or FILE_ATTRIBUTE_NORMAL; no other
// attribute is kept.
std::uint32_t get_file_attributes_a(Caller& caller, Address name)
{
    const PathArgument file = path_argument(caller, name);
    Call call("GetFileAttributesA", in_quotes(file.text));
    auto refuse = [&](std::uint32_t error) { return call.fails(INVALID_FILE_ATTRIBUTES, "INVALID_FILE_ATTRIBUTES", error); };
    if (file.error) return refuse(file.error);
    if (call.switched_to_fail()) return refuse(ERROR_ACCESS_DENIED);
    std::error_code error;
    const fs::file_status status = fs::status(file.path, error);
    if (!fs::exists(status)) return refuse(missing(file.path));
    const std::uint32_t attributes = fs::is_directory(status) ? FILE_ATTRIBUTE_DIRECTORY
                                     : read_only(file.path)   ? FILE_ATTRIBUTE_READONLY
                                                              : FILE_ATTRIBUTE_NORMAL;
    return call.returns(attributes, hex(attributes));
}

}  // namespace win32
