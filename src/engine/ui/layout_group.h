// Lines up the active children of an element, top to bottom (VerticalLayoutGroup) or left
// to right (HorizontalLayoutGroup), with padding and spacing: the lines of a log, a row of
// booster buttons. Children keep their own size along the line, or take a text's height;
// across it they stretch to the group or sit by `childAlignment`. With `fitContent` the
// group grows to hold them (the content of a scrolling list).
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/field_reader.h"
#include "engine/render/text_engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class LayoutGroup : public Component {
  public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childForceExpand = true;   // across the line: children stretch to the group
    bool childControlSize = false;  // along the line: a child with a text takes its height
    bool fitContent = false;        // the group's own size follows its children

    // Places the children; the canvas calls it before laying them out.
    void Arrange();
    // The same, with what the group's element is lent by its parent already known (the
    // canvas walk knows it).
    void Arrange(const RectTransform::Lent& parent) { ArrangeAlong(vertical(), parent); }

  protected:
    template <typename V>
    void GroupFields(V& v) {
        v("paddingLeft", paddingLeft);
        v("paddingRight", paddingRight);
        v("paddingTop", paddingTop);
        v("paddingBottom", paddingBottom);
        v("spacing", spacing);
        v("childAlignment", childAlignment);
        v("childForceExpand", childForceExpand);
        v("childControlSize", childControlSize);
        v("fitContent", fitContent);
    }
    // Top to bottom, or left to right.
    virtual bool vertical() const = 0;

  private:
    void ArrangeAlong(bool vertical, const RectTransform::Lent& parent);

    // The lists ArrangeAlong fills on every call (the canvas arranges every frame), kept
    // so that their room is reused; a copy of the group starts with its own, empty.
    struct Scratch {
        std::vector<class RectTransform*> children;
        std::vector<float> sizes;
        Scratch() = default;
        Scratch(const Scratch&) {}
        Scratch& operator=(const Scratch&) { return *this; }
    };
    Scratch scratch_;
};

class VerticalLayoutGroup : public LayoutGroup {
  public:
    template <typename V>
    void Fields(V& v) {
        GroupFields(v);
    }
    const char* typeName() const override { return "VerticalLayoutGroup"; }

  protected:
    bool vertical() const override { return true; }
};

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    template <typename V>
    void Fields(V& v) {
        GroupFields(v);
    }
    const char* typeName() const override { return "HorizontalLayoutGroup"; }

  protected:
    bool vertical() const override { return false; }
};

}  // namespace engine
