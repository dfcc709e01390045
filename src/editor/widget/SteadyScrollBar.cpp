#include "editor/widget/SteadyScrollBar.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace sorvin {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

bool SteadyScrollBar::event(QEvent* e) {
    const bool handled = QScrollBar::event(e);
    // Styles clear the attribute as they polish a scroll bar; it is set again after.
    if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

SteadyScrollBar::Shown SteadyScrollBar::shown() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The ends matter too: styles dim the arrow that can go no further.
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change) {
    if (m_everPainted && change != SliderOrientationChange && shown() == m_painted)
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* e) {
    m_painted = shown();
    m_everPainted = true;
    QRegion whole;
    QPaintEngine* engine = nullptr;
    QPoint offset;
    {
        QPainter p(this);
        // Nothing behind is painted first (the bar is opaque to its parents), so
        // the bar fills its part as the window's background would; the style then
        // paints rows this fill has just brought into the cache.
        p.fillRect(e->rect(), palette().window());
        engine = p.paintEngine();
        const QTransform& t = p.deviceTransform();
        // Bands are cut in device pixels: only where widget pixels are device pixels.
        if (engine && height() > kBandRows && t.type() <= QTransform::TxTranslate &&
            t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())) {
            whole = engine->systemClip();
            offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
        }
    }
    if (whole.isEmpty()) {
        QScrollBar::paintEvent(e);
        return;
    }
    // The style sets clips of its own, so the bands are cut where no clip of its
    // can reach: in the clip of the paint engine itself.
    const QRect dirty = e->rect();
    for (int top = dirty.top(); top <= dirty.bottom(); top += kBandRows) {
        const QRect band(dirty.left(), top, dirty.width(),
                         std::min(kBandRows, dirty.bottom() + 1 - top));
        engine->setSystemClip(whole & band.translated(offset));
        QPaintEvent bandEvent(band);
        QScrollBar::paintEvent(&bandEvent);
    }
    engine->setSystemClip(whole);
}

} // namespace sorvin
