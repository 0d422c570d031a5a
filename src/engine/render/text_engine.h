// Fonts for drawing text: measuring and rasterising single lines in DejaVu Sans or DejaVu
// Sans Bold at a pixel size, and laying out a text in a box (alignment, word wrapping,
// shrinking to fit). Lines are rasterised white on transparent, at the exact pixel size they
// are drawn, and tinted when drawn, so text stays crisp at every screen size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/field_reader.h"
#include "engine/math.h"
#include "engine/render/draw_list.h"

namespace engine {

enum class FontStyle { Normal, Bold };
template <>
struct EnumNames<FontStyle> {
    static constexpr std::pair<const char*, FontStyle> items[] = {
        {"Normal", FontStyle::Normal}, {"Regular", FontStyle::Normal}, {"Bold", FontStyle::Bold}};
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<const char*, TextAnchor> items[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;   // below the baseline, positive
    int height = 0;    // of a rasterised line
    int lineSkip = 0;  // from one baseline to the next
};

class TextEngine {
  public:
    virtual ~TextEngine() = default;
    virtual FontMetrics Metrics(FontStyle style, int pixelSize) = 0;
    // Advance width of a line in pixels.
    virtual int Measure(FontStyle style, int pixelSize, const std::string& utf8) = 0;
    // The line white on transparent, `Metrics().height` pixels high; null for empty text.
    virtual ImageRef RenderLine(FontStyle style, int pixelSize, const std::string& utf8) = 0;
    // Called once per drawn frame, so that lines and font sizes no frame has used for a
    // while can be let go (a score that counts up asks for a new line every frame).
    virtual void EndFrame() {}

    // The font backend in use (SDL_ttf when it is linked in, else an estimate that draws
    // nothing).
    static TextEngine& Get();
    using Factory = std::unique_ptr<TextEngine> (*)();
    static bool SetFactory(Factory factory);
};

struct TextSettings {
    FontStyle font = FontStyle::Normal;
    int pixelSize = 16;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = true;       // break lines at the box's width
    bool truncate = false;  // drop lines that do not fit the box's height
    bool bestFit = false;   // shrink from maxSize down to minSize until it fits
    int minSize = 10, maxSize = 40;
    // Best fit never goes below this size (nor below minSize; at most maxSize): a text that
    // would have to shrink further is broken at its spaces instead, even one that does not
    // wrap otherwise, and the largest size that fits that way is taken.
    int readableSize = 0;
    float lineSpacing = 1;
    Vector2 box;  // pixels; width 0 means no width limit
};

struct TextLine {
    std::string text;
    float x = 0, y = 0;  // top-left of the rasterised line, pixels from the box's top-left
    int width = 0;
};

struct TextLayout {
    int pixelSize = 0;
    FontMetrics metrics;
    std::vector<TextLine> lines;
    float width = 0, height = 0;  // of the whole block
};

TextLayout LayoutText(const std::string& text, const TextSettings& settings);

}  // namespace engine
