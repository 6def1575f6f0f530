// One 30-minute recording through the processing queue on its real engines
// (pocketsphinx with six decoders, our diarizer) and an instant llama-server
// stand-in on loopback: the pipeline's own share of the run's wall time (the
// run less the time inside transcription, speaker detection and the model's
// calls), and the longest stall of the main thread (the largest gap of a
// precise 4 ms heartbeat beyond its interval), saves and progress included.
// Once in a new study, once in one holding 40 one-hour interviews.
// Run by hand: build/bench/pipeline_bench (VELMORA_PIPELINE_RECORDING names
// another recording).
#include "app/import/activity.h"
#include "app/import/imported_files.h"
#include "app/import/interview_pipeline.h"
#include "app/import/notification_poster.h"
#include "app/import/ready_notifier.h"
#include "app/study/study_model.h"
#include "app/study/theme_model_services.h"
#include "app/study/theme_models.h"
#include "bench/forty_hour_study.h"
#include "bench/speech_fixtures.h"
#include "core/engines/theme_drafter.h"
#include "core/language_models/language_model_runtime.h"
#include "core/language_models/language_model_session.h"
#include "core/language_models/memory_key_store.h"
#include "core/language_models/theme_model.h"
#include "core/test_support/loopback_http_server.h"
#include "core/transcripts/diarization_engine.h"
#include "core/transcripts/diarizer.h"
#include "core/transcripts/speech_engine.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_recognizer.h"
#include "platform/diarization/local_diarization_engine.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/language_model/llama_server_runtime.h"
#include "platform/language_model/testing/llama_stand_in.h"
#include "platform/speech/pocketsphinx_engine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace velmora {
namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Time spent inside engines, gathered from their worker threads.
struct EngineTime {
    // Transcription: from the first call into the speech engine to the end
    // of the last utterance recognised.
    std::atomic<qint64> speechFirst{0};
    std::atomic<qint64> speechLast{0};
    std::atomic<qint64> speakers{0};
    std::atomic<qint64> model{0};
    std::atomic<int> modelCalls{0};

    void speechStarts()
    {
        qint64 unset = 0;
        speechFirst.compare_exchange_strong(unset, nowNs());
    }
    void speechEnds(qint64 at)
    {
        qint64 seen = speechLast.load();
        while (at > seen && !speechLast.compare_exchange_weak(seen, at)) {
        }
    }
    // The model's share: each call is added whole.
    template<typename F>
    auto modelCall(F &&call)
    {
        const qint64 start = nowNs();
        struct Add {
            EngineTime &t;
            qint64 start;
            ~Add()
            {
                t.model += nowNs() - start;
                ++t.modelCalls;
            }
        } add{*this, start};
        return call();
    }
};

class TimedRecognizer : public SpeechRecognizer {
public:
    TimedRecognizer(std::unique_ptr<SpeechRecognizer> inner, EngineTime &time) : m_inner(std::move(inner)), m_time(time) {}
    QList<SpeechResult> recognise(const SpeechInput &input, int utterance) override
    {
        QList<SpeechResult> results = m_inner->recognise(input, utterance);
        m_time.speechEnds(nowNs());
        return results;
    }

private:
    std::unique_ptr<SpeechRecognizer> m_inner;
    EngineTime &m_time;
};

class TimedSpeechEngine : public SpeechEngine {
public:
    TimedSpeechEngine(std::shared_ptr<const SpeechEngine> inner, EngineTime &time) : m_inner(std::move(inner)), m_time(time) {}
    QStringList supportedLocales() const override
    {
        m_time.speechStarts();
        return m_inner->supportedLocales();
    }
    std::optional<QString> supportedLocale(const QString &code) const override
    {
        m_time.speechStarts();
        return m_inner->supportedLocale(code);
    }
    void installAssets(const QString &locale) const override
    {
        m_time.speechStarts();
        m_inner->installAssets(locale);
    }
    std::unique_ptr<SpeechInput> open(const QString &path) const override
    {
        m_time.speechStarts();
        return m_inner->open(path);
    }
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString &locale) const override
    {
        return std::make_unique<TimedRecognizer>(m_inner->makeRecognizer(locale), m_time);
    }
    int maxRecognizers() const override { return m_inner->maxRecognizers(); }

private:
    std::shared_ptr<const SpeechEngine> m_inner;
    EngineTime &m_time;
};

class TimedDiarizer : public Diarizer {
public:
    TimedDiarizer(std::unique_ptr<Diarizer> inner, EngineTime &time) : m_inner(std::move(inner)), m_time(time) {}
    void prepareModels(const QString &folder, const std::optional<ModelConfig> &config, bool forceRedownload) override
    {
        const qint64 start = nowNs();
        m_inner->prepareModels(folder, config, forceRedownload);
        m_time.speakers += nowNs() - start;
    }
    QList<Segment> process(const QString &path, const std::function<void(double)> &progress) override
    {
        const qint64 start = nowNs();
        QList<Segment> segments = m_inner->process(path, progress);
        m_time.speakers += nowNs() - start;
        return segments;
    }

private:
    std::unique_ptr<Diarizer> m_inner;
    EngineTime &m_time;
};

class TimedDiarizationEngine : public DiarizationEngine {
public:
    explicit TimedDiarizationEngine(EngineTime &time) : m_time(time) {}
    void setOffline(bool on) const override { m_inner.setOffline(on); }
    DiarizerConfig offlineDefault() const override { return m_inner.offlineDefault(); }
    std::unique_ptr<Diarizer> makeDiarizer(const DiarizerConfig &config) const override
    {
        return std::make_unique<TimedDiarizer>(m_inner.makeDiarizer(config), m_time);
    }

private:
    LocalDiarizationEngine m_inner;
    EngineTime &m_time;
};

class TimedSession : public LanguageModelSession {
public:
    TimedSession(std::unique_ptr<LanguageModelSession> inner, EngineTime &time) : m_inner(std::move(inner)), m_time(time) {}
    QString respond(const QString &prompt, const GenerationSchema &schema, const GenerationOptions &options) override
    {
        return m_time.modelCall([&] { return m_inner->respond(prompt, schema, options); });
    }
    QString respond(const QString &prompt, const GenerationOptions &options) override
    {
        return m_time.modelCall([&] { return m_inner->respond(prompt, options); });
    }

private:
    std::unique_ptr<LanguageModelSession> m_inner;
    EngineTime &m_time;
};

class TimedRuntime : public LanguageModelRuntime {
public:
    TimedRuntime(std::shared_ptr<const LanguageModelRuntime> inner, EngineTime &time) : m_inner(std::move(inner)), m_time(time) {}
    bool isAvailable() const override { return m_time.modelCall([&] { return m_inner->isAvailable(); }); }
    int tokenCount(const QString &text) const override
    {
        return m_time.modelCall([&] { return m_inner->tokenCount(text); });
    }
    std::unique_ptr<LanguageModelSession> openSession(Guardrails guardrails, const QString &instructions) const override
    {
        return std::make_unique<TimedSession>(m_inner->openSession(guardrails, instructions), m_time);
    }

private:
    std::shared_ptr<const LanguageModelRuntime> m_inner;
    EngineTime &m_time;
};

class TimedThemeModel : public ThemeModel {
public:
    TimedThemeModel(std::shared_ptr<const ThemeModel> inner, EngineTime &time) : m_inner(std::move(inner)), m_time(time) {}
    ProviderKind kind() const override { return m_inner->kind(); }
    QString modelName() const override { return m_inner->modelName(); }
    ModelReply answer(const ModelRequest &request) const override
    {
        return m_time.modelCall([&] { return m_inner->answer(request); });
    }

private:
    std::shared_ptr<const ThemeModel> m_inner;
    EngineTime &m_time;
};

class SilentPoster : public NotificationPoster {
public:
    void post(const QString &, const QString &, const QString &) override {}
};

// The main thread's own processor time, to tell its work from its waits.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The largest gap between beats of a precise timer, beyond its interval.
class Heartbeat {
public:
    static constexpr int interval = 4;
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = nowNs();
            const qint64 cpu = threadCpuNs();
            if (m_last && now - m_last - qint64(interval) * 1000000 > m_worst) {
                m_worst = now - m_last - qint64(interval) * 1000000;
                m_worstAt = now - m_start;
                m_worstCpu = cpu - m_lastCpu;
            }
            if (m_last)
                m_busiest = std::max(m_busiest, cpu - m_lastCpu);
            m_last = now;
            m_lastCpu = cpu;
        });
        m_timer.start();
    }
    double worstMs() const { return m_worst / 1e6; }
    // When the worst gap ended, from the start.
    double worstAtS() const { return m_worstAt / 1e9; }
    // The main thread's processor time within that gap: the rest of the gap
    // it was waiting to be scheduled.
    double worstCpuMs() const { return m_worstCpu / 1e6; }
    // The most processor time the main thread spent between two beats: the
    // longest it was busy, whatever the scheduler did.
    double busiestMs() const { return m_busiest / 1e6; }

private:
    QTimer m_timer;
    qint64 m_start = nowNs();
    qint64 m_worstAt = 0;
    qint64 m_lastCpu = 0;
    qint64 m_worstCpu = 0;
    qint64 m_busiest = 0;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

void run(benchmark::State &state, bool large)
{
    const QByteArray other = qgetenv("VELMORA_PIPELINE_RECORDING");
    const QString recording = other.isEmpty()
                                  ? bench::longRecording(QStringLiteral("long")) + QStringLiteral("/dialogue.wav")
                                  : QString::fromLocal8Bit(other);
    // Adding files reads the system's file types once, on first use: that
    // is adding's cost, not the pipeline's.
    ImportedFiles::isRecording(recording);
    testing_support::LoopbackHttpServer server;
    server.setResponder(&testing_support::llamaStandInReply);
    QSettings().setValue(QLatin1String(LlamaServerRuntime::serverSetting), server.url().toString());
    ThemeModelServices services = ThemeModelServices::standard();
    services.keys = std::make_shared<MemoryKeyStore>();
    ThemeModelServices::replace(services);
    Activity::shared().setNotifier(std::make_unique<ReadyNotifier>(std::make_shared<SilentPoster>()));

    QTemporaryDir data;
    // Copied once beforehand, as an installed program finds it in place.
    PipelineEngines::speakerModelFolder(data.path());

    for (auto _ : state) {
        state.PauseTiming();
        auto time = std::make_shared<EngineTime>();
        PipelineEngines engines = PipelineEngines::standard();
        engines.speech = [time] {
            return std::make_shared<TimedSpeechEngine>(
                std::make_shared<PocketsphinxEngine>(PocketsphinxEngine::defaultModelRoot(), 6), *time);
        };
        engines.diarization = [time] { return std::make_shared<TimedDiarizationEngine>(*time); };
        engines.speakerModels = [folder = data.path()] { return PipelineEngines::speakerModelFolder(folder); };
        engines.onDevice = [time] { return std::make_shared<TimedRuntime>(LlamaServerRuntime::fromSettings(), *time); };
        engines.themeModel = [time](const StudyFile &study) {
            return std::make_shared<TimedThemeModel>(ThemeModels::current(study), *time);
        };
        engines.drafter = [time](const StudyFile &study) -> PipelineEngines::Drafter {
            const ThemeDrafter drafter(std::make_shared<OnDeviceEmbedder>(study.language),
                                       std::make_shared<TimedThemeModel>(ThemeModels::current(study), *time));
            return [drafter](const QList<Excerpt> &passages, const QString &question, const QString &language) {
                return drafter.draft(passages, question, language);
            };
        };
        ProcessingSteps::install(std::make_shared<InterviewPipeline>(engines));

        StudyFile study = large ? bench::fortyHourStudy()
                                : StudyFile(QUuid::createUuid(), QStringLiteral("Bench"),
                                            QStringLiteral("What keeps people in their work?"), QStringLiteral("en"),
                                            Date::now(), Codebook{1, {}}, {}, ReportDraft{}, false, {}, false, false);
        if (large) {
            // A study this size has its codebook already.
            study.codebook = Codebook{3,
                                      {Theme{QStringLiteral("T0000000A"), QStringLiteral("Rest"), QStringLiteral("Finding rest"), std::nullopt},
                                       Theme{QStringLiteral("T0000000B"), QStringLiteral("Work"), QStringLiteral("The work itself"), std::nullopt}}};
        }
        const QString file = data.filePath(study.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json"));
        study.save(file);
        StudyModel model(study, file);
        QEventLoop loop;
        QObject::connect(&model, &StudyModel::isProcessingChanged, &loop, [&] {
            if (!model.isProcessing())
                loop.quit();
        });
        state.ResumeTiming();

        const qint64 start = nowNs();
        Heartbeat heartbeat;
        model.addFiles({recording});
        loop.exec();
        const qint64 wall = nowNs() - start;
        model.waitForWrites();

        state.PauseTiming();
        const qint64 speech = time->speechLast - time->speechFirst;
        const qint64 engineTime = speech + time->speakers + time->model;
        state.counters["wall_s"] = wall / 1e9;
        state.counters["transcription_s"] = speech / 1e9;
        state.counters["speakers_s"] = time->speakers / 1e9;
        state.counters["model_s"] = time->model / 1e9;
        state.counters["model_calls"] = time->modelCalls.load();
        state.counters["overhead_s"] = (wall - engineTime) / 1e9;
        state.counters["overhead_pct"] = 100.0 * double(wall - engineTime) / double(wall);
        state.counters["max_stall_ms"] = heartbeat.worstMs();
        state.counters["max_stall_at_s"] = heartbeat.worstAtS();
        state.counters["max_stall_cpu_ms"] = heartbeat.worstCpuMs();
        state.counters["max_busy_ms"] = heartbeat.busiestMs();
        const InterviewRecord added = model.file().interviews.last();
        state.counters["turns"] = added.transcript ? double(added.transcript->turns.size()) : 0;
        state.counters["passages"] = double(added.excerpts.size());
        state.counters["themes"] = double(model.file().codebook.themes.size());
        ProcessingSteps::install(nullptr);
        state.ResumeTiming();
    }
}

// The same heartbeat with nothing on the main thread while six threads keep
// the processors busy, as the decoders do: the stall the machine's scheduler
// causes by itself, to read the figures above against.
void idleMainThread(benchmark::State &state)
{
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> busy;
        for (int i = 0; i < 6; ++i)
            busy.emplace_back([&stop] {
                volatile std::uint64_t x = 0;
                while (!stop)
                    x = x + 1;
            });
        Heartbeat heartbeat;
        QEventLoop loop;
        QTimer::singleShot(6000, &loop, &QEventLoop::quit);
        loop.exec();
        stop = true;
        for (std::thread &t : busy)
            t.join();
        state.counters["max_stall_ms"] = heartbeat.worstMs();
        state.counters["max_stall_cpu_ms"] = heartbeat.worstCpuMs();
        state.counters["max_busy_ms"] = heartbeat.busiestMs();
    }
}

BENCHMARK(idleMainThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(run, new_study, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(run, forty_interviews, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    velmora::bench::isolateSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
