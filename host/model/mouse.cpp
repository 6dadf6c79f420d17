/*
 * Flattens a gauge's list of mouse areas into parent and child boxes in gauge pixels, then answers
 * point queries against them. The constructor walks the list once, keeping a stack of open
 * parents, so each box is offset by its innermost enclosing parent's origin and gets a depth one
 * more than that parent's. Child queries return the first matching child in list order, and the
 * tooltip query keeps the deepest matching parent. The returned pointers point into the map's own
 * vectors.
 */
#include "host/model/mouse.h"

namespace host {
namespace {

using frame::AreaKind;
using frame::Box;

// An all-zero box means the area takes its enclosing area's box and wholeness rather than a box of
// its own.
bool is_whole(const Box& box)
{
    return box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0;
}

}  // namespace

MouseMap::MouseMap(const std::vector<MouseArea>& areas)
{
    // The enclosing areas of the current position in the list, outermost first.
    std::vector<ResolvedArea> open = {{.area = {}, .box = {0, 0, 0, 0}, .whole = true, .depth = -1}};
    // The bottom stack entry stands for the whole gauge at depth -1, so top-level parents get
    // depth 0.
    for (const MouseArea& area : areas) {
        // Entries after an end-of-list marker are ignored.
        if (area.kind == AreaKind::end_of_list) break;
        const ResolvedArea& enclosing = open.back();
        ResolvedArea resolved = {.area = area, .box = enclosing.box, .whole = enclosing.whole,
                                 .depth = enclosing.depth + 1};
        if (!is_whole(area.box)) {
            // A box's origin is relative to its enclosing box: a parent at 10, 20 holding an area
            // with box 5, 5, 30, 8 gives 15, 25, 30, 8. The width and height are kept as given and
            // are not clipped to the parent.
            resolved.box = {enclosing.box.x + area.box.x, enclosing.box.y + area.box.y, area.box.width,
                            area.box.height};
            resolved.whole = false;
        }
        switch (area.kind) {
        case AreaKind::parent:
            parents_.push_back(resolved);
            // Only parents open a nesting level; children resolve against the innermost parent but
            // enclose nothing.
            open.push_back(resolved);
            break;
        case AreaKind::end_of_parent:
            // The whole-gauge entry is never popped, so an unmatched end of parent cannot empty
            // the stack.
            if (open.size() > 1) open.pop_back();
            break;
        case AreaKind::child:
            children_.push_back(resolved);
            break;
        default:
            break;
        }
    }
}

bool contains(const ResolvedArea& area, int x, int y)
{
    // A whole area matches any point, even one outside the gauge.
    if (area.whole) return true;
    // Boxes are half-open: x runs from box.x up to but not including box.x + width, so a zero
    // width or height matches nothing.
    return x >= area.box.x && x < area.box.x + area.box.width && y >= area.box.y &&
           y < area.box.y + area.box.height;
}

const ResolvedArea* MouseMap::child_for(int x, int y, std::uint32_t action) const
{
    for (const ResolvedArea& child : children_) {
        // An earlier overlapping child whose mask shares no bit with the action is passed over,
        // letting a later child answer.
        if ((child.area.click_mask & action) != 0 && contains(child, x, y)) return &child;
    }
    return nullptr;
}

const ResolvedArea* MouseMap::child_at(int x, int y) const
{
    for (const ResolvedArea& child : children_) {
        if (contains(child, x, y)) return &child;
    }
    return nullptr;
}

std::uint32_t MouseMap::tooltip_at(int x, int y) const
{
    std::uint32_t tooltip = 0;
    int depth = -1;
    for (const ResolvedArea& parent : parents_) {
        // The strict comparison keeps the first parent found at a given depth, and only a deeper
        // one found later replaces it. For example, parents at depth 0 (tooltip 5) and depth 1
        // (tooltip 9) that both hold the point give 9. Parents with tooltip 0 are skipped.
        if (parent.area.tooltip_id != 0 && parent.depth > depth && contains(parent, x, y)) {
            tooltip = parent.area.tooltip_id;
            depth = parent.depth;
        }
    }
    return tooltip;
}

}  // namespace host
