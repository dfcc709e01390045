// Printing: the preview of the 100 MB corpus up to its first page shown, and the
// 10 MB corpus printed to a PDF file (pages per second, peak memory against
// the page count).
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"

#include "dialogs/PrintJob.h"
#include "dialogs/PrintPreviewWindow.h"
#include "editor/TextBuffer.h"
#include "printing/TStringsPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                      QPageLayout::Millimeter);

// A mail as people print it: the design values with a header; with
// `busy`, two columns with line numbers, twice the texts per page.
sorvin::printing::TStringsPrinter mailSettings(bool busy) {
    sorvin::printing::TStringsPrinter s;
    s.Header = "%F - %p";
    s.HeaderAlign = sorvin::printing::THeaderAlign::haCenter;
    if (busy) {
        s.ColumnCount = 2;
        s.LineNumber = true;
    }
    return s;
}

const sorvin::TextBuffer& corpus(const char* name) {
    static std::map<std::string, std::unique_ptr<sorvin::TextBuffer>> loaded;
    auto& buffer = loaded[name];
    if (!buffer) {
        buffer = std::make_unique<sorvin::TextBuffer>();
        buffer->loadFile(sorvin::bench::corpusFile(name));
    }
    return *buffer;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_PreviewFirstPage100MB(benchmark::State& state) {
    const sorvin::TextBuffer& lines = corpus("100mb.txt");
    const sorvin::PrintDocument document{lines, QStringLiteral("/tmp/100mb.txt"),
                                         QDateTime::currentDateTime()};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The window lays out and draws its first page while it is built.
        sorvin::PrintPreviewWindow preview(mailSettings(true), document, kA4);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(preview.currentPage());
    }
}

// Prints the first `range(0)` pages (0: all) of the 10 MB corpus to a PDF file,
// with the plain (range(1) == 0) or the busy settings.
void BM_PrintPdf10MB(benchmark::State& state) {
    const sorvin::TextBuffer& lines = corpus("10mb.txt");
    const sorvin::PrintDocument document{lines, QStringLiteral("/tmp/10mb.txt"),
                                         QDateTime::currentDateTime()};
    sorvin::printing::TStringsPrinter settings = mailSettings(state.range(1) != 0);
    if (state.range(0) > 0) {
        settings.RangeOption = sorvin::printing::TRangeOption::roRange;
        settings.LastPage = static_cast<std::int32_t>(state.range(0));
    }
    const QString folder =
        qEnvironmentVariable("SORVIN_CORPUS_DIR", QStringLiteral("/tmp/sorvin-corpus"));
    const QString pdf = QDir(folder).filePath(QStringLiteral("print-bench.pdf"));
    const double rssBefore = peakRssMb();
    int pages = 0;
    double seconds = 0;
    for (auto _ : state) {
        sorvin::PrintJob job(settings, document, kA4);
        const auto t0 = Clock::now();
        pages = job.printToPdf(pdf);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        seconds += s;
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages * static_cast<double>(state.iterations()) / seconds;
    state.counters["peak_rss_growth_mb"] = peakRssMb() - rssBefore;
    state.counters["pdf_mb"] = QFileInfo(pdf).size() / 1048576.0;
}

BENCHMARK(BM_PreviewFirstPage100MB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPdf10MB)
    ->Args({100, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv);
}
