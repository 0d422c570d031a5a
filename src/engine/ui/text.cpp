/*
 * Draws a string as one textured quad per laid-out line and reports the size it would like.
 * Settings turns the component's fields into pixel values, Layout calls LayoutText only when
 * something it depends on has changed, and Draw divides the pixel results by the same scale to
 * return to canvas units. The measuring methods use a scale of 1, so their pixels are canvas
 * units.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/component_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Decides whether a kept layout can be reused. A field that Settings fills has to be compared here
// too, or a change to it would leave the old layout in use.
bool Same(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.pixelSize == b.pixelSize && a.anchor == b.anchor &&
           a.wrap == b.wrap && a.truncate == b.truncate && a.bestFit == b.bestFit &&
           a.minSize == b.minSize && a.maxSize == b.maxSize && a.readableSize == b.readableSize &&
           a.lineSpacing == b.lineSpacing && a.box.x == b.box.x && a.box.y == b.box.y;
}
}  // namespace

TextSettings Text::Settings(float pixelScale) const {
    TextSettings s;
    s.font = font;
    // Rounded to whole pixels and at least 1: size 28 at a scale of 1.5 gives 42.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    s.anchor = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.bestFit = resizeTextForBestFit;
    s.minSize = std::max(1, static_cast<int>(std::lround(resizeTextMinSize * pixelScale)));
    s.maxSize = std::max(1, static_cast<int>(std::lround(resizeTextMaxSize * pixelScale)));
    // On a screen that shows the canvas smaller (landscape), still no less than 12 pixels.
    s.readableSize =
        std::max(readablePixels, static_cast<int>(std::lround(readableFontSize * pixelScale)));
    s.lineSpacing = lineSpacing;
    if (RectTransform* rt = rectTransform()) s.box = rt->rect().size() * pixelScale;
    return s;
}

// The returned reference points into the memo, so the next call with changed input overwrites it.
// Drawing and the two measurements pass different settings; sharing one memo would make them push
// out each other's layout.
const TextLayout& Text::Layout(LayoutMemo& memo, const TextSettings& s) const {
    const TextEngine* fonts = &TextEngine::Get();
    if (memo.fonts != fonts || memo.text != text || !Same(memo.settings, s)) {
        memo.layout = LayoutText(text, s);
        memo.fonts = fonts;
        memo.text = text;
        memo.settings = s;
    }
    return memo.layout;
}

float Text::preferredWidth() const {
    TextSettings s = Settings(1);
    s.wrap = false;
    s.bestFit = false;
    return Layout(preferredWidth_, s).width;
}

// The wrap setting is kept, so for wrapped text the height depends on the rectangle's current
// width, which has to be set first. Truncation is off so that lines beyond the box count as well.
float Text::preferredHeight() const {
    TextSettings s = Settings(1);
    s.bestFit = false;
    s.truncate = false;
    return Layout(preferredHeight_, s).height;
}

void Text::Draw(DrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    float pixelScale = ctx.PixelScale(transform());
    // The scale is a divisor below, so zero must not get past here.
    if (pixelScale <= 0) return;
    TextSettings s = Settings(pixelScale);
    const TextLayout& layout = Layout(drawn_, s);
    Rect r = rt->rect();
    Color c = drawColor();
    std::vector<UIQuad> quads;
    TextEngine& fonts = TextEngine::Get();
    for (const TextLine& line : layout.lines) {
        ImageRef image = fonts.RenderLine(font, layout.pixelSize, line.text);
        if (!image) continue;
        // Lines are placed from the rectangle's top-left corner, y down in pixels.
        float x0 = r.xMin() + line.x / pixelScale, x1 = x0 + image->width / pixelScale;
        // At a scale of 2, a line.y of 30 and an image 40 pixels high put the quad from 15 to 35
        // units below the rectangle's top.
        float y1 = r.yMax() - line.y / pixelScale, y0 = y1 - image->height / pixelScale;
        UIQuad q;
        q.image = image;
        q.v[0] = {{x0, y0}, {0, 1}, c};
        q.v[1] = {{x0, y1}, {0, 0}, c};
        q.v[2] = {{x1, y1}, {1, 0}, c};
        q.v[3] = {{x1, y0}, {1, 1}, c};
        quads.push_back(q);
    }
    ctx.kind = DrawKind::Text;
    EmitQuads(ctx, quads);
}

DEWDROP_COMPONENT(Text)

}  // namespace engine
