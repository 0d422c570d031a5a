/*
 * Arranges children in two passes: the first measures them and adds up the line, the second writes
 * their anchors, pivots, sizes and anchored positions. It does not touch local positions, so the
 * children must have their layout applied afterwards to move. One routine serves both directions
 * by picking x or y through Along and Across.
 */
#include "engine/ui/layout_group.h"

#include <vector>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
// Returns a reference, so the same call can read or assign the chosen axis.
float& Along(Vector2& v, bool vertical) {
    return vertical ? v.y : v.x;
}
float& Across(Vector2& v, bool vertical) {
    return vertical ? v.x : v.y;
}
}  // namespace

void LayoutGroup::Arrange() {
    if (RectTransform* self = gameObject()->rectTransform())
        ArrangeAlong(vertical(), self->ParentLent());
}

void LayoutGroup::ArrangeAlong(bool vertical, const RectTransform::Lent& parent) {
    RectTransform* self = gameObject()->rectTransform();
    if (!self) return;
    std::vector<RectTransform*>& children = scratch_.children;
    std::vector<float>& sizes = scratch_.sizes;
    children.clear();
    sizes.clear();
    // Inactive children are left out, so they take neither room nor spacing.
    for (Transform* t : transform()->children())
        if (auto* rt = t->gameObject()->rectTransform(); rt && t->gameObject()->activeSelf())
            children.push_back(rt);

    // Sizes along the line.
    float total = vertical ? paddingTop + paddingBottom : paddingLeft + paddingRight;
    for (RectTransform* rt : children) {
        // sizeDelta is the real length only while both anchors along the line coincide, which the
        // placing loop below sees to.
        float size = Along(rt->sizeDelta, vertical);
        if (childControlSize)
            if (Text* text = rt->GetComponent<Text>())
                size = vertical ? text->preferredHeight() : text->preferredWidth();
        sizes.push_back(size);
        total += size;
    }
    // The empty check matters: size() is unsigned, and 0 - 1 would wrap to a huge number. Three
    // children with spacing 10 add 20.
    if (!children.empty()) total += spacing * (children.size() - 1);
    // Resizing must come before RectIn, so that the spare room is worked out from the new size.
    if (fitContent)
        self->SetSizeWithCurrentAnchors(
            vertical ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, total,
            parent);

    Rect r = self->RectIn(parent);
    float length = vertical ? r.height : r.width;
    // The alignment is read as row * 3 + column, so 5 means row 1, column 2.
    int row = static_cast<int>(childAlignment) / 3, column = static_cast<int>(childAlignment) % 3;
    // Where the line starts: from the top (vertical) or the left, moved by the alignment.
    int alongPlace = vertical ? row : column;
    float start = vertical ? paddingTop : paddingLeft;
    // With length 200 and total 120 the spare is 80, and a centred line starts 40 further on.
    // Overflowing children make it negative, and a centred line then sticks out equally at both
    // ends.
    float spare = length - total;
    if (alongPlace == 1) start += spare * 0.5f;
    if (alongPlace == 2) start += spare;
    // Rows count down from the top but y grows upward, hence the flip.
    int acrossPlace = vertical ? column : 2 - row;  // 0 left / bottom ... 2 right / top
    float lo = vertical ? paddingLeft : paddingBottom, hi = vertical ? paddingRight : paddingTop;

    float at = start;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* rt = children[i];
        // Along: anchored to the top (or left) edge, pivot on that edge.
        float edge = vertical ? 1.0f : 0.0f;
        Along(rt->anchorMin, vertical) = Along(rt->anchorMax, vertical) = edge;
        Along(rt->pivot, vertical) = edge;
        Along(rt->sizeDelta, vertical) = sizes[i];
        // Distance from the top edge is negative because y points up.
        Along(rt->anchoredPosition, vertical) = vertical ? -at : at;
        // Across.
        if (childForceExpand) {
            Across(rt->anchorMin, vertical) = 0;
            Across(rt->anchorMax, vertical) = 1;
            float p = Across(rt->pivot, vertical);
            Across(rt->sizeDelta, vertical) = -(lo + hi);
            // This keeps the paddings exact for any pivot. With a group 200 wide, lo 10, hi 20 and
            // pivot 0.5, the size is 170 and the position -5, so the child spans 10 to 180.
            Across(rt->anchoredPosition, vertical) = lo - p * (lo + hi);
        } else {
            float a = acrossPlace * 0.5f;
            Across(rt->anchorMin, vertical) = Across(rt->anchorMax, vertical) = a;
            Across(rt->pivot, vertical) = a;
            Across(rt->anchoredPosition, vertical) = acrossPlace == 0   ? lo
                                                     : acrossPlace == 2 ? -hi
                                                                        : (lo - hi) * 0.5f;
        }
        at += sizes[i] + spacing;
    }
}

DEWDROP_COMPONENT(VerticalLayoutGroup)
DEWDROP_COMPONENT(HorizontalLayoutGroup)

}  // namespace engine
