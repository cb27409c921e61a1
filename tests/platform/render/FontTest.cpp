#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/render/Font.h"

namespace nw {
namespace {

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font_ = Font::LoadDefault(); }
    static void TearDownTestSuite() { font_.reset(); }
    void SetUp() override { ASSERT_NE(font_, nullptr) << "the game's font could not be read"; }

    struct Extent {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    static Extent Bounds(const TextLayout& l) {
        Extent e;
        for (const GlyphQuad& q : l.quads) {
            e.left = std::min(e.left, q.x0);
            e.right = std::max(e.right, q.x1);
            e.bottom = std::min(e.bottom, q.y0);
            e.top = std::max(e.top, q.y1);
        }
        return e;
    }
    static std::shared_ptr<Font> font_;
};
std::shared_ptr<Font> FontTest::font_;

TEST_F(FontTest, WidthsAddUpAndScaleWithSize) {
    EXPECT_EQ(font_->MeasureWidth("", 24), 0.0f);
    const float a = font_->MeasureWidth("Go", 24), b = font_->MeasureWidth(" To Stage", 24);
    // Kerning may shift the joint by a fraction of a pixel, no more.
    EXPECT_NEAR(font_->MeasureWidth("Go To Stage", 24), a + b, 1.0f);
    EXPECT_NEAR(font_->MeasureWidth("Go To Stage", 48), 2.0f * font_->MeasureWidth("Go To Stage", 24), 0.01f);
    EXPECT_GT(font_->MeasureWidth("WWWW", 24), font_->MeasureWidth("iiii", 24));
    // The widest line counts.
    EXPECT_FLOAT_EQ(font_->MeasureWidth("ab\nlonger line", 24), font_->MeasureWidth("longer line", 24));
    // A typical sans has an em-wide capital W: between half and one and a half ems.
    const float w = font_->MeasureWidth("W", 100);
    EXPECT_GT(w, 50.0f);
    EXPECT_LT(w, 150.0f);
}

TEST_F(FontTest, HorizontalAlignmentPlacesLinesInTheRect) {
    const UiRect rect{100, 50, 400, 60};
    const float width = font_->MeasureWidth("Resume", 30);
    const struct {
        HAlign align;
        float expectedLeft;
    } cases[] = {{HAlign::Left, 100}, {HAlign::Center, 100 + (400 - width) / 2}, {HAlign::Right, 500 - width}};
    for (const auto& c : cases) {
        const TextLayout l = font_->Layout("Resume", 30, TextBox{rect, c.align, VAlign::Middle, false});
        ASSERT_EQ(l.lineWidths.size(), 1u);
        EXPECT_NEAR(l.lineWidths[0], width, 1e-3f);
        // Glyph boxes sit within a couple of pixels of the pen (side bearings).
        const Extent e = Bounds(l);
        EXPECT_NEAR(e.left, c.expectedLeft, 3.0f);
        EXPECT_NEAR(e.right, c.expectedLeft + width, 3.0f);
    }
}

TEST_F(FontTest, VerticalAlignmentUsesAscentAndDescent) {
    const UiRect rect{0, 100, 300, 200};
    const float size = 40;
    const TextLayout top = font_->Layout("Hg", size, TextBox{rect, HAlign::Left, VAlign::Top, false});
    const TextLayout mid = font_->Layout("Hg", size, TextBox{rect, HAlign::Left, VAlign::Middle, false});
    const TextLayout bottom = font_->Layout("Hg", size, TextBox{rect, HAlign::Left, VAlign::Bottom, false});
    EXPECT_NEAR(top.height, font_->Ascent(size) - font_->Descent(size), 1e-3f);
    // Glyphs never poke out of the line box, and each alignment moves the box as documented.
    EXPECT_LE(Bounds(top).top, 300.0f + 0.5f);
    EXPECT_GE(Bounds(bottom).bottom, 100.0f - 0.5f);
    const float midCentre = (Bounds(mid).top + Bounds(mid).bottom) * 0.5f;
    EXPECT_NEAR(midCentre, 200.0f, size * 0.25f);
    EXPECT_GT(Bounds(top).bottom, Bounds(mid).bottom);
    EXPECT_GT(Bounds(mid).bottom, Bounds(bottom).bottom);
}

TEST_F(FontTest, LineBreaksAndWrapping) {
    const TextLayout two = font_->Layout("first\nsecond", 20, TextBox{});
    ASSERT_EQ(two.lineWidths.size(), 2u);
    EXPECT_NEAR(two.height, font_->Ascent(20) - font_->Descent(20) + font_->LineHeight(20), 1e-3f);

    const std::string text = "The door will not open until the fuse is back in its box";
    const UiRect narrow{0, 0, 150, 400};
    const TextLayout wrapped = font_->Layout(text, 20, TextBox{narrow, HAlign::Left, VAlign::Top, true});
    EXPECT_GE(wrapped.lineWidths.size(), 3u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, 150.0f);
    // Without wrap the same text is one long line.
    EXPECT_EQ(font_->Layout(text, 20, TextBox{narrow, HAlign::Left, VAlign::Top, false}).lineWidths.size(), 1u);
    // A word longer than the box stands alone on its line rather than vanishing.
    const TextLayout longWord = font_->Layout("a Zwischenstockwerk b", 20, TextBox{{0, 0, 40, 100}, HAlign::Left, VAlign::Top, true});
    EXPECT_EQ(longWord.lineWidths.size(), 3u);
}

TEST_F(FontTest, SpacesMakeNoQuadsAndUnknownCharactersStillShow) {
    EXPECT_EQ(font_->Layout("a b", 20, TextBox{}).quads.size(), 2u);
    // A character outside the baked set is drawn as a stand-in, keeping the text's length.
    EXPECT_EQ(font_->Layout("\xE4\xB8\xAD", 20, TextBox{}).quads.size(), 1u);
    EXPECT_TRUE(font_->Layout("x", 0, TextBox{}).quads.empty());
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("Gr\xC3\xB6\xC3\x9F" "e"), std::u32string(U"Gr\u00F6\u00DFe"));
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), std::u32string(U"\u20AC"));
    EXPECT_EQ(DecodeUtf8("a\xFF" "b"), std::u32string(U"a\uFFFD" U"b"));
    EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));        // cut short at the end
    EXPECT_EQ(DecodeUtf8("\xC3(x"), std::u32string(U"\uFFFD(x"));      // bad continuation byte
}

TEST(FontLoadTest, MissingOrBrokenFileIsRefusedWithAReason) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    const std::string junk = ::testing::TempDir() + "/nw_not_a_font.ttf";
    {
        std::FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // A TrueType tag with a table directory promising far more than the file holds.
        const unsigned char bytes[] = {0, 1, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 'c', 'm', 'a', 'p'};
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    EXPECT_EQ(Font::Load(junk, &error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace
}  // namespace nw
