#include "editor/widget/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace sorvin {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Shown SteadyScrollBar::shown() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The ends matter too: styles dim the arrow that can go no further.
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                    this),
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
    QScrollBar::paintEvent(e);
}

} // namespace sorvin
