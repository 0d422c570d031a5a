// Text effects: a drop shadow under a title, or an outline all around it, drawn as tinted
// copies of the text's quads behind it.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/graphic.h"

namespace engine {

class Shadow : public Component, public IMeshEffect {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  // canvas units
    bool useGraphicAlpha = true;

    template <typename V>
    void Fields(V& v) {
        v("effectColor", effectColor);
        v("effectDistance", effectDistance);
        v("useGraphicAlpha", useGraphicAlpha);
    }
    const char* typeName() const override { return "Shadow"; }
    void ModifyMesh(std::vector<UIQuad>& quads) override;

  protected:
    void AddCopies(std::vector<UIQuad>& quads, const std::vector<Vector2>& offsets) const;
};

class Outline : public Shadow {
  public:
    const char* typeName() const override { return "Outline"; }
    void ModifyMesh(std::vector<UIQuad>& quads) override;
};

}  // namespace engine
