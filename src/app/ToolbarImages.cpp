/*
 * Paints the toolbar and program pictures with QPainter in a 16-unit square, so each picture can
 * be rendered at any pixel size. Each draw function paints one picture. drawn scales the painter
 * so those units fill a transparent pixmap. icon puts a 16-pixel and a 32-pixel rendering into one
 * QIcon. The public functions return the list for the toolbar in picture-index order, the program
 * icon, and the program picture as an image of any size.
 */
#include "app/ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <numbers>

namespace sorvin {

namespace {

const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 90, 200);
const QColor kFolder(240, 200, 80);

// The painter is ended before the pixmap goes into the icon, so the drawing is finished.
QIcon drawn(int size, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit drawing space onto `size` pixels: 16 gives factor 1, and 32 gives factor 2.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

QIcon icon(const std::function<void(QPainter&)>& draw) {
    QIcon result = drawn(16, draw);
    // A larger rendering for screens that scale the toolbar up.
    result.addPixmap(drawn(32, draw).pixmap(32, 32));
    return result;
}

// A sheet of paper whose top-right corner is folded in by 3 units; the path outlines the cut
// sheet, and the polyline then draws the fold's crease.
void page(QPainter& p, double x, double y, double w, double h) {
    const double fold = 3;
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - fold, y);
    path.lineTo(x + w, y + fold);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF(
        {QPointF(x + w - fold, y), QPointF(x + w - fold, y + fold), QPointF(x + w, y + fold)}));
}

// Draws `count` grey rules of width `w`, `step` apart, from `y` down: with count 3 and step 2 at y
// 4, they lie at 4, 6 and 8.
void textLines(QPainter& p, double x, double y, double w, int count, double step = 2.0) {
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(x, y + i * step), QPointF(x + w, y + i * step));
}

void drawNew(QPainter& p) {
    // Half-unit offsets place the 1-unit outlines on pixel centres at 16 pixels, so they stay
    // sharp.
    page(p, 2.5, 0.5, 11, 15);
    // A small star: something new.
    p.setPen(QPen(QColor(230, 160, 0), 1.4));
    // Vertical, horizontal and two diagonal strokes, all crossing at (7, 9).
    p.drawLine(QPointF(7, 6), QPointF(7, 12));
    p.drawLine(QPointF(4, 9), QPointF(10, 9));
    p.drawLine(QPointF(5, 7), QPointF(9, 11));
    p.drawLine(QPointF(9, 7), QPointF(5, 11));
}

// The back panel, with its tab, is filled darker, and the front flap is drawn after it so it
// covers the panel's lower part.
void drawOpen(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kFolder.darker(115));
    QPainterPath back;
    back.moveTo(0.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(13.5, 5);
    back.lineTo(13.5, 14.5);
    back.lineTo(0.5, 14.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kFolder);
    QPainterPath flap;
    flap.moveTo(0.5, 14.5);
    flap.lineTo(3.5, 8.5);
    flap.lineTo(15.5, 8.5);
    flap.lineTo(13.5, 14.5);
    flap.closeSubpath();
    p.drawPath(flap);
}

void drawSave(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kBlue);
    // Disk body first, then the label at the top, the shutter at the bottom and its slot, each
    // painted over the one before.
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 1.5, 8, 6));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
    p.setBrush(kOutline);
    p.drawRect(QRectF(9, 11, 1.5, 2.5));
}

void drawUndo(QPainter& p) {
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(4, 6);
    // The curve starts at the arrowhead's base and bends round to the lower right.
    arc.cubicTo(10, 2.5, 16, 7, 12.5, 12.5);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // Arrowhead with no pen, its tip at (0.5, 6.5) pointing left over the curve's start.
    p.drawPolygon(QPolygonF({QPointF(0.5, 6.5), QPointF(6.5, 2), QPointF(6.5, 10)}));
}

void drawCopy(QPainter& p) {
    page(p, 1.5, 0.5, 8, 10);
    textLines(p, 3, 4, 4.5, 3);
    // The second sheet is drawn after the first, so it overlaps the first sheet's lower right.
    page(p, 6.5, 5.5, 8, 10);
    textLines(p, 8, 9, 4.5, 3);
}

void drawCut(QPainter& p) {
    p.setPen(QPen(kOutline, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 1), QPointF(10.5, 11));
    p.drawLine(QPointF(12, 1), QPointF(5.5, 11));
    p.setPen(QPen(QColor(200, 30, 30), 1.6));
    // The handle rings are drawn after the blades, so they cover the blades' ends.
    p.drawEllipse(QPointF(4, 13), 2.4, 2.4);
    p.drawEllipse(QPointF(12, 13), 2.4, 2.4);
}

void drawPaste(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(170, 110, 50));
    // Board and clip first, then the sheet on top, offset to the lower right.
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 13), 1, 1);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(4, 1, 5, 3));
    page(p, 6.5, 6.5, 8, 9);
    textLines(p, 8, 10, 4.5, 3);
}

void drawSearch(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    // Round caps give the handle a rounded end; it starts near the edge of the lens.
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
}

void drawBrowser(QPainter& p) {
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(80, 160, 240));
    // The globe's outline, then a narrow ellipse as a meridian, the two axes and two parallels,
    // all in the outline pen.
    p.drawEllipse(QPointF(8, 8), 7, 7);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 3, 7);
    p.drawLine(QPointF(8, 1), QPointF(8, 15));
    p.drawLine(QPointF(1, 8), QPointF(15, 8));
    p.drawLine(QPointF(2.2, 4.5), QPointF(13.8, 4.5));
    p.drawLine(QPointF(2.2, 11.5), QPointF(13.8, 11.5));
}

void drawMail(QPainter& p) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(255, 250, 220));
    p.drawRect(QRectF(0.5, 3.5, 15, 10));
    p.setBrush(Qt::NoBrush);
    // The flap drawn as a V from the top corners to the middle.
    p.drawPolyline(QPolygonF({QPointF(0.5, 3.5), QPointF(8, 9.5), QPointF(15.5, 3.5)}));
    p.setBrush(QColor(220, 40, 40));
    p.setPen(Qt::NoPen);
    // A red mark with no pen in the lower right corner.
    p.drawRect(QRectF(11.5, 10, 3, 2.5));
}

void drawViewer(QPainter& p) {
    // A window with the headline list on its left.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 1.5, 15, 13));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(QRectF(0.5, 1.5, 6, 13));
    p.setPen(QPen(QColor(200, 60, 0), 1.2));
    // Four headline marks at y 4.5, 7.5, 10.5 and 13.5 in the left column.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(2, 4.5 + i * 3), QPointF(5.5, 4.5 + i * 3));
    textLines(p, 8, 4.5, 6, 5);
}

void drawSettings(QPainter& p) {
    const QPointF centre(8, 8);
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen points, alternately a tooth tip at radius 7.3 and a root at 5.3, one every pi/8
    // (22.5 degrees). Each point becomes a short flat from angle - spread to angle + spread, and
    // spread is pi/8/2.2, about 10.2 degrees. So each flat covers about 20.5 of its 22.5 degrees,
    // and the path steps straight between tip and root.
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = i * std::numbers::pi / teeth;
        const double r = (i % 2 == 0) ? 7.3 : 5.3;
        const double spread = std::numbers::pi / teeth / 2.2;
        const QPointF a =
            centre + QPointF(r * std::cos(angle - spread), r * std::sin(angle - spread));
        const QPointF b =
            centre + QPointF(r * std::cos(angle + spread), r * std::sin(angle + spread));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, 2.3, 2.3);
    // With odd-even fill the inner circle, inside the gear outline, is left empty as a hole.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(QColor(150, 150, 160));
    p.drawPath(gear);
}

// packaging/sorvin.svg draws the same picture for the desktop: change both together.
void drawProgramIcon(QPainter& p) {
    page(p, 1.5, 0.5, 11, 15);
    textLines(p, 3.5, 4, 7, 5);
    p.setPen(QPen(QColor(20, 100, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    // A green pen shaft from (8, 13) up to the upper right, and a short dark nib below it.
    p.drawLine(QPointF(8, 13), QPointF(14.5, 4));
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(7.5, 14.5), QPointF(8, 13));
}

} // namespace

QList<QIcon> makeToolbarImages() {
    // A picture's position in this list is its picture index.
    return {icon(drawNew),     icon(drawOpen), icon(drawSave),   icon(drawUndo),
            icon(drawCopy),    icon(drawCut),  icon(drawPaste),  icon(drawSearch),
            icon(drawBrowser), icon(drawMail), icon(drawViewer), icon(drawSettings)};
}

QIcon makeProgramIcon() {
    return icon(drawProgramIcon);
}

// The program picture drawn straight into a premultiplied ARGB image: a size of 48 scales the
// 16-unit drawing by 3.
QImage programIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    drawProgramIcon(p);
    return image;
}

} // namespace sorvin
