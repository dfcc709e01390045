#include "editor/widget/GlyphCellCache.h"

#include <QGlyphRun>
#include <QPainter>

namespace sorvin {

namespace {

void drawGlyph(QPainter& p, const QRawFont& font, quint32 glyph, QPointF at, bool embolden) {
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    p.drawGlyphRun(at, run);
    if (embolden)
        p.drawGlyphRun(at + QPointF(1, 0), run);
}

} // namespace

std::size_t GlyphCellCache::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = (std::uint64_t{k.glyph} << 32) ^ (std::uint64_t(std::uint32_t(k.width)) << 16) ^
                      std::uint32_t(k.dx);
    h = h * 0x9E3779B97F4A7C15ull ^ ((std::uint64_t{k.fg} << 32) | k.bg);
    h ^= h >> 29;
    return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull);
}

void GlyphCellCache::setLook(const Look& look) {
    if (look == m_look)
        return;
    if (look.font != m_look.font)
        m_glyphs.clear();
    m_look = look;
    m_cells.clear();
    m_bytes = 0;
}

GlyphCellCache::Glyph GlyphCellCache::glyphFor(char16_t c) {
    const auto found = m_glyphs.find(c);
    if (found != m_glyphs.end())
        return found->second;
    Glyph g;
    const QChar ch(c);
    int count = 1;
    if (m_look.font.isValid() && m_look.font.glyphIndexesForChars(&ch, 1, &g.index, &count) &&
        count == 1 && g.index != 0) {
        const QList<QPointF> advances = m_look.font.advancesForGlyphIndexes({g.index});
        g.advance = advances.isEmpty() ? 0 : advances.front().x();
    } else {
        g.index = 0;
    }
    m_glyphs.emplace(c, g);
    return g;
}

const QImage* GlyphCellCache::cell(quint32 glyph, int width, int dx, QRgb fg, QRgb bg) {
    if (m_look.format == QImage::Format_Invalid || width <= 0 || m_look.cellHeight <= 0)
        return nullptr;
    const Key key{glyph, width, dx, fg, bg};
    auto found = m_cells.find(key);
    if (found == m_cells.end()) {
        if (m_bytes > kMaxBytes) {
            m_cells.clear();
            m_bytes = 0;
        }
        QImage image = inkStaysInside(key) ? paintCell(key) : QImage();
        m_bytes += static_cast<std::size_t>(image.sizeInBytes()) + sizeof(Key) + sizeof(QImage);
        found = m_cells.emplace(key, std::move(image)).first;
    }
    return found->second.isNull() ? nullptr : &found->second;
}

QImage GlyphCellCache::paintCell(const Key& key) const {
    const int ratio = m_look.pixelRatio;
    QImage image(key.width * ratio, m_look.cellHeight * ratio, m_look.format);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor::fromRgba(key.bg));
    QPainter p(&image);
    p.setPen(QColor::fromRgba(key.fg));
    drawGlyph(p, m_look.font, key.glyph, QPointF(key.dx, m_look.baseline), m_look.embolden);
    return image;
}

bool GlyphCellCache::inkStaysInside(const Key& key) const {
    // White on black with a margin of a cell height all round: any lit pixel in
    // the margin is ink that drawing the glyph would put into a neighbour's cell.
    const int ratio = m_look.pixelRatio;
    const int margin = m_look.cellHeight;
    QImage probe((key.width + 2 * margin) * ratio, 3 * m_look.cellHeight * ratio, m_look.format);
    probe.setDevicePixelRatio(ratio);
    probe.fill(Qt::black);
    {
        QPainter p(&probe);
        p.setPen(Qt::white);
        drawGlyph(p, m_look.font, key.glyph, QPointF(margin + key.dx, margin + m_look.baseline),
                  m_look.embolden);
    }
    const QRect inside(margin * ratio, margin * ratio, key.width * ratio,
                       m_look.cellHeight * ratio);
    for (int y = 0; y < probe.height(); ++y) {
        const bool rowInside = y >= inside.top() && y <= inside.bottom();
        for (int x = 0; x < probe.width(); ++x) {
            if (rowInside && x == inside.left()) {
                x = inside.right();
                continue;
            }
            if ((probe.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
        }
    }
    return true;
}

} // namespace sorvin
