#include "editor/widget/GlyphCellCache.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sorvin {
namespace {

// Cells copied side by side must give the pixels of the same glyphs drawn there.
struct DrawCase {
    const char* name;
    const char16_t* text;
    bool bold;
    QRgb fg;
    QRgb bg;
};

class GlyphCellCacheTest : public ::testing::TestWithParam<DrawCase> {};

// The cell as the second frame finds it: the first asks, the cells are made
// between frames.
std::optional<GlyphCellCache::Ink> madeCell(GlyphCellCache& cache, quint32 glyph, int width, int dx,
                                            QRgb fg, QRgb bg) {
    EXPECT_FALSE(cache.cell(glyph, width, dx, fg, bg));
    cache.makePending(1000);
    EXPECT_FALSE(cache.hasPending());
    return cache.cell(glyph, width, dx, fg, bg);
}

QFont gothic(int pixelSize, bool bold = false) {
    QFont font("IPAGothic");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

GlyphCellCache::Look lookFor(const QFont& font, QImage::Format format) {
    const QFontMetrics fm(font);
    GlyphCellCache::Look look;
    look.font = QRawFont::fromFont(font);
    look.cellHeight = fm.height() + fm.leading() + 2;
    look.baseline = fm.ascent();
    look.embolden = font.bold() && look.font.weight() < QFont::DemiBold;
    look.format = format;
    return look;
}

TEST_P(GlyphCellCacheTest, CopiedCellsEqualDrawnGlyphs) {
    const DrawCase& c = GetParam();
    const QFont font = gothic(16, c.bold);
    GlyphCellCache cache;
    const GlyphCellCache::Look look = lookFor(font, QImage::Format_RGB32);
    cache.setLook(look);
    const int column = QFontMetrics(font).averageCharWidth();

    QImage drawn(400, look.cellHeight, QImage::Format_RGB32);
    drawn.fill(QColor::fromRgba(c.bg));
    QImage copied = drawn;
    QPainter direct(&drawn);
    direct.setPen(QColor::fromRgba(c.fg));
    QPainter cells(&copied);
    int x = 0;
    int made = 0;
    std::vector<QGlyphRun> leftOver;
    for (const char16_t* p = c.text; *p; ++p) {
        const GlyphCellCache::Glyph g = cache.glyphFor(*p);
        ASSERT_NE(g.index, 0u) << "no glyph for U+" << std::hex << int(*p);
        const int width = (*p < 0x80 || (*p >= 0xFF61 && *p <= 0xFF9F) ? 1 : 2) * column;
        const int dx = width > g.advance ? int((width - g.advance) / 2) : 0;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(look.font);
        glyphRun.setGlyphIndexes({g.index});
        glyphRun.setPositions({QPointF(x + dx, look.baseline)});
        direct.drawGlyphRun(QPointF(), glyphRun);
        if (look.embolden)
            direct.drawGlyphRun(QPointF(1, 0), glyphRun);
        if (const auto ink = madeCell(cache, g.index, width, dx, c.fg, c.bg)) {
            // The cell is filled with its background already: only the ink goes on.
            if (ink->image)
                cells.drawImage(QPoint(x, 0) + ink->offset, *ink->image);
            ++made;
        } else {
            leftOver.push_back(glyphRun);
        }
        x += width;
    }
    // As the control does: glyphs without a cell are drawn after every copy, so
    // no copied cell covers ink that reaches into it.
    cells.setPen(QColor::fromRgba(c.fg));
    for (const QGlyphRun& glyphRun : leftOver) {
        cells.drawGlyphRun(QPointF(), glyphRun);
        if (look.embolden)
            cells.drawGlyphRun(QPointF(1, 0), glyphRun);
    }
    direct.end();
    cells.end();
    EXPECT_GT(made, 1);
    EXPECT_EQ(copied, drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GlyphCellCacheTest,
    ::testing::Values(DrawCase{"kanjiKana", u"漢字かなカナ①ｶﾀ", false, 0xFFC0C0C0, 0xFF004000},
                      DrawCase{"ascii", u"Wide Mgj|_@", false, 0xFFFFFFFF, 0xFF000000},
                      DrawCase{"boldOnLight", u"太字のW文", true, 0xFF202020, 0xFFFFFFE0},
                      DrawCase{"selection", u"選択abc", false, 0xFF000000, 0xFF8080FF}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(GlyphCellCache, InkLeavingTheCellIsLeftToBeDrawn) {
    const QFont font = gothic(16);
    GlyphCellCache cache;
    cache.setLook(lookFor(font, QImage::Format_RGB32));
    const quint32 kanji = cache.glyphFor(u'漢').index;
    // Too narrow for the glyph, or pushed out past the right edge.
    EXPECT_FALSE(madeCell(cache, kanji, 3, 0, 0xFFFFFFFF, 0xFF000000));
    EXPECT_FALSE(madeCell(cache, kanji, 16, 12, 0xFFFFFFFF, 0xFF000000));
    const auto ink = madeCell(cache, kanji, 16, 0, 0xFFFFFFFF, 0xFF000000);
    ASSERT_TRUE(ink && ink->image);
    // Only the ink's box is kept, and it lies inside the cell.
    EXPECT_TRUE(QRect(0, 0, 16, lookFor(font, QImage::Format_RGB32).cellHeight)
                    .contains(QRect(ink->offset, ink->image->size())));
    // A space leaves nothing to copy, and needs no drawing either.
    const auto space = madeCell(cache, cache.glyphFor(u' ').index, 8, 0, 0xFFFFFFFF, 0xFF000000);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->image, nullptr);
    // A surface it cannot copy onto: no cells at all.
    GlyphCellCache::Look none = lookFor(font, QImage::Format_Invalid);
    cache.setLook(none);
    EXPECT_EQ(cache.bytes(), 0u);
    EXPECT_FALSE(cache.cell(kanji, 16, 0, 0xFFFFFFFF, 0xFF000000));
    EXPECT_FALSE(cache.hasPending());
    EXPECT_NE(cache.glyphFor(u'漢').index, 0u);
}

TEST(GlyphCellCache, PlacingFindsWhatLookingUpFinds) {
    GlyphCellCache cache;
    cache.setLook(lookFor(gothic(16), QImage::Format_RGB32));
    // More characters and colours than the quick look-up has slots, so that they
    // share slots: kanji in two colours, a dot (small cells) in thousands, a
    // space, Latin, and a character the font has no glyph for.
    std::vector<std::pair<char16_t, QRgb>> keys;
    for (const char16_t c : {u' ', u'A', u'g', u'\uE000'})
        keys.emplace_back(c, 0xFF000000);
    for (char16_t c = u'一'; c < u'一' + 2500; ++c)
        for (const QRgb bg : {0xFF000000u, 0xFF004000u})
            keys.emplace_back(c, bg);
    for (QRgb bg = 0; bg < 4500; ++bg)
        keys.emplace_back(u'.', 0xFF000000 | bg);
    const QRgb fg = 0xFFFFFFFF;
    for (const char* when : {"before the cells are made", "after"}) {
        SCOPED_TRACE(when);
        for (const auto& [c, bg] : keys) {
            const GlyphCellCache::Placed placed = cache.place(c, 16, fg, bg);
            const GlyphCellCache::Glyph g = cache.glyphFor(c);
            ASSERT_EQ(placed.glyph, g.index) << int(c);
            const int dx = g.advance < 16 ? static_cast<int>((16 - g.advance) / 2) : 0;
            ASSERT_EQ(placed.dx, dx) << int(c);
            const auto ink = g.index ? cache.cell(g.index, 16, dx, fg, bg) : std::nullopt;
            ASSERT_EQ(placed.ink.has_value(), ink.has_value()) << int(c) << " " << bg;
            if (ink) {
                ASSERT_EQ(placed.ink->image, ink->image) << int(c) << " " << bg;
                ASSERT_EQ(placed.ink->offset, ink->offset);
                if (ink->image) {
                    ASSERT_EQ(placed.ink->bits, ink->image->constBits());
                }
            }
        }
        cache.makePending(100'000);
    }
    EXPECT_EQ(cache.place(u'\uE000', 16, fg, 0xFF000000).glyph, 0u);
    // Another look drops every cell: what was placed before is not found.
    cache.setLook(lookFor(gothic(20), QImage::Format_RGB32));
    EXPECT_FALSE(cache.place(u'一', 16, fg, 0xFF000000).ink);
}

TEST(GlyphCellCache, HeldPixelsStayBounded) {
    // Large glyphs, so that a thousand or two colours pass the limit more than once.
    GlyphCellCache cache;
    cache.setLook(lookFor(gothic(64), QImage::Format_RGB32));
    const quint32 glyph = cache.glyphFor(u'字').index;
    bool dropped = false;
    for (QRgb bg = 0; bg < 1500; ++bg) {
        const std::size_t before = cache.bytes();
        cache.cell(glyph, 64, 0, 0xFFFFFFFF, 0xFF000000 | bg);
        cache.makePending(1);
        dropped = dropped || cache.bytes() < before;
        ASSERT_LE(cache.bytes(), GlyphCellCache::kMaxBytes + 64 * 100 * 4);
    }
    EXPECT_TRUE(dropped);
}

} // namespace
} // namespace sorvin
