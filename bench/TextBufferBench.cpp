// Load, wrap and edit costs of the text model on the generated corpus.
#include "support/Corpus.h"

#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvin;

namespace {

std::size_t fileSize(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return static_cast<std::size_t>(st.st_size);
}

const char* corpusName(int index) {
    static const char* names[] = {"1mb.txt", "10mb.txt", "100mb.txt", "line10mb.txt"};
    return names[index];
}

// The baseline: a freshly allocated buffer and one read of the whole file.
void BM_AllocateAndRead(benchmark::State& state) {
    const std::string path = bench::corpusFile(corpusName(static_cast<int>(state.range(0))));
    const std::size_t size = fileSize(path);
    for (auto _ : state) {
        std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::malloc(size)),
                                                           &std::free);
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, buffer.get() + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The rows of a large text are wrapped in the background: this waits for them.
void settleRows(WrapLayout& layout) {
    layout.finishRebuild();
    layout.adoptRebuiltRows();
}

// Load a file and build the whole row index at width 80.
void BM_LoadAndWrap(benchmark::State& state) {
    const std::string path = bench::corpusFile(corpusName(static_cast<int>(state.range(0))));
    const std::size_t size = fileSize(path);
    for (auto _ : state) {
        TextBuffer buffer;
        WrapLayout layout(buffer);
        buffer.loadFile(path);
        settleRows(layout);
        benchmark::DoNotOptimize(layout.rowCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// A new width on a loaded text until the worker's rows are adopted: how long row
// numbers far from the screen stay estimates.
void BM_RewrapInTheBackground(benchmark::State& state) {
    TextBuffer buffer;
    WrapLayout layout(buffer);
    buffer.loadFile(bench::corpusFile(corpusName(static_cast<int>(state.range(0)))));
    settleRows(layout);
    int n = 0;
    for (auto _ : state) {
        layout.setWrapByte(n++ % 2 == 0 ? 150 : 154);
        settleRows(layout);
    }
    benchmark::DoNotOptimize(layout.rowCount());
}

// Resident memory after the load, as a multiple of the file size.
void BM_ResidentAfterLoad(benchmark::State& state) {
    const std::string path = bench::corpusFile(corpusName(static_cast<int>(state.range(0))));
    const double size = static_cast<double>(fileSize(path));
    const long before = sorvin::bench::residentKiB();
    TextBuffer buffer;
    WrapLayout layout(buffer);
    buffer.loadFile(path);
    settleRows(layout);
    const long after = sorvin::bench::residentKiB();
    for (auto _ : state)
        benchmark::DoNotOptimize(layout.rowCount());
    state.counters["rss_MiB"] = static_cast<double>(after) / 1024.0;
    state.counters["model_MiB"] = static_cast<double>(after - before) / 1024.0;
    state.counters["file_MiB"] = size / (1024.0 * 1024.0);
    state.counters["limit_MiB"] = 1.3 * size / (1024.0 * 1024.0) + 32.0;
}

// One character typed and deleted in the middle, then the row count and the
// offset of the last row, with wrapping on.
void BM_EditInTheMiddle(benchmark::State& state) {
    static TextBuffer* buffer = nullptr;
    static WrapLayout* layout = nullptr;
    static int loaded = -1;
    if (loaded != state.range(0)) {
        delete layout;
        delete buffer;
        buffer = new TextBuffer;
        layout = new WrapLayout(*buffer);
        buffer->loadFile(bench::corpusFile(corpusName(static_cast<int>(state.range(0)))));
        settleRows(*layout);
        loaded = static_cast<int>(state.range(0));
    }
    const std::ptrdiff_t middle = layout->clampOffset(buffer->length() / 2);
    for (auto _ : state) {
        buffer->insert(middle, "x", EditKind::Typing);
        buffer->erase(middle, middle + 1, EditKind::Typing);
        const std::ptrdiff_t rows = layout->rowCount();
        benchmark::DoNotOptimize(layout->rowOffset(rows - 1));
    }
}

} // namespace

BENCHMARK(BM_AllocateAndRead)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAndWrap)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewrapInTheBackground)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResidentAfterLoad)->Arg(2)->Iterations(1);
BENCHMARK(BM_EditInTheMiddle)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
