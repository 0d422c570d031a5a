// Text standing in the world, drawn by cameras like a sprite: the number on a level button
// of the map. `fontSize` is the height of the font in world units; the text is laid out
// around the object's position by `anchor` and its lines aligned by `alignment`.
#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/text_engine.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::pair<const char*, TextAlignment> items[] = {
        {"Left", TextAlignment::Left},
        {"Center", TextAlignment::Center},
        {"Right", TextAlignment::Right}};
};

class TextRenderer : public Renderer {
  public:
    std::string text;
    FontStyle font = FontStyle::Bold;
    float fontSize = 0.4f;  // world units
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color;
    float lineSpacing = 1;

    template <typename V>
    void Fields(V& v) {
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("anchor", anchor);
        v("alignment", alignment);
        v("color", color);
        v("lineSpacing", lineSpacing);
        RendererFields(v);
    }
    const char* typeName() const override { return "TextRenderer"; }
    void Draw(DrawContext& ctx) override;

  protected:
    Color* animatedColor() override { return &color; }

  private:
    TextLayout cachedLayout_;
    std::string cachedText_;
    int cachedSize_ = 0;
    FontStyle cachedFont_ = FontStyle::Normal;
    float cachedSpacing_ = 0;
    TextAlignment cachedAlignment_ = TextAlignment::Center;
};

}  // namespace engine
