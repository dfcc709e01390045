// The main window opening the 100 MB corpus: File > Open with the file chosen,
// to the first frame of the editing pane. Run alone it is the whole program's
// open, as bench/open-vs-vim.sh times it beside Vim. And the main window
// resized, to its first whole frame, with an empty text and with the corpus.
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"
#include "support/ShownWindow.h"

#include "app/MEdit.h"
#include "app/ScriptedUserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

using sorvin::bench::ShownWindow;

void BM_OpenThroughWindow(benchmark::State& state) {
    const QString path = QString::fromStdString(sorvin::bench::corpusFile("100mb.txt"));
    ShownWindow window;
    sorvin::TForm1* form = window.form.get();
    sorvin::ScriptedUserDialogs& dialogs = window.dialogs;
    QImage frame(form->Editor1->viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        dialogs.answerFile(path);
        const auto t0 = Clock::now();
        form->Open1Click();
        QApplication::processEvents();
        form->Editor1->viewport()->render(&frame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["rows"] = static_cast<double>(form->Editor1->RowCount());
    }
    state.counters["rss_MiB"] = static_cast<double>(sorvin::bench::residentKiB()) / 1024.0;
}

// Arg 0: an empty text; 1: the 100 MB corpus, its rows all exact before the
// resize; 2: the corpus's first 64 KB, which fills the pane as the corpus does.
void BM_ResizeWindow(benchmark::State& state) {
    ShownWindow window;
    sorvin::TForm1* form = window.form.get();
    form->resize(1600, 1000);
    if (state.range(0) == 1) {
        form->Editor1->Lines().loadFile(sorvin::bench::corpusFile("100mb.txt"));
        form->Editor1->SetSelStart(form->Editor1->TextLength() / 3);
        form->Editor1->ScrollCaretIntoView();
    } else if (state.range(0) == 2) {
        form->Editor1->Lines().load(
            sorvin::bench::readCorpus("100mb.txt").substr(0, std::size_t(64) << 10));
    }
    QApplication::processEvents();
    form->Editor1->SettleRows();
    QImage frame(1600, 1000, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        form->resize(n++ % 2 == 0 ? 1400 : 1600, 1000);
        QApplication::processEvents();
        form->render(&frame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["wrap_width"] = form->Editor1->WrapByte();
}

// One open a process, so that a whole run of the program is one open; repeat with
// --benchmark_repetitions.
BENCHMARK(BM_OpenThroughWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeWindow)
    ->Arg(0)
    ->Arg(2)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv);
}
