#pragma once

// Suggestions for a name that matches none: the known names that differ
// from it by the fewest letters, letters compared without regard to case.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// At most `count` names, nearest first (ties in the order given); names
// that differ in a third of their letters or more are left out.
std::vector<std::string> nearest_names(std::string_view wrong, std::span<const std::string> known,
                                       std::size_t count = 3);

// "; nearest: Airspeed_Kts, Airspeed_Mph", or "" when nothing is near.
std::string nearest_names_note(std::string_view wrong, std::span<const std::string> known);

}  // namespace host
