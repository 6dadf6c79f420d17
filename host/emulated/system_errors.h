#pragma once

// The Windows error codes our functions leave as the thread's last error,
// and the C runtime's errno values (msvcrt numbers them as below).

#include "win32/environment.h"

#include <cstdint>

namespace host::emulated {

enum SystemError : std::uint32_t {
    error_success = 0,
    error_file_not_found = 2,
    error_path_not_found = 3,
    error_access_denied = 5,
    error_invalid_handle = 6,
    error_not_enough_memory = 8,
    error_bad_length = 24,
    error_invalid_parameter = 87,
    error_insufficient_buffer = 122,
    error_invalid_name = 123,
    error_module_not_found = 126,
    error_procedure_not_found = 127,
    error_no_more_items = 259,
    error_invalid_address = 487,
    error_no_access = 998,
    error_invalid_flags = 1004,
    error_no_unicode_translation = 1113,
};

enum CrtError : std::int32_t {
    errno_no_entry = 2,          // ENOENT
    errno_io = 5,                // EIO
    errno_bad_file = 9,          // EBADF
    errno_no_memory = 12,        // ENOMEM
    errno_access = 13,           // EACCES
    errno_exists = 17,           // EEXIST
    errno_invalid = 22,          // EINVAL
    errno_too_many_files = 24,   // EMFILE
    errno_no_space = 28,         // ENOSPC
    errno_range = 34,            // ERANGE
    errno_illegal_sequence = 42,  // EILSEQ
};

inline void set_last_error(std::uint32_t code)
{
    win32::environment().last_error = code;
}

}  // namespace host::emulated
