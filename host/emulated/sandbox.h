#pragma once

// Windows paths of the emulated process's files. The process's current
// directory is the sandbox folder on this machine; a relative path resolves
// below it ("gauges\x.fhr" is <sandbox>/gauges/x.fhr), and a path that would
// leave it (a drive letter, a leading separator, ".." past its top) names
// no place, as a missing path would on Windows. Names keep their case: two
// spellings of one name are two files here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace host::emulated {

// The host path; nullopt with `error` set to the Windows error
// (ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME) when there is none.
std::optional<std::filesystem::path> sandbox_path(const std::filesystem::path& sandbox, std::string_view windows_path,
                                                  std::uint32_t& error);

}  // namespace host::emulated
