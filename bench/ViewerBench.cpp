// The headline viewer of the main window on the 100 MB corpus: switching it on
// (scan, filling the pane, the narrower wrap width) until the filled pane is
// painted; and scrolling the pane with many and with few nodes, which should cost
// the same. Painting is rendered offscreen into an image.
#include "support/Corpus.h"

#include "app/MEdit.h"
#include "app/ScriptedUserDialogs.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    QTemporaryDir folder;
    sorvin::ScriptedUserDialogs dialogs;
    std::unique_ptr<sorvin::TForm1> form;
};

std::unique_ptr<Window> g_window;

// The main window at its design size with the corpus loaded, shown.
sorvin::TForm1& windowWith100Mb() {
    if (!g_window) {
        g_window = std::make_unique<Window>();
        sorvin::FormEnvironment env;
        env.executablePath = g_window->folder.path() + QStringLiteral("/Sorvin");
        env.clock = [] { return QDateTime::currentDateTime(); };
        env.workArea = [] { return QRect(0, 0, 1920, 1080); };
        g_window->form = std::make_unique<sorvin::TForm1>(g_window->dialogs, env);
        g_window->form->show();
        QApplication::processEvents();
        g_window->form->Editor1->Lines().loadFile(sorvin::bench::corpusFile("100mb.txt"));
        QApplication::processEvents();
    }
    return *g_window->form;
}

void paintPane(sorvin::TForm1& form) {
    static QImage image;
    QWidget* pane = form.Outline1->viewport();
    if (image.size() != pane->size())
        image = QImage(pane->size(), QImage::Format_RGB32);
    pane->render(&image);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ViewerOnToPaintedPane(benchmark::State& state) {
    sorvin::TForm1& form = windowWith100Mb();
    std::vector<double> times;
    for (auto _ : state) {
        if (form.ViewerOn == 1)
            form.ViewerClick(); // off again, not timed
        const auto t0 = Clock::now();
        form.ViewerClick();
        paintPane(form);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
    }
    state.counters["median_ms"] = median(times);
    state.counters["nodes"] = static_cast<double>(form.Outline1->nodes().size());
}

// Scroll the pane by pages from the top to the bottom and paint each page; the
// time per page with all nodes against with only the first `state.range(0)`.
void BM_ScrollPanePage(benchmark::State& state) {
    sorvin::TForm1& form = windowWith100Mb();
    if (form.ViewerOn == 0)
        form.ViewerClick();
    std::vector<sorvin::HeadlineNode> all = form.Outline1->nodes();
    const auto keep = std::min<std::size_t>(static_cast<std::size_t>(state.range(0)), all.size());
    form.Outline1->setNodes(std::vector<sorvin::HeadlineNode>(all.begin(), all.begin() + keep));
    QScrollBar* bar = form.Outline1->verticalScrollBar();
    int page = 0;
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Pages spread over the whole list, so the positions cover its length.
        bar->setValue(
            static_cast<int>((static_cast<long long>(bar->maximum()) * (page++ % 101)) / 100));
        paintPane(form);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
    }
    state.counters["median_ms"] = median(times);
    state.counters["nodes"] = static_cast<double>(keep);
    form.Outline1->setNodes(std::move(all));
}

BENCHMARK(BM_ViewerOnToPaintedPane)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPanePage)
    ->Arg(1000)
    ->Arg(1 << 30)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
