// The chooser of where theme work runs, offscreen: the longest stall of the
// main thread while the local-server page takes in 500 models from each of
// the two servers' stand-ins, and while a ten-excerpt test runs on a model
// that answers at once (target under 16 ms, one frame).
#include "app/model_choice/local_page.h"
#include "app/model_choice/ten_excerpt_trial.h"
#include "app/study/study_model.h"
#include "app/study/theme_model_services.h"
#include "bench/offscreen_benchmarks.h"
#include "core/language_models/theme_model.h"
#include "core/test_support/loopback_http_server.h"
#include "platform/http/curl_transport.h"
#include "stopped_clock.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// The longest time between two turns of the main thread's event loop while
// it waits for `done`.
double longestStallMs(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return static_cast<double>(longest) / 1e6;
}

QByteArray ollamaModels(int count)
{
    QJsonArray models;
    for (int i = 0; i < count; ++i)
        models.append(QJsonObject{{"name", QStringLiteral("model-%1:7b").arg(i)}, {"size", 4'700'000'000.0 + i}});
    return QJsonDocument(QJsonObject{{"models", models}}).toJson(QJsonDocument::Compact);
}

QByteArray lmStudioModels(int count)
{
    QJsonArray data;
    for (int i = 0; i < count; ++i)
        data.append(QJsonObject{{"id", QStringLiteral("lm-model-%1").arg(i)}});
    return QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact);
}

void LocalPageListsAThousandModels(benchmark::State &state)
{
    LoopbackHttpServer ollama;
    LoopbackHttpServer lmStudio;
    ollama.setDefaultReply({200, ollamaModels(500), {}, {}});
    lmStudio.setDefaultReply({200, lmStudioModels(500), {}, {}});
    ThemeModelServices services = ThemeModelServices::standard();
    services.transport = std::make_shared<CurlTransport>();
    services.ollama = ollama.url();
    services.lmStudio = lmStudio.url(QStringLiteral("/v1"));
    ThemeModelServices::replace(services);
    double worst = 0;
    for (auto _ : state) {
        LocalPage page(nullptr);
        page.resize(492, 600);
        page.show();
        const double stall = longestStallMs([&] { return page.state().answers == 2; });
        worst = std::max(worst, stall);
        state.SetIterationTime(stall / 1000);
    }
    state.counters["longest stall ms"] = worst;
    state.SetLabel("target < 16 ms");
}
BENCHMARK(LocalPageListsAThousandModels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Files every passage under the first theme, at once.
class InstantModel : public ThemeModel {
public:
    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return QStringLiteral("instant"); }
    ModelReply answer(const ModelRequest &) const override
    {
        return ModelReply{ModelAnswer::themeNumber(1), LadderStep::structured, 0.001, std::nullopt};
    }
};

StudyFile filedStudy()
{
    StudyFile study;
    study.id = QUuid::createUuid();
    study.name = QStringLiteral("Bench");
    study.question = QStringLiteral("How do nurses rest?");
    study.codebook.themes = {Theme{QStringLiteral("T1"), QStringLiteral("Rest"), QStringLiteral("Sleep"), std::nullopt},
                             Theme{QStringLiteral("T2"), QStringLiteral("Cost"), QString(), std::nullopt}};
    InterviewRecord interview;
    interview.id = QUuid::createUuid();
    interview.code = QStringLiteral("P1");
    for (int i = 0; i < 40; ++i) {
        Excerpt excerpt;
        excerpt.id = QUuid::createUuid();
        excerpt.turn = 2;
        excerpt.quote = QStringLiteral("I slept in the car, night %1.").arg(i);
        excerpt.state = ExcerptState::kept;
        excerpt.themeID = i % 2 ? QStringLiteral("T2") : QStringLiteral("T1");
        interview.excerpts.append(excerpt);
    }
    study.interviews = {interview};
    return study;
}

void TenExcerptTestOnAnInstantModel(benchmark::State &state)
{
    QTemporaryDir dir;
    StudyModel study(filedStudy(), dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>());
    const auto model = std::make_shared<InstantModel>();
    QObject context;
    double worst = 0;
    for (auto _ : state) {
        bool finished = false;
        QElapsedTimer whole;
        whole.start();
        TenExcerptTrial::run(model, study, &context, [&](const QString &) { finished = true; });
        const double stall = longestStallMs([&] { return finished; });
        worst = std::max(worst, stall);
        state.SetIterationTime(stall / 1000);
        benchmark::DoNotOptimize(whole.elapsed());
    }
    state.counters["longest stall ms"] = worst;
    state.SetLabel("target < 16 ms");
}
BENCHMARK(TenExcerptTestOnAnInstantModel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char **argv)
{
    // Settings and studies go to the test locations, never the user's.
    return velmora::bench::runOffscreenBenchmarks(argc, argv, [] { QStandardPaths::setTestModeEnabled(true); });
}
