#pragma once

// The long recordings of the speech benchmarks, made on first use by
// scripts/make-speech-fixtures (never committed) and kept in
// $VELMORA_BENCH_DATA or /tmp/velmora-bench.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace velmora::bench {

// "long": two clearly different voices; "long-alike": two that sound alike.
inline QString longRecording(const QString &kind)
{
    const QByteArray base = qgetenv("VELMORA_BENCH_DATA");
    const QString folder = QDir(base.isEmpty() ? QStringLiteral("/tmp/velmora-bench") : QString::fromLocal8Bit(base))
                               .filePath(kind);
    const QString wav = folder + QStringLiteral("/dialogue.wav");
    if (!QFileInfo::exists(wav)) {
        const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../scripts/make-speech-fixtures"));
        std::fprintf(stderr, "making the %s recording in %s ...\n", qPrintable(kind), qPrintable(folder));
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(QStringLiteral("bash"), {script, kind, folder});
        if (!make.waitForFinished(-1) || make.exitCode() != 0 || !QFileInfo::exists(wav)) {
            std::fprintf(stderr, "make-speech-fixtures failed\n");
            std::exit(1);
        }
    }
    return folder;
}

// A set of recordings made by `make-speech-fixtures MODE`: one folder per
// recording, named after its shape and draw ("interview-1", "male-2", ...),
// each with dialogue.wav, truth.tsv, script.txt and voices (the number of
// voices). Makes only the recordings that are missing.
inline QString fixtureSet(const QString &mode, const QString &name)
{
    const QByteArray base = qgetenv("VELMORA_BENCH_DATA");
    const QString folder = QDir(base.isEmpty() ? QStringLiteral("/tmp/velmora-bench") : QString::fromLocal8Bit(base))
                               .filePath(name);
    const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../scripts/make-speech-fixtures"));
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(QStringLiteral("bash"), {script, mode, folder});
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "make-speech-fixtures failed\n");
        std::exit(1);
    }
    return folder;
}

// The synthetic voices of flite and Festival.
inline QString interviewSet()
{
    return fixtureSet(QStringLiteral("set"), QStringLiteral("interview-set"));
}

// Real people: studio prompts in five languages.
inline QString realSet()
{
    return fixtureSet(QStringLiteral("real"), QStringLiteral("real-set"));
}

inline QStringList shapesIn(const QString &folder)
{
    QStringList shapes;
    const QDir set(folder);
    for (const QString &name : set.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(set.filePath(name + QStringLiteral("/voices"))))
            shapes.append(name);
    }
    return shapes;
}

inline QStringList interviewShapes()
{
    return shapesIn(interviewSet());
}

inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Settings of the benchmark's own, never the user's.
inline void isolateSettings()
{
    static QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

// A speech benchmark's main: `registerMore` may add benchmarks once the
// arguments are read, `after` runs once they have all run.
inline int run(int argc, char **argv, const std::function<void()> &registerMore = {},
               const std::function<void()> &after = {})
{
    QCoreApplication app(argc, argv);
    isolateSettings();
    benchmark::Initialize(&argc, argv);
    if (registerMore)
        registerMore();
    benchmark::RunSpecifiedBenchmarks();
    if (after)
        after();
    benchmark::Shutdown();
    return 0;
}

} // namespace velmora::bench
