// The headline scan of the 100 MiB corpus against a plain count of the separator
// CR LF ×4 over the same bytes with memmem, in the same run.
#include "support/Corpus.h"
#include "viewer/HeadlineScan.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string& corpus() {
    // Read once, in binary mode so the CR LF pairs stay as they are in the file.
    static const std::string text = [] {
        std::ifstream in(sorvin::bench::corpusFile("100mb.txt"), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }();
    return text;
}

void BM_MemmemCount(benchmark::State& state) {
    const std::string& text = corpus();
    static constexpr char kSeparator[] = "\r\n\r\n\r\n\r\n";
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (const void* hit = memmem(p, static_cast<std::size_t>(end - p), kSeparator, 8)) {
            ++count;
            // Stepping one byte past a hit counts overlapping separators: five CR LF pairs in a
            // row (10 bytes) give hits at offsets 0 and 2, so a count of 2.
            p = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    // The counters hold the values of the last iteration; each pass resets them, so they describe
    // one scan.
    state.counters["occurrences"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_HeadlineScan(benchmark::State& state) {
    const std::string& text = corpus();
    std::size_t nodes = 0;
    std::size_t hooks = 0;
    for (auto _ : state) {
        // Counts how many times scanHeadlines calls the hook in one pass.
        hooks = 0;
        nodes = sorvin::scanHeadlines(text, [&] {
                    ++hooks;
                    return true;
                }).size();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["hooks"] = static_cast<double>(hooks);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_MemmemCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlineScan)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
