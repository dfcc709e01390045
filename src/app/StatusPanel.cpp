/*
 * Draws a sunken one-line status panel whose preferred width is the larger of its design width and
 * what its text needs, with kPadding on each side plus the frame. setText ignores an unchanged
 * text, asks the layout for new geometry only when the preferred width may change, and then
 * repaints. paintEvent draws the frame first, then the text left-aligned and cut with an ellipsis
 * to fit.
 */
#include "app/StatusPanel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace sorvin {
namespace {

constexpr int kPadding = 4; // each side, inside the frame
constexpr int kMinimumWidth = 24;

} // namespace

StatusPanel::StatusPanel(int designWidth, QWidget* parent)
    : QFrame(parent), m_designWidth(designWidth) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanel::setText(const QString& text) {
    if (text == m_text)
        return;
    // Measured before m_text changes, so textWidth() still holds the old text's width.
    const bool wider = textWidth() < fontMetrics().horizontalAdvance(text) + 2 * kPadding;
    m_text = text;
    // Also relayouts when the panel stands at a width other than its hint, such as after a shorter
    // text.
    if (wider || sizeHint().width() != width())
        updateGeometry();
    update();
}

int StatusPanel::textWidth() const {
    return fontMetrics().horizontalAdvance(m_text) + 2 * kPadding + 2 * frameWidth();
}

QSize StatusPanel::sizeHint() const {
    return {std::max(m_designWidth, textWidth()), fontMetrics().height() + 2 * frameWidth()};
}

QSize StatusPanel::minimumSizeHint() const {
    return {kMinimumWidth, fontMetrics().height() + 2 * frameWidth()};
}

void StatusPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // contentsRect already excludes the frame; only the padding is taken off here.
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
}

} // namespace sorvin
