#include "editor/widget/SteadyScrollBar.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace sorvin {
namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class SteadyScrollBarTest : public ::testing::Test {
public:
    void SetUp() override {
        bar.resize(16, 400);
        bar.setRange(0, 2'000'000);
        bar.setPageStep(40);
        bar.setValue(700'000);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        QApplication::processEvents();
        bar.installEventFilter(&counter);
    }
    // Paint events that a change brings, once the event loop has run.
    int paintsAfter(const std::function<void()>& change) {
        counter.paints = 0;
        change();
        QApplication::processEvents();
        return counter.paints;
    }

    SteadyScrollBar bar{Qt::Vertical};
    PaintCounter counter;
};

TEST_F(SteadyScrollBarTest, PaintsOnlyWhenTheSliderMoves) {
    // Millions of rows: a few rows more, or one row down, move the slider by no
    // pixel at all.
    EXPECT_EQ(paintsAfter([&] { bar.setRange(0, 2'000'050); }), 0);
    EXPECT_EQ(paintsAfter([&] { bar.setValue(bar.value() + 1); }), 0);
    EXPECT_EQ(bar.value(), 700'001);
    // Half the text away, a range a hundred times smaller, the ends: it shows.
    EXPECT_GT(paintsAfter([&] { bar.setValue(1'500'000); }), 0);
    EXPECT_GT(paintsAfter([&] { bar.setRange(0, 20'000); }), 0);
    EXPECT_GT(paintsAfter([&] { bar.setValue(10'000); }), 0);
    EXPECT_GT(paintsAfter([&] { bar.setValue(bar.maximum()); }), 0);
    // One row back from the end moves no pixel, but the arrow wakes again.
    EXPECT_GT(paintsAfter([&] { bar.setValue(bar.maximum() - 1); }), 0);
}

// Painted in bands, a tall bar must look exactly as QScrollBar paints it.
TEST(SteadyScrollBarLook, TallBarInBandsPaintsWhatQScrollBarPaints) {
    struct Case {
        int height;
        int maximum;
        int value;
    };
    const Case cases[] = {
        {400, 2'000'000, 700'000}, // slider a few pixels tall, mid-way
        {827, 1'246, 0},           // at the top: the up arrow dims
        {827, 1'246, 1'246},       // at the bottom
        {130, 50, 20},             // just over two bands, a long slider
        {64, 10, 5},               // a single band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto setUp = [&](QScrollBar& bar) {
            bar.resize(16, c.height);
            bar.setRange(0, c.maximum);
            bar.setPageStep(40);
            bar.setValue(c.value);
        };
        SteadyScrollBar steady(Qt::Vertical);
        QScrollBar plain(Qt::Vertical);
        setUp(steady);
        setUp(plain);
        const QImage banded = steady.grab().toImage();
        const QImage whole = plain.grab().toImage();
        ASSERT_EQ(banded.size(), whole.size());
        EXPECT_TRUE(banded == whole);
    }
}

TEST(SteadyScrollBarLook, CoversEveryPixelOfItsOwn) {
    // What lies behind the bar is not painted first: every pixel must be its own.
    SteadyScrollBar bar(Qt::Vertical);
    bar.resize(16, 400);
    bar.setRange(0, 1'000);
    bar.setPageStep(40);
    bar.setValue(300);
    const auto over = [&](Qt::GlobalColor behind) {
        QImage img(bar.size(), QImage::Format_RGB32);
        img.fill(behind);
        bar.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    };
    EXPECT_TRUE(over(Qt::magenta) == over(Qt::green));
}

TEST(SteadyScrollBarLook, ItsParentsLeaveItsPixelsToIt) {
    // Tall and narrow, the bar's strip costs a cache miss a row for every widget
    // that paints it; the window behind must leave it out, style polish or not.
    struct RegionRecorder : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } recorder;
    QWidget window;
    window.resize(100, 300);
    auto* bar = new SteadyScrollBar(Qt::Vertical, &window);
    bar->setGeometry(84, 0, 16, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.installEventFilter(&recorder);
    window.repaint();
    EXPECT_TRUE(recorder.painted.contains(QPoint(10, 10)));
    EXPECT_FALSE(recorder.painted.intersects(bar->geometry()));
}

} // namespace
} // namespace sorvin
