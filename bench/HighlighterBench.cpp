#include "editor/Highlighter.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

using namespace sorvin;

namespace {

const std::string& corpus() {
    static const std::string text = bench::readCorpus("10mb.txt");
    return text;
}

const std::string& longLine() {
    static const std::string text = bench::readCorpus("line10mb.txt");
    return text;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Every line of a 10 MiB mail text, as the command-line checker does.
void BM_TokenizeCorpusLines(benchmark::State& state) {
    const std::vector<std::string_view> lines = splitLines(corpus());
    const Highlighter h;
    std::vector<Token> tokens;
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        for (std::string_view line : lines) {
            h.tokenize(line, tokens);
            count += tokens.size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().size()));
    state.counters["tokens"] = static_cast<double>(count);
}
BENCHMARK(BM_TokenizeCorpusLines)->Unit(benchmark::kMillisecond);

// One line of 10 MiB tokenized whole.
void BM_TokenizeLongLine(benchmark::State& state) {
    const Highlighter h;
    const std::string& line = longLine();
    std::vector<Token> tokens;
    // Once outside the timing: growing the vector to ~3 million tokens the first
    // time costs more than the tokenizing.
    h.tokenize(line, tokens);
    for (auto _ : state) {
        h.tokenize(line, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_TokenizeLongLine)->Unit(benchmark::kMillisecond);

// Painting a screen of 50 rows of 80 columns somewhere inside the 10 MiB line.
void BM_TokenizeRangeScreenOfLongLine(benchmark::State& state) {
    const Highlighter h;
    const std::string& line = longLine();
    std::vector<Token> tokens;
    std::size_t top = 12345;
    for (auto _ : state) {
        for (std::size_t row = 0; row < 50; ++row) {
            const std::size_t from = top + row * 80;
            h.tokenizeRange(line, from, from + 80, tokens);
            benchmark::DoNotOptimize(tokens.data());
        }
        top = (top + 1048573) % (line.size() - 5000);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 50));
}
BENCHMARK(BM_TokenizeRangeScreenOfLongLine)->Unit(benchmark::kMicrosecond);

// The caret's token (double click) in the middle of the 10 MiB line.
void BM_TokenAtInLongLine(benchmark::State& state) {
    const Highlighter h;
    const std::string& line = longLine();
    std::size_t at = 777;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.tokenAt(line, at));
        at = (at + 1048573) % line.size();
    }
}
BENCHMARK(BM_TokenAtInLongLine)->Unit(benchmark::kMicrosecond);

// Worst case for a row: a 10 MiB run of kanji, where no certain token start lies
// within reach and the look-back and look-ahead limits do the bounding.
void BM_TokenizeRangeInKanjiRun(benchmark::State& state) {
    const Highlighter h;
    std::string line;
    line.reserve(10 << 20);
    while (line.size() < (10u << 20))
        line += "\x8A\xBF";
    std::vector<Token> tokens;
    for (auto _ : state) {
        h.tokenizeRange(line, 5000000, 5000080, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
}
BENCHMARK(BM_TokenizeRangeInKanjiRun)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
