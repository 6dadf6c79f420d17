#pragma once

// Mouse areas of a gauge resolved to gauge pixels, and what a mouse action
// at a point reaches.
//
// Parents nest; a box is relative to the innermost open parent's box. A box
// of 0, 0, 0, 0 covers the whole of its enclosing area (the whole gauge at
// the top). Where children overlap, the first in list order answers.

#include "host/model/descriptors.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

struct ResolvedArea {
    MouseArea area;
    frame::Box box;  // in gauge pixels
    bool whole;      // covers the whole enclosing area
    int depth;       // 0 for the outermost parent
};

class MouseMap {
public:
    explicit MouseMap(const std::vector<MouseArea>& areas);

    // The child whose box holds the point and whose click mask includes any
    // of the action's bits; null when none does.
    const ResolvedArea* child_for(int x, int y, std::uint32_t action) const;

    // The child under the point whatever its mask (for the cursor).
    const ResolvedArea* child_at(int x, int y) const;

    // The tooltip of the innermost parent that holds the point and has one; 0 none.
    std::uint32_t tooltip_at(int x, int y) const;

    const std::vector<ResolvedArea>& parents() const { return parents_; }
    const std::vector<ResolvedArea>& children() const { return children_; }

private:
    std::vector<ResolvedArea> parents_;
    std::vector<ResolvedArea> children_;
};

bool contains(const ResolvedArea& area, int x, int y);

}  // namespace host
