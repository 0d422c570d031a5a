// A label on the interface: a title, a counter, a button's caption. Laid out in its
// rectangle by `alignment`, wrapped at its width, optionally shrunk to fit (down to a
// readable size, then onto more lines); rasterised at
// the screen's real pixel size so it is sharp at every resolution. DejaVu Sans for body
// text, DejaVu Sans Bold for titles and numbers; Cyrillic and other scripts of the fonts
// are drawn.
#pragma once

#include <string>

#include "engine/field_reader.h"
#include "engine/render/text_engine.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::pair<const char*, HorizontalWrapMode> items[] = {
        {"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}};
};
enum class VerticalWrapMode { Truncate, Overflow };
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr std::pair<const char*, VerticalWrapMode> items[] = {
        {"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}};
};

class Text : public Graphic {
  public:
    std::string text;
    FontStyle font = FontStyle::Normal;
    int fontSize = 28;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10, resizeTextMaxSize = 40;
    // Best fit shrinks a text no further than this (canvas units, at most the largest size):
    // smaller reads badly on a phone, so a longer text goes onto more lines instead.
    static constexpr int readableFontSize = 15, readablePixels = 12;
    float lineSpacing = 1;

    template <typename V>
    void Fields(V& v) {
        v("text", text);
        v("font", font);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("horizontalOverflow", horizontalOverflow);
        v("verticalOverflow", verticalOverflow);
        v("resizeTextForBestFit", resizeTextForBestFit);
        v("resizeTextMinSize", resizeTextMinSize);
        v("resizeTextMaxSize", resizeTextMaxSize);
        v("lineSpacing", lineSpacing);
        GraphicFields(v);
    }
    const char* typeName() const override { return "Text"; }

    Text() { raycastTarget = false; }

    // Size the text takes at its font size, in canvas units (no wrapping for the width).
    float preferredWidth() const;
    float preferredHeight() const;
    void Draw(DrawContext& ctx) override;

  private:
    TextSettings Settings(float pixelScale) const;
    // A text laid out once and kept while its string, its settings (font, size, box...) and
    // the font engine are the same: it is drawn every frame, and a layout group asks for its
    // texts' sizes every frame.
    struct LayoutMemo {
        const TextEngine* fonts = nullptr;  // null: never laid out
        std::string text;
        TextSettings settings;
        TextLayout layout;
    };
    const TextLayout& Layout(LayoutMemo& memo, const TextSettings& s) const;
    mutable LayoutMemo drawn_, preferredWidth_, preferredHeight_;
};

}  // namespace engine
