#pragma once

// A panel configuration as panel authors write it for the host: an INI file
// with a [Window Titles] section and one [WindowNN] section per panel
// window, each placing gauges in the window's design units.
//
//   [Window Titles]
//   Window00=Main panel
//
//   [Window00]
//   size_mm=1000,420
//   ident=MAIN_PANEL
//   gauge00=Brimsett!Airspeed_Kts, 20, 20, 160
//   gauge01=Brimsett!Registration, 820, 380, 150,, tD-EKRM r255 g214 b102
//
// A placement is Module!Gauge, x, y, width, height, parameter text. Width
// and height may be left out or empty; the parameter text is the rest of
// the line after the fifth comma as written, leading blanks dropped, so it
// may hold commas itself. Comments are lines that begin with ; or //.
// Section names and keys match whatever their case.
//
// Reading never stops at a bad line: each is a finding with its line and
// column, and the rest of the file is read.

#include "frame/records.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A file that cannot be read at all, in one line.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where something stands in the file: line and column from 1, columns in
// bytes. Line 0 stands for the file as a whole.
struct SourcePlace {
    int line = 0;
    int column = 0;
};

enum class Severity { error, warning };

struct Finding {
    SourcePlace at;
    Severity severity;
    std::string message;
};

// One gaugeNN line.
struct Placement {
    std::string key;  // "gauge00", as written
    SourcePlace at;   // the line's start
    std::string module;  // "Brimsett"
    SourcePlace module_at;
    std::string gauge;  // "Airspeed_Kts"
    SourcePlace gauge_at;
    frame::Point position;  // design units
    SourcePlace position_at;
    std::optional<int> width;   // design units; none: the gauge's default width
    std::optional<int> height;  // none: the gauge's own proportions
    SourcePlace size_at;
    std::string parameter_text;
    SourcePlace text_at;
};

// One [WindowNN] section.
struct WindowSection {
    int number;              // NN
    std::string section;     // "Window00", as written
    SourcePlace at;          // its header
    std::string title;       // from [Window Titles]; empty: none given
    std::string background;  // file=, as written; empty: none
    SourcePlace background_at;
    std::optional<frame::Size> size;  // size_mm=; none: the window cannot be drawn
    std::optional<int> position;      // position=, where the host puts the window on the screen
    bool visible = true;
    std::optional<std::uint32_t> ident;  // ident=
    SourcePlace ident_at;
    std::vector<Placement> placements;  // in file order
};

struct PanelConfiguration {
    std::string file;  // as named, for messages
    std::vector<WindowSection> windows;  // in file order
    std::vector<Finding> findings;       // in line order
};

// Longest line read, in bytes; a longer one is a finding and is skipped.
inline constexpr std::size_t longest_configuration_line = 4096;

// Throws ConfigurationError when the file cannot be opened or read.
PanelConfiguration read_panel_configuration(const std::string& path);

// The configuration in `text`; `file` names it in findings.
PanelConfiguration parse_panel_configuration(std::string_view text, std::string file);

// "panel.cfg:12:30: error: message", the form every finding is printed in.
std::string format_finding(const std::string& file, const Finding& finding);

}  // namespace host
