// sorvin-tool's mail check on the one-line 10 MB corpus and on the 100 MB corpus,
// beside a plain read of the same file.
#include "support/Corpus.h"

#include "SorvinTool.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <streambuf>
#include <string>

namespace {

const char* corpusName(int index) {
    static const char* names[] = {"line10mb.txt", "100mb.txt"};
    return names[index];
}

// Swallows the report: its writing is not what is measured.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_Check(benchmark::State& state) {
    const std::string path = sorvin::bench::corpusFile(corpusName(static_cast<int>(state.range(0))));
    NullBuffer sink;
    std::ostream out(&sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(sorvin::tool::run({"check", path}, out, out, [] { return std::string(); }));
}

void BM_ReadFile(benchmark::State& state) {
    const std::string path = sorvin::bench::corpusFile(corpusName(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
