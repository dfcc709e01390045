/*
 * Keeps pre-painted pixels of single glyphs on a background, so a text pane can copy them instead
 * of drawing the glyphs. A cell is keyed by glyph index, width, x offset and colours. place()
 * finds it through a hashed table of recently placed characters, glyphFor() supplies indexes from
 * per-font pages, and findOrNote() queues unseen cells in m_pending. makePending() later paints
 * those cells with paintCell(), which measures the ink and keeps only its box. canvasOf() and
 * copyInto() then write a ready box straight into the target image's bytes, while setLook() and
 * dropCells() discard the cells and every pointer m_recent holds into them.
 */
#include "editor/widget/GlyphCellCache.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sorvin {

void GlyphCellCache::drawRun(QPainter& p, const QGlyphRun& run, bool embolden) {
    // Both passes use the painter's current pen; the second, one logical pixel to the right,
    // thickens every stroke sideways.
    p.drawGlyphRun(QPointF(0, 0), run);
    if (embolden)
        p.drawGlyphRun(QPointF(1, 0), run);
}

GlyphCellCache::Canvas GlyphCellCache::canvasOf(QPainter& p, const QRect& clip) {
    Canvas canvas;
    QPaintEngine* engine = p.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    // Only a QImage can be addressed byte by byte; any other device, or a painter without an
    // engine, gives a Canvas with a null image and no bits.
    if (!device || device->devType() != QInternal::Image)
        return canvas;
    const qreal ratio = device->devicePixelRatio();
    const QTransform& t = p.deviceTransform();
    // Logical pixels must be whole device pixels: an integral ratio of at least 1, no rotation or
    // shear, a scale equal to the ratio on both axes and an integral translation. Example: ratio 2
    // with dx 3.5 is refused.
    if (ratio < 1 || ratio != std::floor(ratio) || t.type() > QTransform::TxScale ||
        t.m11() != ratio || t.m22() != ratio || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()))
        return canvas;
    canvas.image = static_cast<QImage*>(device);
    canvas.origin = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    canvas.ratio = static_cast<int>(ratio);
    // The clip in device coordinates, cut to the image and to the engine's system clip when one is
    // set.
    QRegion writable = QRegion(t.mapRect(clip)) & canvas.image->rect();
    if (const QRegion system = engine->systemClip(); !system.isEmpty())
        writable &= system;
    // Shared pixels would be copied away from under the painter by writing them.
    if (writable.rectCount() == 1 && canvas.image->isDetached()) {
        canvas.writable = writable.boundingRect();
        canvas.bits = canvas.image->bits();
        canvas.bytesPerLine = canvas.image->bytesPerLine();
    }
    return canvas;
}

bool GlyphCellCache::copyInto(const Canvas& canvas, QPoint at, const Ink& ink) {
    if (!canvas.bits || !ink.opaque || !ink.bits)
        return false;
    // Example: origin (0,0), ratio 2 and at (10,5) give a target at device (20,10), as large as
    // the ink's device size.
    const QRect target(canvas.origin + at * canvas.ratio, ink.size);
    // Writing past the region the painter may paint would get round its clipping, so a partial
    // overlap is refused too.
    if (!canvas.writable.contains(target))
        return false;
    // Cells are made in the canvas' own format.
    const int bytesPerPixel = canvas.image->depth() / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(target.width() * bytesPerPixel);
    // Start of the target's first row; each row then advances by its own image's stride, which may
    // include padding.
    uchar* row = canvas.bits + target.y() * canvas.bytesPerLine + target.x() * bytesPerPixel;
    const uchar* from = ink.bits;
    for (int y = 0; y < target.height(); ++y) {
        std::memcpy(row, from, rowBytes);
        row += canvas.bytesPerLine;
        from += ink.bytesPerLine;
    }
    return true;
}

void GlyphCellCache::setLook(const Look& look) {
    if (look == m_look)
        return;
    // Glyph indexes and advances belong to one font, so the lookup pages go only when the font
    // changes.
    if (look.font != m_look.font)
        for (auto& page : m_glyphPages)
            page.reset();
    m_look = look;
    // Cells are copied byte for byte: only whole-byte pixels will do.
    if (QImage::toPixelFormat(m_look.format).bitsPerPixel() % 8 != 0)
        m_look.format = QImage::Format_Invalid;
    // Any change drops every cell, since a cell's pixels depend on every field of the look.
    dropCells();
}

void GlyphCellCache::dropCells() {
    // Recent slots hold pointers into m_cells, so they are cleared together; otherwise place()
    // would read freed cells.
    std::fill(m_recent.begin(), m_recent.end(), Recent{});
    m_cells.clear();
    m_cellsOfGlyph.clear();
    m_pending.clear();
    m_bytes = 0;
}

GlyphCellCache::Glyph GlyphCellCache::glyphFor(char16_t c) {
    // Two-level table: the high byte picks one of 256 pages, made on first use, and the low byte
    // the slot. Example: 0x3042 goes to page 0x30, slot 0x42.
    std::unique_ptr<GlyphPage>& page = m_glyphPages[c >> 8];
    if (!page)
        page = std::make_unique<GlyphPage>();
    const unsigned slot = c & 0xFF;
    Glyph& g = page->glyphs[slot];
    // known marks a slot as looked up, so a character the font lacks is answered from the table
    // next time too.
    if (page->known[slot])
        return g;
    page->known[slot] = true;
    const QChar ch(c);
    int count = 1;
    // Only a single nonzero glyph counts; an invalid font, a failed lookup or index 0 leaves the
    // zeroed Glyph.
    if (m_look.font.isValid() && m_look.font.glyphIndexesForChars(&ch, 1, &g.index, &count) &&
        count == 1 && g.index != 0) {
        const QList<QPointF> advances = m_look.font.advancesForGlyphIndexes({g.index});
        g.advance = advances.isEmpty() ? 0 : static_cast<float>(advances.front().x());
    } else {
        g = Glyph{};
    }
    return g;
}

GlyphCellCache::Cell* GlyphCellCache::findOrNote(quint32 glyph, int width, int dx, QRgb fg,
                                                 QRgb bg) {
    if (m_look.format == QImage::Format_Invalid || width <= 0 || m_look.cellHeight <= 0)
        return nullptr;
    // The per-glyph list grows to cover the index, so equal keys always find the one cell already
    // made.
    if (glyph >= m_cellsOfGlyph.size())
        m_cellsOfGlyph.resize(glyph + 1);
    std::vector<Cell*>& variants = m_cellsOfGlyph[glyph];
    // Linear search over the few width, offset and colour variants of this glyph.
    for (Cell* c : variants)
        if (c->width == width && c->dx == dx && c->fg == fg && c->bg == bg)
            return c;
    // The deque keeps existing cells in place, so the pointers in variants, m_pending and m_recent
    // stay valid.
    Cell* made = &m_cells.emplace_back(Cell{glyph, width, dx, fg, bg, State::Pending, {}, {}});
    variants.push_back(made);
    m_pending.push_back(made);
    return made;
}

std::optional<GlyphCellCache::Ink> GlyphCellCache::cell(quint32 glyph, int width, int dx, QRgb fg,
                                                        QRgb bg) {
    const Cell* c = findOrNote(glyph, width, dx, fg, bg);
    // Asking notes the cell as pending as a side effect; only a Ready cell answers with ink.
    if (!c || c->state != State::Ready)
        return std::nullopt;
    return c->ink;
}

GlyphCellCache::Placed GlyphCellCache::place(char16_t c, int cellWidth, QRgb fg, QRgb bg) {
    // The slot: a hash of all four keys.
    std::uint32_t h = c * 2654435761u ^ fg * 0x85EBCA6Bu ^ bg * 0xC2B2AE35u ^
                      static_cast<std::uint32_t>(cellWidth);
    // Folds the high bits into the low ones that choose the slot.
    h ^= h >> 15;
    // The mask works because kRecentSlots is a power of two; a collision just replaces the slot's
    // entry.
    Recent& r = m_recent[h & (kRecentSlots - 1)];
    // A hit needs all four keys equal; otherwise the entry is computed afresh and overwrites the
    // slot.
    if (!r.used || r.c != c || r.width != cellWidth || r.fg != fg || r.bg != bg) {
        const Glyph g = glyphFor(c);
        // Centred, so that a proportional font still sits on the grid.
        const double slack = cellWidth - g.advance;
        // Example: cellWidth 20 and advance 9.5 give slack 10.5 and dx 5; a glyph wider than its
        // cell gets dx 0.
        const int dx = slack > 0 ? static_cast<int>(std::floor(slack / 2)) : 0;
        r = Recent{.c = c,
                   .used = true,
                   .width = cellWidth,
                   .fg = fg,
                   .bg = bg,
                   .glyph = g.index,
                   .dx = dx,
                   .cell = g.index != 0 ? findOrNote(g.index, cellWidth, dx, fg, bg) : nullptr};
    }
    // The cell's state is read on every call, so once makePending() has painted it, the same entry
    // returns its ink.
    Placed placed{r.glyph, r.dx, std::nullopt};
    if (r.cell && r.cell->state == State::Ready)
        placed.ink = r.cell->ink;
    return placed;
}

void GlyphCellCache::makePending(std::size_t count) {
    // Over 8 MiB of held pixels nothing is painted in this call.
    if (m_bytes > kMaxBytes) {
        // Start afresh; what the next frames ask for is noted again.
        dropCells();
        return;
    }
    // Takes the most recently noted cells first.
    while (count-- > 0 && !m_pending.empty()) {
        Cell& c = *m_pending.back();
        m_pending.pop_back();
        paintCell(c);
        // Counts the kept box, which is empty for an InkOutside or blank cell, plus the cell
        // record itself.
        m_bytes += static_cast<std::size_t>(c.image.sizeInBytes()) + sizeof(Cell);
    }
}

void GlyphCellCache::paintCell(Cell& cell) const {
    // Painted with a margin of a cell height all round: a pixel of the margin
    // that is no longer the background is ink that would fall into a neighbour.
    const int ratio = m_look.pixelRatio;
    const int margin = m_look.cellHeight;
    // Example: width 10, cellHeight 20 and ratio 2 give a 100 x 120 device-pixel image with the
    // cell in its centre.
    QImage canvas((cell.width + 2 * margin) * ratio, 3 * m_look.cellHeight * ratio, m_look.format);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(QColor::fromRgba(cell.bg));
    {
        QPainter p(&canvas);
        p.setPen(QColor::fromRgba(cell.fg));
        QGlyphRun run;
        run.setRawFont(m_look.font);
        run.setGlyphIndexes({cell.glyph});
        run.setPositions({QPointF(margin + cell.dx, margin + m_look.baseline)});
        drawRun(p, run, m_look.embolden);
    }
    const int bytesPerPixel = canvas.depth() / 8;
    const uchar* background = canvas.constScanLine(0); // its first pixel is margin
    int left = canvas.width();
    int top = canvas.height();
    int right = -1;
    int bottom = -1;
    // Bounding box of every pixel whose bytes differ from that margin pixel, so any antialiased
    // coverage counts as ink.
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar* line = canvas.constScanLine(y);
        for (int x = 0; x < canvas.width(); ++x) {
            if (std::memcmp(line + x * bytesPerPixel, background, bytesPerPixel) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    const QRect ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    const QRect inside(margin * ratio, margin * ratio, cell.width * ratio,
                       m_look.cellHeight * ratio);
    // A blank glyph is Ready with no image; ink reaching into the margin marks the cell
    // InkOutside, and the caller keeps drawing that glyph.
    cell.state = ink.isNull() || inside.contains(ink) ? State::Ready : State::InkOutside;
    if (cell.state != State::Ready || ink.isNull())
        return;
    // In whole device-independent pixels, so the box lands on the pixels it came from.
    const QRect box(
        QPoint(ink.left() / ratio * ratio, ink.top() / ratio * ratio),
        QPoint((ink.right() / ratio + 1) * ratio - 1, (ink.bottom() / ratio + 1) * ratio - 1));
    // Snapping outward stays inside the cell, whose edges lie on multiples of the ratio. Example
    // with ratio 2: ink columns 41 to 44 become 40 to 45.
    cell.image = canvas.copy(box);
    cell.image.setDevicePixelRatio(ratio);
    // The offset is in logical pixels from the cell's top left, and the ink counts as opaque only
    // on a fully opaque background, so copyInto() refuses a translucent one.
    cell.ink = Ink{&cell.image,
                   (box.topLeft() - inside.topLeft()) / ratio,
                   qAlpha(cell.bg) == 255,
                   cell.image.constBits(),
                   cell.image.bytesPerLine(),
                   cell.image.size()};
}

} // namespace sorvin
