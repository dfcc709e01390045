#pragma once

#include "printing/PrintLayout.h"
#include "printing/TStringsPrinter.h"

#include <QFont>
#include <QPointF>

class QPageLayout;
class QPainter;

namespace sorvin {

// Draws laid-out pages in the print font, black on white, on any paint device:
// a printer, a PDF writer or the preview's image.
class PageRenderer {
public:
    explicit PageRenderer(const printing::TPrintFont& font);

    // The measures of the layout: the area inside the page layout's margins and
    // the print font's cell and row, in millimetres.
    printing::PageGeometry geometry(const QPageLayout& pageLayout) const;

    // Draws a page whose printable area starts at `origin` (device pixels) at
    // `dotsPerMm` device pixels to the millimetre.
    void draw(QPainter& painter, const printing::PrintedPage& page, QPointF origin,
              double dotsPerMm) const;

    // The print font, sized for a device of `dotsPerMm`.
    QFont fontAt(double dotsPerMm) const;

private:
    QFont m_font;
    double m_pointSize = 9;
};

} // namespace sorvin
