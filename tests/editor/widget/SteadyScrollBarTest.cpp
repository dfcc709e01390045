#include "editor/widget/SteadyScrollBar.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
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

} // namespace
} // namespace sorvin
