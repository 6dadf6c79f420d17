#include "host/emulated/sandbox.h"

#include "host/emulated/system_errors.h"

#include <string>
#include <vector>

namespace host::emulated {
namespace {

bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

// Characters Windows allows in no file name.
bool forbidden(char c)
{
    return static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::filesystem::path> sandbox_path(const std::filesystem::path& sandbox, std::string_view windows_path,
                                                  std::uint32_t& error)
{
    const bool drive = windows_path.size() >= 2 && windows_path[1] == ':';
    if (windows_path.empty() || drive || is_separator(windows_path[0])) {
        error = error_path_not_found;
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= windows_path.size()) {
        std::size_t end = start;
        while (end < windows_path.size() && !is_separator(windows_path[end])) ++end;
        std::string name(windows_path.substr(start, end - start));
        start = end + 1;
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (names.empty()) {
                error = error_path_not_found;
                return std::nullopt;
            }
            names.pop_back();
            continue;
        }
        for (char c : name) {
            if (forbidden(c)) {
                error = error_invalid_name;
                return std::nullopt;
            }
        }
        // Windows drops trailing dots and spaces from a name.
        while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
        if (name.empty()) {
            error = error_invalid_name;
            return std::nullopt;
        }
        names.push_back(std::move(name));
    }
    if (names.empty()) {
        error = error_path_not_found;
        return std::nullopt;
    }
    std::filesystem::path path = sandbox;
    for (const std::string& name : names) path /= name;
    return path;
}

}  // namespace host::emulated
