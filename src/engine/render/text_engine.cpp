/*
 * Turns a text and its settings into positioned lines, with widths measured by the font engine in
 * use. LayoutText picks the pixel size; at a given size the text is split at line breaks, wrapped
 * to the box, cut to its height if asked, then aligned by the anchor. Best fit repeats that layout
 * at several sizes and keeps the largest that fits. The engine is made once, on first use, so a
 * factory has to be set before then; without one, widths are estimated.
 */
#include "engine/render/text_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/log.h"

namespace engine {

namespace {
// Without a font library: a rough width so layout still works; nothing is drawn.
class EstimatingTextEngine : public TextEngine {
  public:
    // Fractions are cut off: at 20 pixels the ascent is 18 (from 18.6), the descent 4 (from 4.8),
    // the height and line skip 23 (from 23.4).
    FontMetrics Metrics(FontStyle, int px) override {
        return {static_cast<int>(px * 0.93f), static_cast<int>(px * 0.24f),
                static_cast<int>(px * 1.17f), static_cast<int>(px * 1.17f)};
    }
    int Measure(FontStyle style, int px, const std::string& utf8) override {
        int chars = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter counts once.
        // Four characters at 16 pixels measure 37 (64 x 0.58 = 37.12), in bold 40.
        for (unsigned char c : utf8)
            if ((c & 0xC0) != 0x80) ++chars;
        return static_cast<int>(chars * px * (style == FontStyle::Bold ? 0.63f : 0.58f));
    }
    ImageRef RenderLine(FontStyle, int, const std::string&) override { return nullptr; }
};

// The static inside a function can be set while globals of other files are still being
// initialised.
TextEngine::Factory& FactorySlot() {
    static TextEngine::Factory factory = nullptr;
    return factory;
}

// Byte length of the UTF-8 sequence that starts with c.
size_t Utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    // A stray continuation byte or an invalid lead byte counts as one, so a loop stepping by this
    // length still moves forward.
    return 1;
}

std::vector<std::string> SplitParagraphs(const std::string& text) {
    // Starting with one paragraph gives empty text one empty line. Carriage returns are dropped,
    // so a Windows line end breaks once.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// A run of spaces gives empty words: "a", two spaces and "b" become "a", "" and "b". WrapParagraph
// puts a space before a word when its line has text, which restores the run.
std::vector<std::string> SplitWords(const std::string& paragraph) {
    std::vector<std::string> words;
    std::string word;
    for (char c : paragraph) {
        if (c == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    return words;
}

// Greedy word wrap; a word wider than the box is broken between characters, unless
// `keepWords` (then it stands on a line of its own, too wide for the box).
void WrapParagraph(TextEngine& fonts, const TextSettings& s, int px, const std::string& paragraph,
                   std::vector<std::string>& lines, bool keepWords) {
    // A box laid out from broken content can be NaN or beyond any pixel count: its text is
    // not wrapped, as in a box without a width.
    const float width = std::floor(s.box.x + 0.5f);
    // NaN fails both comparisons, and the upper bound keeps the cast to int below defined.
    const bool boxed = width >= 1 && width < static_cast<float>(std::numeric_limits<int>::max());
    const int maxWidth = boxed ? static_cast<int>(width) : 0;
    if (!s.wrap || !boxed || fonts.Measure(s.font, px, paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    for (const std::string& word : SplitWords(paragraph)) {
        std::string candidate = line;
        if (!candidate.empty()) candidate += ' ';
        candidate += word;
        // The joined line is measured whole, since its width need not be the sum of its words'
        // widths.
        if (fonts.Measure(s.font, px, candidate) <= maxWidth) {
            line = candidate;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (keepWords || fonts.Measure(s.font, px, word) <= maxWidth) {
            line = word;
            continue;
        }
        // Whatever is left of the broken word stays in `line`, so the next word can follow it
        // there.
        for (size_t i = 0; i < word.size();) {
            size_t n = std::min(Utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
            std::string next = line + word.substr(i, n);
            // A line takes at least one character, so a box narrower than that gets one character
            // a line and no empty lines.
            if (!line.empty() && fonts.Measure(s.font, px, next) > maxWidth) {
                lines.push_back(line);
                line = word.substr(i, n);
            } else {
                line = next;
            }
            i += n;
        }
    }
    lines.push_back(line);
}

TextLayout LayoutAt(TextEngine& fonts, const std::string& text, const TextSettings& s, int px,
                    bool keepWords = false) {
    TextLayout layout;
    layout.pixelSize = px;
    layout.metrics = fonts.Metrics(s.font, px);
    std::vector<std::string> lines;
    for (const std::string& p : SplitParagraphs(text))
        WrapParagraph(fonts, s, px, p, lines, keepWords);
    float skip = std::round(layout.metrics.lineSkip * s.lineSpacing);
    // The last line adds its full height, not a skip: three lines with skip 23 and height 23 make
    // 69. In a box 50 high, truncating drops one line and stops at 46; the first line is kept even
    // if it is too tall.
    float blockHeight = lines.empty() ? 0 : skip * (lines.size() - 1) + layout.metrics.height;
    if (s.truncate && s.box.y > 0) {
        while (lines.size() > 1 && blockHeight > s.box.y + 0.5f) {
            lines.pop_back();
            blockHeight -= skip;
        }
    }
    // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so row 1,
    // column 2.
    int row = static_cast<int>(s.anchor) / 3, column = static_cast<int>(s.anchor) % 3;
    // May be negative: a block taller than its box sticks out at both ends when centred, and with
    // a box of height 0 it is centred on the origin.
    float top = row == 0 ? 0 : row == 1 ? (s.box.y - blockHeight) * 0.5f : s.box.y - blockHeight;
    top = std::round(top);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.text = lines[i];
        line.width = fonts.Measure(s.font, px, line.text);
        float x = column == 0   ? 0
                  : column == 1 ? (s.box.x - line.width) * 0.5f
                                : s.box.x - line.width;
        line.x = std::round(x);
        line.y = top + skip * i;
        layout.width = std::max(layout.width, static_cast<float>(line.width));
        layout.lines.push_back(std::move(line));
    }
    layout.height = blockHeight;
    return layout;
}

// Half a pixel of overflow is allowed, and a side of 0 or less sets no limit.
bool Fits(const TextLayout& l, const TextSettings& s) {
    if (s.box.y > 0 && l.height > s.box.y + 0.5f) return false;
    if (s.box.x > 0 && l.width > s.box.x + 0.5f) return false;
    return true;
}
// The largest size from lo to hi at which the text fits its box, or the text at lo when it
// fits at none; `fits` tells which.
TextLayout LargestFit(TextEngine& fonts, const std::string& text, const TextSettings& s, int lo,
                      int hi, bool keepWords, bool& fits) {
    // Binary search, which takes it that a text fitting at one size also fits at smaller ones.
    // `best` stays the layout at `lo`.
    TextLayout best = LayoutAt(fonts, text, s, lo, keepWords);
    fits = Fits(best, s);
    if (!fits) return best;
    while (lo < hi) {
        // Rounded up, or the search would never end: with lo 10 and hi 11, a mid of 10 that fits
        // would leave lo where it was.
        int mid = (lo + hi + 1) / 2;
        TextLayout l = LayoutAt(fonts, text, s, mid, keepWords);
        if (Fits(l, s)) {
            lo = mid;
            best = std::move(l);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}
}  // namespace

// The result lets a call stand as the initialiser of a global. Once Get has made the engine, a new
// factory has no effect.
bool TextEngine::SetFactory(Factory factory) {
    FactorySlot() = factory;
    return true;
}

TextEngine& TextEngine::Get() {
    static std::once_flag once;
    static std::unique_ptr<TextEngine> engine;
    std::call_once(once, [] {
        // A factory that returns null leads to the estimate too.
        if (FactorySlot()) engine = FactorySlot()();
        if (!engine) {
            Log::Warning("No font library: text is laid out but not drawn");
            engine = std::make_unique<EstimatingTextEngine>();
        }
    });
    return *engine;
}

TextLayout LayoutText(const std::string& text, const TextSettings& s) {
    TextEngine& fonts = TextEngine::Get();
    if (!s.bestFit) return LayoutAt(fonts, text, s, std::max(1, s.pixelSize));
    const int top = std::max(1, s.maxSize);
    // With minSize 10 and maxSize 40, a readableSize of 18 gives 18 and one of 50 gives 40. A
    // minSize above maxSize wins: the search has no range left and the text is laid out at
    // minSize.
    const int floor = std::max({1, s.minSize, std::min(s.readableSize, top)});
    bool fits = false;
    TextLayout best = LargestFit(fonts, text, s, floor, top, false, fits);
    if (fits || s.wrap) return best;
    // Too long for one line at a readable size: on more lines, broken at spaces only.
    TextSettings wrapped = s;
    wrapped.wrap = true;
    bool wrappedFits = false;
    // Words are kept whole, so one wider than the box makes a size fail instead of being broken to
    // fit.
    TextLayout lines = LargestFit(fonts, text, wrapped, floor, top, true, wrappedFits);
    // If wrapping does not help either, the unwrapped layout at the smallest allowed size is
    // returned, overflowing its box.
    return wrappedFits ? lines : best;
}

}  // namespace engine
