// The editing aids of the main window on the 100 MiB corpus, each through its
// real handler and the editing control:
// - find-next from the top for a word that occurs only near the end, with width
//   and case folding (bytes per second: the bytes searched up to the hit);
// - the total character count, beside a plain byte scan of the same text (the
//   yardstick: one pass counting the LF bytes);
// - the jump to the end of the text and the first paint of the pane there.
#include "support/Corpus.h"
#include "support/QtBenchmarkMain.h"
#include "support/ShownWindow.h"
#include "support/Timing.h"

#include "app/FindDialog.h"
#include "app/MEdit.h"
#include "editor/widget/TEditor.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Words the corpus does not hold, chosen for the paths of the finder's candidate
// filter: ASCII (its first letter folds to three first bytes), kanji and kana (one
// possible first byte), half-width kana with a voiced mark (two forms).
const char* const kWords[] = {
    "needlework",
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2", // 存在しない
    "\xBF\xD9\xB3\xDE\xA8\xDD",                 // ｿﾙｳﾞｨﾝ
};
const char* const kTypedWords[] = {"needlework", "存在しない", "ソルヴィン"};

// The main window with the corpus and, 64 KiB before its end, a line holding
// the search words.
struct Window : sorvin::bench::ShownWindow {
    std::ptrdiff_t nearEnd = 0; // where the words stand
};

std::unique_ptr<Window> g_window;

Window& window() {
    if (!g_window) {
        g_window = std::make_unique<Window>();
        sorvin::TForm1& form = *g_window->form;
        form.resize(1920, 1080);
        sorvin::TextBuffer& lines = form.Editor1->Lines();
        lines.loadFile(sorvin::bench::corpusFile("100mb.txt"));
        const std::ptrdiff_t lineNearEnd = lines.lineOfOffset(lines.length() - 65536);
        g_window->nearEnd = lines.lineStart(lineNearEnd);
        std::string words;
        for (const char* w : kWords)
            words += std::string(w) + " ";
        lines.insert(g_window->nearEnd, words + "\r\n");
    }
    return *g_window;
}

using sorvin::bench::median;

void BM_FindNextNearTheEnd(benchmark::State& state) {
    Window& w = window();
    sorvin::TForm1& form = *w.form;
    form.FindDialog1->setFindText(QString::fromUtf8(kTypedWords[state.range(0)]));
    form.FindDialog1->setSearchDown(true);
    std::int64_t searched = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form.Editor1->SetSelStart(0);
        state.ResumeTiming();
        form.FindDialog1Find();
        state.PauseTiming();
        if (!form.Editor1->HasHit() || form.Editor1->SelStart() < w.nearEnd) {
            state.SkipWithError("the word was not found near the end");
            break;
        }
        searched += form.Editor1->SelStart();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(searched);
}

void BM_CountCharClick(benchmark::State& state) {
    sorvin::TForm1& form = *window().form;
    const auto bytes = form.Editor1->TextLength();
    for (auto _ : state) {
        form.CountCharClick();
        state.PauseTiming();
        window().dialogs.clearShown();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_PlainByteScan(benchmark::State& state) {
    const std::string_view text = window().form->Editor1->Lines().wholeTextView();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

QImage& frame() {
    static QImage image(1920, 1080, QImage::Format_RGB32);
    return image;
}

// From the top to the end of the text, then the pane's first paint there.
void BM_JumpToEndAndPaint(benchmark::State& state) {
    sorvin::TForm1& form = *window().form;
    std::vector<double> times;
    for (auto _ : state) {
        form.jumpHClick();
        form.Editor1->viewport()->render(&frame());
        const auto t0 = Clock::now();
        form.jumpEClick();
        form.Editor1->viewport()->render(&frame());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.push_back(s * 1000);
    }
    state.counters["median_ms"] = median(times);
    state.counters["caret_row"] = static_cast<double>(form.Editor1->CaretRow());
}

} // namespace

BENCHMARK(BM_FindNextNearTheEnd)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountCharClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainByteScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToEndAndPaint)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return sorvin::bench::runQtBenchmarks(argc, argv, [] { g_window.reset(); });
}
