#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace sorvin::bench {

// The main function of a benchmark program that needs Qt: on the headless
// platform unless another is chosen; `cleanUp` runs while the application stands.
inline int runQtBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp)
        cleanUp();
    return 0;
}

} // namespace sorvin::bench
