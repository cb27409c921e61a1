/*
 * Bakes a TrueType file into one coverage atlas and lays out UTF-8 text as quads that sample it.
 * Load checks the bytes, hands them to stb_truetype, packs the glyphs and stores the vertical
 * metrics for size 1, which are multiplied by the wanted size later. Layout gets its lines from
 * BreakLines, which decodes the text and measures it with Advance; Layout then moves its pen with
 * the same Advance, so measured widths and drawn positions agree. Code points outside the baked
 * ranges are drawn as the fallback character.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

// libstb already holds the implementation; only the declarations are wanted here.
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#ifndef NW_RENDER_CONTENT_DIR
#define NW_RENDER_CONTENT_DIR "content"
#endif

namespace nw {

namespace {
// A run of count consecutive code points. The position of a run in kRanges is also its position in
// Glyphs::packed, so both follow the same order.
struct Range {
    char32_t first;
    int count;
};
// Latin-1 covers the menus' languages; the rest is punctuation that pasted text brings.
constexpr std::array<Range, 8> kRanges{{
    {0x20, 95}, {0xA0, 96}, {0x2013, 2}, {0x2018, 4}, {0x201C, 4}, {0x2026, 1}, {0x20AC, 1}, {0xFFFD, 1},
}};
// Must lie inside one of kRanges: Advance and Layout use the result of looking it up without a
// further check.
constexpr char32_t kFallback = U'?';

// TrueType numbers are big-endian. The caller must make sure that four bytes from at onwards
// exist.
std::uint32_t ReadU32(const std::vector<unsigned char>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// stb_truetype trusts the file; check the table directory ourselves so a broken
// file is refused instead of read out of bounds.
bool PlausibleFontFile(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    const std::uint32_t tag = ReadU32(d, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */) return false;
    const std::size_t tables = (std::size_t{d[4]} << 8) | d[5];
    // The header takes 12 bytes and each table record 16, so 10 tables need at least 172 bytes.
    // This has to hold before the loop reads any record.
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t entry = 12 + t * 16;
        // Held in 64 bits so that the sum cannot wrap: offset 0xFFFFFFF0 plus length 0x20 would be
        // 0x10 in 32 bits and pass the size check.
        const std::uint64_t offset = ReadU32(d, entry + 8), length = ReadU32(d, entry + 12);
        if (offset + length > d.size()) return false;
    }
    return true;
}
}  // namespace

// What stb_truetype needs for as long as the font is used. info points into fileData, so those
// bytes must neither move nor be changed after stbtt_InitFont.
struct Font::Glyphs {
    std::vector<unsigned char> fileData;
    stbtt_fontinfo info{};
    std::array<std::vector<stbtt_packedchar>, kRanges.size()> packed;

    // Gives the baked record of a code point together with its range and its place there: U+2019
    // is range 3, index 1. On a miss it returns null and leaves index and range untouched.
    const stbtt_packedchar* Find(char32_t c, int& index, std::size_t& range) const {
        for (std::size_t r = 0; r < kRanges.size(); ++r) {
            if (c >= kRanges[r].first && c < kRanges[r].first + static_cast<char32_t>(kRanges[r].count)) {
                index = static_cast<int>(c - kRanges[r].first);
                range = r;
                return &packed[r][static_cast<std::size_t>(index)];
            }
        }
        return nullptr;
    }
};

Font::Font() : glyphs_(std::make_unique<Glyphs>()) {}
// Defined here because unique_ptr can only destroy Glyphs where the type is complete.
Font::~Font() = default;

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            // The lead byte gives the top bits and each continuation byte six more. For C3 A9,
            // 0x03 shifted by six and joined with 0x29 is 0xE9.
            cp = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) {  // truncated sequence at the end
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a start: C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error, float bakeSize) {
    const auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open font '" + path + "'");
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Font> font(new Font());
    Glyphs& g = *font->glyphs_;
    g.fileData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The order matters: the directory check has to pass before stb_truetype follows any offset in
    // the file.
    if (!PlausibleFontFile(g.fileData) || stbtt_InitFont(&g.info, g.fileData.data(), 0) == 0) {
        return fail("'" + path + "' is not a TrueType font");
    }
    font->bakeSize_ = std::clamp(bakeSize, 8.0f, 128.0f);

    // Oversampling twice horizontally keeps small text readable when scaled.
    for (int side : {1024, 2048}) {
        // Each attempt starts from an empty atlas, with the larger side tried only when some glyph
        // did not fit. If the larger one is too small as well it is still kept, and the glyphs
        // that found no room have zeroed records.
        font->atlas_.assign(static_cast<std::size_t>(side * side), 0);
        stbtt_pack_context pc;
        // The 1 is the padding in texels between glyphs, which keeps filtered sampling from
        // picking up a neighbour.
        if (stbtt_PackBegin(&pc, font->atlas_.data(), side, side, 0, 1, nullptr) == 0) {
            return fail("cannot pack font '" + path + "'");
        }
        stbtt_PackSetOversampling(&pc, 2, 1);
        std::array<stbtt_pack_range, kRanges.size()> ranges{};
        for (std::size_t r = 0; r < kRanges.size(); ++r) {
            // Sized before its address is handed to stb below, since resizing it afterwards would
            // leave that pointer dangling.
            g.packed[r].assign(static_cast<std::size_t>(kRanges[r].count), stbtt_packedchar{});
            // STBTT_POINT_SIZE makes stb take the size as pixels per em instead of
            // ascent-to-descent height, matching the em-based scale used for the metrics and the
            // kerning.
            ranges[r].font_size = STBTT_POINT_SIZE(font->bakeSize_);
            ranges[r].first_unicode_codepoint_in_range = static_cast<int>(kRanges[r].first);
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = g.packed[r].data();
        }
        const int packedAll = stbtt_PackFontRanges(&pc, g.fileData.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pc);
        font->atlasWidth_ = font->atlasHeight_ = side;
        if (packedAll != 0) break;
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&g.info, &ascent, &descent, &lineGap);
    // Scales font units to a size of one pixel per em. In a font with 2048 units per em, an ascent
    // of 1536 becomes 0.75, and Ascent(20) then returns 15.
    const float perEm = stbtt_ScaleForMappingEmToPixels(&g.info, 1.0f);
    font->ascent_ = static_cast<float>(ascent) * perEm;
    font->descent_ = static_cast<float>(descent) * perEm;
    // descent is negative here, so subtracting it adds the part below the baseline.
    font->lineHeight_ = static_cast<float>(ascent - descent + lineGap) * perEm;
    return font;
}

std::shared_ptr<Font> Font::LoadDefault() {
    static const std::array<std::string, 2> candidates{
        std::string(NW_RENDER_CONTENT_DIR) + "/fonts/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    std::string lastError;
    for (const std::string& path : candidates) {
        std::string error;
        if (auto font = Load(path, &error)) return font;
        lastError = error;
    }
    Log("Font: no font could be loaded (" + lastError + "); texts will not be drawn");
    return nullptr;
}

float Font::Advance(char32_t c, char32_t next, float size) const {
    int index = 0;
    std::size_t range = 0;
    const stbtt_packedchar* pc = glyphs_->Find(c, index, range);
    if (pc == nullptr) pc = glyphs_->Find(kFallback, index, range);
    // Baked advances are in pixels at bakeSize_: 30 at a bake size of 48 becomes 15 at size 24.
    float advance = pc->xadvance * (size / bakeSize_);
    // A next of 0 marks the end of the line, where there is nothing to kern against. Kerning comes
    // in font units and so needs its own scale.
    if (next != 0) {
        advance += static_cast<float>(stbtt_GetCodepointKernAdvance(&glyphs_->info, static_cast<int>(c), static_cast<int>(next))) *
                   stbtt_ScaleForMappingEmToPixels(&glyphs_->info, size);
    }
    return advance;
}

std::vector<Font::Line> Font::BreakLines(std::string_view utf8, float size, float wrapWidth) const {
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<Line> lines(1);
    const auto widthOf = [&](const std::u32string& s) {
        float w = 0;
        for (std::size_t i = 0; i < s.size(); ++i) w += Advance(s[i], i + 1 < s.size() ? s[i + 1] : 0, size);
        return w;
    };
    std::size_t start = 0;
    // The <= lets an empty remainder through, so "a\n" gives two lines, the second one empty, and
    // an empty text gives one. The result therefore has at least one line, which Layout relies on.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string para = text.substr(start, end - start);
        // Text with CRLF line ends would otherwise carry a carriage return that is drawn as the
        // fallback character.
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (wrapWidth <= 0) {
            lines.back().text = para;
        } else {
            // Greedy: as many whole words as fit; a word longer than the line stands alone.
            std::size_t pos = 0;
            std::u32string current;
            while (pos <= para.size()) {
                std::size_t space = para.find(U' ', pos);
                if (space == std::u32string::npos) space = para.size();
                const std::u32string word = para.substr(pos, space - pos);
                const std::u32string candidate = current.empty() ? word : current + U' ' + word;
                // At 2 pixels a character and a wrap width of 15, "one two" (14) stays together
                // and "six" moves to the next line. The test for an empty current keeps an
                // overlong first word from leaving a blank line before it.
                if (!current.empty() && widthOf(candidate) > wrapWidth) {
                    lines.back().text = current;
                    lines.emplace_back();
                    current = word;
                } else {
                    current = candidate;
                }
                pos = space + 1;
            }
            lines.back().text = current;
        }
        if (end >= text.size()) break;
        lines.emplace_back();
        start = end + 1;
    }
    for (Line& l : lines) l.width = widthOf(l.text);
    return lines;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
    float w = 0;
    for (const Line& l : BreakLines(utf8, size, 0)) w = std::max(w, l.width);
    return w;
}

TextLayout Font::Layout(std::string_view utf8, float size, const TextBox& box) const {
    TextLayout out;
    // Written as a negation so that NaN is refused too; the layout returned is empty, without even
    // a line width.
    if (!(size > 0) || !std::isfinite(size)) return out;
    const std::vector<Line> lines = BreakLines(utf8, size, box.wrap ? box.rect.width : 0.0f);
    const float lineHeight = LineHeight(size);
    // One ascent-to-descent span plus a line step for each further line. With ascent 0.8, descent
    // -0.2 and line height 1.2, three lines at size 10 take 8 + 2 + 24 = 34 pixels.
    out.height = Ascent(size) - Descent(size) + lineHeight * static_cast<float>(lines.size() - 1);
    // First baseline: the text block's top sits at the box top, middle or bottom.
    float top = box.rect.y + box.rect.height;
    // A 34 pixel block in a box from 0 to 100 gets its top at 67 and its bottom at 33.
    if (box.valign == VAlign::Middle) top = box.rect.y + (box.rect.height + out.height) * 0.5f;
    if (box.valign == VAlign::Bottom) top = box.rect.y + out.height;
    float baseline = top - Ascent(size);
    const float scale = size / bakeSize_;
    for (const Line& line : lines) {
        out.lineWidths.push_back(line.width);
        out.width = std::max(out.width, line.width);
        float x = box.rect.x;
        if (box.align == HAlign::Center) x = box.rect.x + (box.rect.width - line.width) * 0.5f;
        if (box.align == HAlign::Right) x = box.rect.x + box.rect.width - line.width;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char32_t c = line.text[i];
            int index = 0;
            std::size_t range = 0;
            const stbtt_packedchar* pc = glyphs_->Find(c, index, range);
            // Called for its side effect: index and range now point at the fallback glyph.
            if (pc == nullptr) glyphs_->Find(kFallback, index, range);
            if (c != U' ') {
                float qx = 0, qy = 0;
                stbtt_aligned_quad q;
                // qx and qy start at 0 for every glyph, so the quad is relative to the pen and in
                // bake pixels. The advance that stb adds to qx is dropped, because the pen moves
                // by Advance, which includes kerning.
                stbtt_GetPackedQuad(glyphs_->packed[range].data(), atlasWidth_, atlasHeight_, index, &qx, &qy, &q, 0);
                // stb's quads run y down from the baseline; ours run y up.
                GlyphQuad g;
                g.x0 = x + q.x0 * scale;
                g.x1 = x + q.x1 * scale;
                g.y0 = baseline - q.y1 * scale;
                g.y1 = baseline - q.y0 * scale;
                g.u0 = q.s0;
                g.u1 = q.s1;
                // The v coordinates swap along with y: t1 is the glyph's lower edge in the atlas
                // and belongs to y0.
                g.v0 = q.t1;
                g.v1 = q.t0;
                // Glyphs without ink, such as the no-break space, only move the pen.
                if (g.x1 > g.x0 && g.y1 > g.y0) out.quads.push_back(g);
            }
            x += Advance(c, i + 1 < line.text.size() ? line.text[i + 1] : 0, size);
        }
        baseline -= lineHeight;
    }
    return out;
}

}  // namespace nw
