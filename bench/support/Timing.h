#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace sorvin::bench {

// The middle value of per-iteration times; 0 for none.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// CPU time of the calling thread: what other processes on a shared machine do
// not inflate.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Hand-timed iterations: wall time is the benchmark's own figure; the medians of
// wall and thread CPU time are reported as counters "median_ms" and "cpu_ms".
class WallAndCpu {
public:
    template <typename Work> void time(benchmark::State& state, Work work) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuSeconds();
        work();
        m_cpu.push_back((threadCpuSeconds() - c0) * 1000);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        m_wall.push_back(s * 1000);
    }
    void report(benchmark::State& state) const {
        state.counters["median_ms"] = median(m_wall);
        state.counters["cpu_ms"] = median(m_cpu);
    }

private:
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

} // namespace sorvin::bench
