#pragma once

#include <QRect>
#include <QScrollBar>

namespace sorvin {

// A scroll bar that paints again only when what it shows changes. With a text of
// millions of rows, a new range (the exact row count arriving after an estimate)
// or a step of one row seldom moves the slider by a pixel, and a scroll bar of the
// usual styles costs a good part of a millisecond to paint.
//
// A tall bar is painted in bands. Qt's raster painter hands any fill of more than
// about 96 pixel rows to its thread pool and waits for it; for a bar this narrow
// the handing over costs more than the filling, and in bands every fill stays on
// this thread. The pixels are the same. The bar is also opaque to its parents:
// every widget painting such a strip pays a cache miss a row, so the window
// behind leaves it out, and the bar fills it with the window's background itself.
class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* e) override;

private:
    static constexpr int kBandRows = 64;

    struct Shown {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const;

    Shown m_painted;
    bool m_everPainted = false;
};

} // namespace sorvin
