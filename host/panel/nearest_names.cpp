/*
 * Ranks known names by a case-insensitive Levenshtein distance to a name that matched none, keeps
 * those close enough and formats them as a note for an error message. nearest_names computes every
 * distance, filters and sorts; nearest_names_note joins up to three of its results.
 */
#include "host/panel/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace host {
namespace {

// Letters to insert, delete or change to turn one name into the other.
std::size_t edit_distance(std::string_view a, std::string_view b)
{
    auto same = [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); };
    // One row of the distance table: row[j] is the distance from the first i letters of a to the
    // first j of b, starting at j, the cost of inserting j letters.
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value at j - 1, saved before that cell is overwritten.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> nearest_names(std::string_view wrong, std::span<const std::string> known, std::size_t count)
{
    struct Candidate {
        std::size_t distance;
        const std::string* name;
    };
    std::vector<Candidate> near;
    for (const std::string& name : known) {
        const std::size_t distance = edit_distance(wrong, name);
        // Kept only when fewer than a third of the longer name's letters differ: for 9 letters,
        // distance 2 passes (6 < 9) and distance 3 fails (9 < 9 is false).
        if (distance * 3 < std::max(wrong.size(), name.size())) near.push_back({distance, &name});
    }
    // Stable, so names at equal distance keep the order of known.
    std::stable_sort(near.begin(), near.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance;
    });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < near.size() && i < count; ++i) names.push_back(*near[i].name);
    return names;
}

std::string nearest_names_note(std::string_view wrong, std::span<const std::string> known)
{
    const std::vector<std::string> names = nearest_names(wrong, known);
    if (names.empty()) return {};
    std::string note = "; nearest: ";
    for (std::size_t i = 0; i < names.size(); ++i) note += (i ? ", " : "") + names[i];
    return note;
}

}  // namespace host
