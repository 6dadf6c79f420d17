// libFuzzer target: the panel configuration reader on arbitrary files. Each
// input is a whole file, zero bytes, lone carriage returns and unending
// lines included. AddressSanitizer and UBSan watch the reader and its
// handing of lines to the INI parser; the checks below are what the
// reader promises about what it returns.

#include "host/panel/panel_configuration.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

void require(bool promise)
{
    if (!promise) __builtin_trap();
}

bool inside(host::SourcePlace at, int lines)
{
    return at.line >= 1 && at.line <= lines && at.column >= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    const host::PanelConfiguration configuration = host::parse_panel_configuration(text, "fuzz.cfg");

    for (const host::Finding& finding : configuration.findings) {
        require(inside(finding.at, lines) && !finding.message.empty());
    }
    for (const host::WindowSection& window : configuration.windows) {
        require(inside(window.at, lines));
        require(!window.size || (window.size->width > 0 && window.size->height > 0));
        for (const host::Placement& placement : window.placements) {
            require(inside(placement.at, lines) && placement.at.line > window.at.line);
            require(!placement.module.empty() && !placement.gauge.empty());
            require(placement.gauge.find_first_of(" \t") == std::string::npos);
            require(placement.width.value_or(1) > 0 && placement.height.value_or(1) > 0);
            require(placement.parameter_text.size() < host::longest_configuration_line);
        }
    }
    return 0;
}
