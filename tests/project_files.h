#pragma once

// The project's own files that the tests read: its source folder and the
// sample aircraft's panel.

#include <filesystem>

namespace project_files {

inline const std::filesystem::path source = GAUGE_SOURCE_DIR;
inline const std::filesystem::path sample_panel = source / "examples" / "panel.cfg";

}  // namespace project_files
