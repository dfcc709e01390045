// The editing control on the 100 MB corpus with wrapping on: load to the first
// painted frame, one keystroke with the repaint of a full-HD pane, painting that
// pane, scrolling to the end and back, and a resize to the first frame at the new
// width; a keystroke in the middle of the one-line 10 MB corpus. Every frame is
// rendered offscreen into an image.
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"
#include "support/Timing.h"

#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::unique_ptr<sorvin::TEditor> makeEditor() {
    auto editor = std::make_unique<sorvin::TEditor>();
    editor->resize(kWidth, kHeight);
    editor->SetScrollBars(sorvin::TScrollStyle::ssBoth);
    editor->show();
    return editor;
}

// One editor with the corpus, shared by the benchmarks after the load; gone
// before the application object.
std::unique_ptr<sorvin::TEditor> g_editor;

sorvin::TEditor& loadedEditor() {
    if (!g_editor) {
        g_editor = makeEditor();
        g_editor->Lines().loadFile(sorvin::bench::corpusFile("100mb.txt"));
        g_editor->SettleRows(); // the steady state: every row exact
    }
    return *g_editor;
}

QImage& frame() {
    static QImage image(kWidth, kHeight, QImage::Format_RGB32);
    return image;
}

// The text pane, as a keystroke or a scroll repaints it (the scroll bars and the
// frame repaint only when they change).
void paint(sorvin::TEditor& editor) {
    editor.viewport()->render(&frame());
}

using sorvin::bench::median;

// What the event loop does between two frames, untimed: among others, the
// control paints the text cells the last frame wanted.
void betweenFrames() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_LoadToFirstFrame(benchmark::State& state) {
    const std::string path = sorvin::bench::corpusFile("100mb.txt");
    for (auto _ : state) {
        auto editor = makeEditor();
        const auto t0 = Clock::now();
        editor->Lines().loadFile(path);
        paint(*editor);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["rows"] = static_cast<double>(editor->RowCount());
    }
}

// One keystroke a round in the middle of the text, with the repaint of the pane;
// typing and rubbing out in turn keep the text as it was.
void measureKeystrokes(benchmark::State& state, sorvin::TEditor& editor) {
    editor.SetSelStart(editor.TextLength() / 2);
    editor.ScrollCaretIntoView();
    paint(editor);
    betweenFrames();
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool typing = n++ % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                        typing ? QStringLiteral("a") : QString());
        QApplication::sendEvent(&editor, &press);
        paint(editor);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
        betweenFrames();
    }
    state.counters["median_ms"] = median(times);
}

void BM_KeystrokeInTheMiddle(benchmark::State& state) {
    measureKeystrokes(state, loadedEditor());
}

// The same keystroke in the middle of one line of 10 MB.
void BM_KeystrokeInTheLongLine(benchmark::State& state) {
    auto editor = makeEditor();
    editor->Lines().loadFile(sorvin::bench::corpusFile("line10mb.txt"));
    editor->SettleRows();
    measureKeystrokes(state, *editor);
}

// A resize as the window makes it: the pane changes size, the wrap width follows
// it (the rule of the window's ColReform) and the pane is painted. Arg 0: an
// empty text; 1: the 100 MB corpus; 2: its first 64 KB, a text that fills the
// pane as the corpus does but is wrapped in no time.
void BM_ResizeToFirstFrame(benchmark::State& state) {
    std::unique_ptr<sorvin::TEditor> own;
    sorvin::TEditor* editor = nullptr;
    if (state.range(0) == 1) {
        editor = &loadedEditor();
    } else {
        own = makeEditor();
        editor = own.get();
        if (state.range(0) == 2)
            editor->Lines().load(
                sorvin::bench::readCorpus("100mb.txt").substr(0, std::size_t(64) << 10));
    }
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        editor->resize(n++ % 2 == 0 ? kWidth - 200 : kWidth, kHeight);
        const int v = editor->VisibleColumns();
        editor->SetWrapByte(v > 250 ? 250 : (v >= 23 ? 2 * ((v - 2) / 2) : 20));
        paint(*editor);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
        betweenFrames();
    }
    editor->resize(kWidth, kHeight);
    state.counters["median_ms"] = median(times);
}

void BM_PaintFullPane(benchmark::State& state) {
    sorvin::TEditor& editor = loadedEditor();
    editor.SetSelStart(editor.TextLength() / 3);
    editor.ScrollCaretIntoView();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        paint(editor);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
        betweenFrames();
    }
    state.counters["median_ms"] = median(times);
    state.counters["visible_rows"] = editor.VisibleRows();
}

// The whole control with both scroll bars, as when the window is first shown.
void BM_PaintWholeControl(benchmark::State& state) {
    sorvin::TEditor& editor = loadedEditor();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        editor.render(&frame());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
        betweenFrames();
    }
    state.counters["median_ms"] = median(times);
}

void BM_ScrollToEndAndBack(benchmark::State& state) {
    sorvin::TEditor& editor = loadedEditor();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        editor.SetSelStart(editor.TextLength());
        editor.ScrollCaretIntoView();
        paint(editor);
        editor.SetSelStart(0);
        editor.ScrollCaretIntoView();
        paint(editor);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
        betweenFrames();
    }
    state.counters["median_ms"] = median(times);
}

BENCHMARK(BM_LoadToFirstFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInTheMiddle)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInTheLongLine)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeToFirstFrame)
    ->Arg(0)
    ->Arg(2)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFullPane)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWholeControl)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEndAndBack)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv, [] { g_editor.reset(); });
}
