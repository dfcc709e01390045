// The headline viewer of the main window on the 100 MB corpus: switching it on
// (scan and filling the pane) until the filled pane is painted; and scrolling the
// pane with many and with few nodes, which should cost the same. The window runs
// on the offscreen platform.
//
// The machine is shared: besides wall time each figure is given as the thread's
// CPU time, which other processes do not inflate.
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"
#include "support/ShownWindow.h"
#include "support/Timing.h"

#include "app/MEdit.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The main window at its design size with the corpus loaded, shown.
std::unique_ptr<sorvin::bench::ShownWindow> g_window;

sorvin::TForm1& windowWith100Mb() {
    if (!g_window) {
        g_window = std::make_unique<sorvin::bench::ShownWindow>();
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

using sorvin::bench::median;
using sorvin::bench::threadCpuSeconds;

// Notes when the pane has finished painting itself with nodes in it.
class FilledPanePainted : public QObject {
public:
    explicit FilledPanePainted(sorvin::TForm1& form) : m_form(form) {
        m_form.Outline1->viewport()->installEventFilter(this);
    }
    ~FilledPanePainted() override { m_form.Outline1->viewport()->removeEventFilter(this); }

    void reset() { m_painted = false; }
    bool painted() const { return m_painted; }
    Clock::time_point wallTime() const { return m_wall; }
    double cpuTime() const { return m_cpu; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_painted || m_form.Outline1->nodes().empty())
            return false;
        // The pane's own paint handler runs first; the time is taken after it.
        watched->removeEventFilter(this);
        QApplication::sendEvent(watched, event);
        watched->installEventFilter(this);
        m_wall = Clock::now();
        m_cpu = threadCpuSeconds();
        m_painted = true;
        return true;
    }

private:
    sorvin::TForm1& m_form;
    bool m_painted = false;
    Clock::time_point m_wall;
    double m_cpu = 0;
};

// From the click to the filled pane on the screen. The counters add the thread's
// CPU time to that moment and the whole command, which also lays the text out
// again for the narrower editing pane.
void BM_ViewerOnToPaintedPane(benchmark::State& state) {
    sorvin::TForm1& form = windowWith100Mb();
    FilledPanePainted probe(form);
    std::vector<double> wall, cpu, command;
    for (auto _ : state) {
        if (form.ViewerOn == 1)
            form.ViewerClick(); // off again, not timed
        probe.reset();
        const auto t0 = Clock::now();
        const double c0 = threadCpuSeconds();
        form.ViewerClick();
        const auto t1 = Clock::now();
        if (!probe.painted()) {
            state.SkipWithError("the pane was not painted by the command");
            break;
        }
        const double s = std::chrono::duration<double>(probe.wallTime() - t0).count();
        state.SetIterationTime(s);
        wall.push_back(s * 1000);
        cpu.push_back((probe.cpuTime() - c0) * 1000);
        command.push_back(std::chrono::duration<double>(t1 - t0).count() * 1000);
    }
    state.counters["median_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["command_ms"] = median(command);
    state.counters["nodes"] = static_cast<double>(form.Outline1->nodes().size());
}

// The corpus's headlines repeated (or cut) to `count` nodes: a user's archive may
// hold several times as many as the corpus.
std::vector<sorvin::HeadlineNode> nodesOfCount(const std::vector<sorvin::HeadlineNode>& corpus,
                                               std::size_t count) {
    std::vector<sorvin::HeadlineNode> nodes;
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        nodes.push_back(corpus[i % corpus.size()]);
    return nodes;
}

const std::vector<sorvin::HeadlineNode>& corpusNodes() {
    static const std::vector<sorvin::HeadlineNode> nodes = [] {
        sorvin::TForm1& form = windowWith100Mb();
        if (form.ViewerOn == 0)
            form.ViewerClick();
        return form.Outline1->nodes();
    }();
    return nodes;
}

// Filling the pane with `state.range(0)` nodes and painting it.
void BM_FillPane(benchmark::State& state) {
    sorvin::TForm1& form = windowWith100Mb();
    const std::vector<sorvin::HeadlineNode> nodes =
        nodesOfCount(corpusNodes(), static_cast<std::size_t>(state.range(0)));
    sorvin::bench::WallAndCpu timings;
    for (auto _ : state) {
        std::vector<sorvin::HeadlineNode> copy = nodes; // not timed: the scan makes them
        timings.time(state, [&] {
            form.Outline1->setNodes(std::move(copy));
            paintPane(form);
        });
    }
    timings.report(state);
}

// One page of the pane scrolled to and painted, at positions spread over the
// whole list, with `state.range(0)` nodes.
void BM_ScrollPanePage(benchmark::State& state) {
    sorvin::TForm1& form = windowWith100Mb();
    form.Outline1->setNodes(nodesOfCount(corpusNodes(), static_cast<std::size_t>(state.range(0))));
    QScrollBar* bar = form.Outline1->verticalScrollBar();
    int page = 0;
    sorvin::bench::WallAndCpu timings;
    for (auto _ : state) {
        timings.time(state, [&] {
            bar->setValue(
                static_cast<int>((static_cast<long long>(bar->maximum()) * (page++ % 101)) / 100));
            paintPane(form);
        });
    }
    timings.report(state);
}

// The line-break removal over every headline of the corpus, then Undo (not timed)
// to bring the text back for the next round.
void BM_LineBreakRemoval(benchmark::State& state) {
    sorvin::TForm1& form = windowWith100Mb();
    sorvin::bench::WallAndCpu timings;
    std::size_t nodes = 0;
    for (auto _ : state) {
        if (form.ViewerOn == 0)
            form.ViewerClick();
        nodes = form.Outline1->nodes().size();
        timings.time(state, [&] { form.DelRtClick(); });
        form.Editor1->Undo();
    }
    timings.report(state);
    state.counters["nodes"] = static_cast<double>(nodes);
}

BENCHMARK(BM_ViewerOnToPaintedPane)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineBreakRemoval)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPane)
    ->Arg(1000)
    ->Arg(160000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollPanePage)
    ->Arg(1000)
    ->Arg(160000)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv, [] { g_window.reset(); });
}
