// Search with width and case folding for a pattern that does not occur, over the
// 100 MiB corpus and over a 10 MiB single line, down and up; and the total character
// count of the 100 MiB corpus. Bytes per second is the figure to read.
#include "aids/CharCount.h"
#include "aids/TextFinder.h"
#include "support/Corpus.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

const std::string& corpus(const std::string& name) {
    static std::map<std::string, std::string> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        std::ifstream in(sorvin::bench::corpusFile(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        it = loaded.emplace(name, content.str()).first;
    }
    return it->second;
}

// Patterns the corpus does not hold, chosen for the paths of the candidate filter.
const char* const kPatterns[] = {
    "notfound",                                 // ASCII: first bytes n, N and 82 (Ｎ, ｎ)
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2", // 存在しない: one possible first byte
    "\xBF\xD9\xB3\xDE\xA8\xDD", // ｿﾙｳﾞｨﾝ: first unit ソ, half- or full-width
};

void findAbsent(benchmark::State& state, const std::string& name, bool down) {
    const std::string& text = corpus(name);
    const char* pattern = kPatterns[state.range(0)];
    const sorvin::FindOptions options = sorvin::FindFoldWidth | (down ? sorvin::FindDown : 0);
    const sorvin::TextFinder finder(pattern, options);
    if (finder.find(text, down ? 0 : text.size())) {
        state.SkipWithError("the pattern occurs in the corpus");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.find(text, down ? 0 : text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_FindDown100MB(benchmark::State& state) {
    findAbsent(state, "100mb.txt", true);
}
void BM_FindUp100MB(benchmark::State& state) {
    findAbsent(state, "100mb.txt", false);
}
void BM_FindDownLine10MB(benchmark::State& state) {
    findAbsent(state, "line10mb.txt", true);
}
void BM_FindUpLine10MB(benchmark::State& state) {
    findAbsent(state, "line10mb.txt", false);
}

void BM_TotalCharCount100MB(benchmark::State& state) {
    const std::string& text = corpus("100mb.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(sorvin::totalCharCount(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_FindDown100MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUp100MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDownLine10MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUpLine10MB)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalCharCount100MB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
