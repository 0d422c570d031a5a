// The layout rectangle of an interface element: where it sits and how big it is relative
// to its parent's rectangle. Anchors (fractions of the parent rectangle) fix its corners or
// its reference point; `sizeDelta` adds to the anchored size; `anchoredPosition` moves its
// pivot from the anchors' reference point. The layout writes the object's local position,
// so an element also has a world position; a move made to the transform directly (an
// animation clip) is kept by folding it into `anchoredPosition`.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/render/draw_context.h"
#include "engine/transform.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask2D;
class Selectable;

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    template <typename V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }
    const char* typeName() const override { return "RectTransform"; }

    enum class Axis { Horizontal, Vertical };

    // The rectangle in the element's own local units, relative to its pivot.
    Rect rect() const;
    // The parent's rectangle in the parent's local units (the canvas for a canvas's child).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Stretches to the whole parent rectangle.
    void StretchToParent();

    // Writes the local position from the anchors; called by the canvas before drawing.
    void ApplyLayout();

    // What a parent lends its children to lay out in: whether it is an element or a canvas
    // at all, and its rectangle (parentRect() of a child).
    struct Lent {
        bool lends = false;
        Rect rect;
    };
    // The same two, with what the parent lends already known: a walk down the tree hands
    // it from each element to its children instead of every element climbing to the canvas.
    // The walk runs these for every element every frame, so they are inline; only an
    // element that is also a canvas takes the longer way.
    void ApplyLayout(const Lent& parent) {
        if (!parent.lends || !transform()->parent()) return;
        Vector3& local = transform()->localPosition;
        // Something moved the transform since the last layout: keep the move.
        if (hasWritten_ && !(local.xy() == written_)) anchoredPosition += local.xy() - written_;
        const Rect& p = parent.rect;
        Vector2 reference = p.min() + Mul(p.size(), LerpV(anchorMin, anchorMax, pivot));
        Vector2 at = reference + anchoredPosition;
        local.x = at.x;
        local.y = at.y;
        written_ = at;
        hasWritten_ = true;
    }
    // What the parent lends this element, asked of the parent.
    Lent ParentLent() const;
    Rect RectIn(const Lent& parent) const {
        return roles().canvas ? CanvasRectIn(parent) : SizedIn(parent);
    }
    // What this element lends its children, given what its parent lends it.
    Lent LendsIn(const Lent& parent) const {
        // A screen canvas lends its own rectangle, as RectIn gives it.
        return {true, RectIn(parent)};
    }

    // The interface components of an object, as the canvas walk asks for them on every
    // element every frame.
    struct Roles {
        Canvas* canvas = nullptr;
        Selectable* selectable = nullptr;
        RectMask2D* mask = nullptr;
        std::vector<LayoutGroup*> layoutGroups;
        std::vector<CanvasGroup*> canvasGroups;
        std::vector<Graphic*> graphics;

        static Roles Of(const GameObject* object);
    };
    // This element's own, looked up again only after a component of its object came, went
    // or began to be destroyed (the object's componentsVersion moved).
    const Roles& roles() const {
        if (roles_.version != gameObject()->componentsVersion()) RefreshRoles();
        return roles_.roles;
    }

    // The rectangle from the anchors and sizeDelta, stretched inside what the parent lends:
    // RectIn of an element that is no screen canvas.
    Rect SizedIn(const Lent& parent) const {
        Vector2 size = sizeDelta;
        if (parent.lends) size = Mul(parent.rect.size(), anchorMax - anchorMin) + sizeDelta;
        return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    // SetSizeWithCurrentAnchors with what the parent lends already known.
    void SetSizeWithCurrentAnchors(Axis axis, float size, const Lent& parent);

  private:
    void RefreshRoles() const;
    // RectIn of an element that is also a canvas: a screen canvas sizes itself.
    Rect CanvasRectIn(const Lent& parent) const;
    static Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) {
        return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
    }

    Vector2 written_;
    bool hasWritten_ = false;
    // The cache behind roles(); a copy of the element looks its own components up.
    struct RolesMemo {
        uint64_t version = ~uint64_t{0};
        Roles roles;
        RolesMemo() = default;
        RolesMemo(const RolesMemo&) {}
        RolesMemo& operator=(const RolesMemo&) { return *this; }
    };
    mutable RolesMemo roles_;
};

}  // namespace engine
