#pragma once

#include <algorithm>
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

} // namespace sorvin::bench
