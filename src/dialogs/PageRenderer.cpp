#include "dialogs/PageRenderer.h"

#include "app/SjisText.h"
#include "editor/widget/FontSubstitutions.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvin {
namespace {

constexpr double kMmPerInch = 25.4;
// The font is measured at a printer's resolution, so that the layout does not
// depend on the screen.
constexpr double kMeasureDotsPerMm = 1200 / kMmPerInch;
// The font heights of the settings are pixels of a 96-dot-per-inch screen.
constexpr double kDesignDpi = 96;

} // namespace

PageRenderer::PageRenderer(const printing::TPrintFont& font) {
    // The stored names are the classic Windows ones.
    registerFontSubstitutions();
    m_font.setFamily(fromSjis(font.Name));
    m_font.setBold((font.Style & settings::kFontBold) != 0);
    m_font.setItalic((font.Style & settings::kFontItalic) != 0);
    m_font.setUnderline((font.Style & settings::kFontUnderline) != 0);
    m_font.setStrikeOut((font.Style & settings::kFontStrikeOut) != 0);
    // Unhinted outlines keep the advances the same at every resolution, so the
    // preview shows what the printer gets.
    m_font.setHintingPreference(QFont::PreferNoHinting);
    // A negative height is the character height, a positive one the cell's;
    // both are taken as the size, which differs by the small internal leading.
    const int height = std::abs(font.Height);
    m_pointSize = height == 0 ? 9.0 : std::clamp(height * 72.0 / kDesignDpi, 1.0, 500.0);
}

QFont PageRenderer::fontAt(double dotsPerMm) const {
    QFont font = m_font;
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(m_pointSize / 72.0 * kMmPerInch * dotsPerMm))));
    return font;
}

printing::PageGeometry PageRenderer::geometry(const QPageLayout& pageLayout) const {
    const QRectF area = pageLayout.paintRect(QPageLayout::Millimeter);
    const QFontMetricsF metrics(fontAt(kMeasureDotsPerMm));
    // A half-width cell is half a full-width character.
    const double cell = metrics.horizontalAdvance(QStringLiteral("\u56FD")) / 2;
    printing::PageGeometry g;
    g.paperWidth = area.width();
    g.paperHeight = area.height();
    g.cellWidth = cell / kMeasureDotsPerMm;
    g.lineHeight = metrics.height() / kMeasureDotsPerMm;
    return g;
}

void PageRenderer::draw(QPainter& painter, const printing::PrintedPage& page, QPointF origin,
                        double dotsPerMm) const {
    const QFont font = fontAt(dotsPerMm);
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const printing::PlacedText& t : page.texts) {
        const QString text = fromSjis(t.text);
        double x = origin.x() + t.x * dotsPerMm;
        if (t.align != printing::TextAlign::Left) {
            const double room = t.width * dotsPerMm - metrics.horizontalAdvance(text);
            x += t.align == printing::TextAlign::Right ? room : room / 2;
        }
        const double y = origin.y() + t.y * dotsPerMm + metrics.ascent();
        painter.drawText(QPointF(x, y), text);
    }
}

} // namespace sorvin
