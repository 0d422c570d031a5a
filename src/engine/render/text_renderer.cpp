/*
 * Draws a block of text as one tinted rectangle per line. The font size becomes whole pixels, the
 * lines are laid out in pixels, and the results are divided by the same scale to place them in
 * local units around the object. The layout is kept between draws, while line images are asked for
 * on each draw.
 */
#include "engine/render/text_renderer.h"

#include <cmath>

#include "engine/component_registry.h"
#include "engine/transform.h"

namespace engine {

void TextRenderer::Draw(DrawContext& ctx) {
    // Empty text leaves before the cache check, so the initially empty `cachedText_` cannot pass
    // for a finished layout.
    if (text.empty() || color.a <= 0) return;
    float pixelScale = ctx.PixelScale(transform());
    int px = static_cast<int>(std::lround(fontSize * pixelScale));
    if (px < 1 || pixelScale <= 0) return;
    TextSettings s;
    s.font = font;
    s.pixelSize = px;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    s.anchor = alignment == TextAlignment::Left     ? TextAnchor::UpperLeft
               : alignment == TextAlignment::Center ? TextAnchor::UpperCenter
                                                    : TextAnchor::UpperRight;
    // Measure first, then lay the lines out in a box as wide as the widest line; kept
    // while the text and its size stay the same.
    if (cachedText_ != text || cachedSize_ != px || cachedFont_ != font ||
        cachedSpacing_ != lineSpacing || cachedAlignment_ != alignment) {
        cachedLayout_ = LayoutText(text, s);
        s.box = {cachedLayout_.width, cachedLayout_.height};
        cachedLayout_ = LayoutText(text, s);
        // These copies are the cache's key: a new field that feeds `s` needs one too. `anchor` and
        // `color` are applied below, so changing them needs no new layout.
        cachedText_ = text;
        cachedSize_ = px;
        cachedFont_ = font;
        cachedSpacing_ = lineSpacing;
        cachedAlignment_ = alignment;
    }
    const TextLayout& layout = cachedLayout_;

    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving row 1, column
    // 2.
    int row = static_cast<int>(anchor) / 3, column = static_cast<int>(anchor) % 3;
    // Top-left of the block in local units, y up.
    float w = layout.width / pixelScale, h = layout.height / pixelScale;
    float left = column == 0 ? 0 : column == 1 ? -w * 0.5f : -w;
    float top = row == 0 ? 0 : row == 1 ? h * 0.5f : h;
    ctx.kind = DrawKind::Text;
    TextEngine& fonts = TextEngine::Get();
    for (const TextLine& line : layout.lines) {
        ImageRef image = fonts.RenderLine(font, px, line.text);
        if (!image) continue;
        // Layout y grows downwards and local y upwards, so the rectangle starts at the line's
        // lower edge. At scale 100 with `top` 0.5, a line at y 20 and 30 high starts at 0.5 - 50 /
        // 100 = 0.
        Rect r{left + line.x / pixelScale, top - (line.y + image->height) / pixelScale,
               image->width / pixelScale, image->height / pixelScale};
        ctx.AddRect(transform(), r, image, {}, color);
    }
}

DEWDROP_COMPONENT(TextRenderer)

}  // namespace engine
