// The pre-send check of a whole text against the highlighter's tokenising of the
// same text, and "すべて置換" on a mail of 1 MiB.
#include "aids/MailRiskCheck.h"
#include "editor/Highlighter.h"
#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace sorvin;

namespace {

const std::string& corpus100() {
    static const std::string text = bench::readCorpus("100mb.txt");
    return text;
}

// The reference: every line of the text through the highlighter.
void BM_TokenizeWholeText(benchmark::State& state) {
    const std::string& text = corpus100();
    const Highlighter h;
    std::vector<Token> tokens;
    for (auto _ : state) {
        std::size_t count = 0;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            h.tokenize(std::string_view(text).substr(start, end - start), tokens);
            count += tokens.size();
            start = end + 2;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizeWholeText)->Unit(benchmark::kMillisecond);

void BM_MailCheckWholeText(benchmark::State& state) {
    const std::string& text = corpus100();
    const Highlighter h;
    std::size_t places = 0;
    for (auto _ : state) {
        places = findMailRisks(text, h).size();
        benchmark::DoNotOptimize(places);
    }
    state.counters["places"] = static_cast<double>(places);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MailCheckWholeText)->Unit(benchmark::kMillisecond);

// 10,000 replaceable places in a 1 MiB text, all replaced as one undo step, with
// the display rows kept up to date as in the window.
void BM_ReplaceAllInOneMiB(benchmark::State& state) {
    std::string text = bench::makeJapaneseCorpus(1 << 20, 3);
    // Spread 10,000 circled numbers over the text, at line starts.
    std::size_t placed = 0;
    for (std::size_t pos = 0; placed < 10000 && (pos = text.find("\r\n", pos)) != std::string::npos;
         pos += 2) {
        text.insert(pos + 2, "\x87\x40");
        ++placed;
    }
    const Highlighter h;
    for (auto _ : state) {
        state.PauseTiming();
        TextBuffer buffer;
        WrapLayout layout(buffer);
        buffer.load(text);
        state.ResumeTiming();
        const auto entries = findMailRisks(buffer.wholeTextView(), h);
        std::vector<std::pair<const MailRiskEntry*, std::string>> edits;
        for (const MailRiskEntry& e : entries)
            if (auto r = mailRiskReplacement(buffer.wholeTextView(), e))
                edits.emplace_back(&e, std::move(*r));
        TextBuffer::UndoGroup group(buffer);
        for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
            buffer.erase(it->first->offset, it->first->offset + it->first->length);
            buffer.insert(it->first->offset, it->second);
        }
        state.counters["replaced"] = static_cast<double>(edits.size());
    }
}
BENCHMARK(BM_ReplaceAllInOneMiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
