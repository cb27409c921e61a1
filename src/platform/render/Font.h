#pragma once
// A TrueType font baked once into a coverage atlas, and text layout on it.
// Layout works in pixels with y up (the canvas convention); world text scales
// the same layout down to metres.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace nw {

struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bottom-left and top-right corners, pixels
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates of (x0, y0) and (x1, y1)
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<float> lineWidths;  // pixels, one per line
    float width = 0;                // the widest line
    float height = 0;               // all lines, from the first line's ascent to the last one's descent
};

struct TextBox {
    UiRect rect;  // a zero-size rect aligns the text around a point
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;  // break between words to fit rect.width
};

class Font {
public:
    // Bakes Latin-1 and common punctuation at bakeSize pixels per em.
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error = nullptr, float bakeSize = 48.0f);
    // The game's font from content/fonts, else the system's copy of it; null
    // (with a log line) when neither can be read, and then no text is drawn.
    static std::shared_ptr<Font> LoadDefault();

    float LineHeight(float size) const { return lineHeight_ * size; }
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }  // negative: below the baseline
    // Width of the widest line, pixels at size pixels per em.
    float MeasureWidth(std::string_view utf8, float size) const;
    TextLayout Layout(std::string_view utf8, float size, const TextBox& box) const;

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    // Coverage, one byte a texel, row 0 at atlas v = 0.
    const std::vector<std::uint8_t>& AtlasPixels() const { return atlas_; }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    Font();
    struct Glyphs;
    std::unique_ptr<Glyphs> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    float bakeSize_ = 48.0f;
    // Per pixel of font size (size 1 em).
    float ascent_ = 0.8f, descent_ = -0.2f, lineHeight_ = 1.2f;

    struct Line {
        std::u32string text;
        float width = 0;
    };
    std::vector<Line> BreakLines(std::string_view utf8, float size, float wrapWidth) const;
    float Advance(char32_t c, char32_t next, float size) const;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

}  // namespace nw
