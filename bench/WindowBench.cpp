// The main window opening the 100 MB corpus: File > Open with the file chosen,
// to the first frame of the editing pane. Run alone it is the whole program's
// open, as bench/open-vs-vim.sh times it beside Vim.
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"

#include "app/FormEnvironment.h"
#include "app/MEdit.h"
#include "app/ScriptedUserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void BM_OpenThroughWindow(benchmark::State& state) {
    const QString path = QString::fromStdString(sorvin::bench::corpusFile("100mb.txt"));
    QTemporaryDir folder; // the program folder: settings are read from and written there
    sorvin::FormEnvironment environment;
    environment.executablePath = folder.path() + QStringLiteral("/Sorvin");
    environment.clock = [] { return QDateTime::currentDateTime(); };
    environment.workArea = [] { return QRect(0, 0, 1920, 1080); };
    sorvin::ScriptedUserDialogs dialogs;
    auto form = std::make_unique<sorvin::TForm1>(dialogs, environment);
    form->show();
    QApplication::processEvents();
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
    form->Editor1->SetModified(false);
}

// One open a process, so that a whole run of the program is one open; repeat with
// --benchmark_repetitions.
BENCHMARK(BM_OpenThroughWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv);
}
