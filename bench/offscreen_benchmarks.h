#pragma once

// The main of a benchmark of widgets: Qt's offscreen platform unless another
// is asked for, one application, then the benchmarks chosen on the command
// line. `started`, when given, runs once the application is made.
#include <QApplication>
#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace velmora::bench {

inline int runOffscreenBenchmarks(int argc, char **argv, void (*started)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (started)
        started();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace velmora::bench
