/*
 * Plays back a script held in the engine's public fields and logs the calls made to it. The input
 * and recogniser objects it hands out keep only a reference to the engine, so it must outlive
 * them, and the script must not change while workers read it. Scripted failures are thrown as
 * PlatformError; a failing open or asset call is logged first, a failing recognition is not logged
 * at all.
 */
#include "core/transcripts/testing/fake_speech_engine.h"

#include "core/study/platform_error.h"

#include <thread>

namespace velmora::testing_support {

namespace {

class FakeInput : public SpeechInput {
public:
    explicit FakeInput(const FakeSpeechEngine &engine) : m_engine(engine) {}
    double audioSeconds() const override { return m_engine.seconds; }
    int utteranceCount() const override { return int(m_engine.utterances.size()); }
    const FakeSpeechEngine &m_engine;
};

class FakeRecognizer : public SpeechRecognizer {
public:
    explicit FakeRecognizer(const FakeSpeechEngine &engine) : m_engine(engine) {}
    QList<SpeechResult> recognise(const SpeechInput &, int utterance) override
    {
        // The list of delays may be shorter than the utterances; those past its end are not held
        // up.
        if (utterance < m_engine.delays.size())
            std::this_thread::sleep_for(m_engine.delays[utterance]);
        if (utterance == m_engine.failingUtterance)
            throw PlatformError(QStringLiteral("decoder failed"));
        m_engine.record(QStringLiteral("recognise %1").arg(utterance));
        return m_engine.utterances[utterance];
    }
    const FakeSpeechEngine &m_engine;
};

} // namespace

QStringList FakeSpeechEngine::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeSpeechEngine::record(const QString &call) const
{
    // Workers record from their own threads, so the append needs the same lock under which calls()
    // copies the list.
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
}

void FakeSpeechEngine::installAssets(const QString &locale) const
{
    record(QStringLiteral("assets ") + locale);
    if (assetsFail)
        throw PlatformError(QStringLiteral("speech model missing"));
}

std::unique_ptr<SpeechInput> FakeSpeechEngine::open(const QString &path) const
{
    record(QStringLiteral("open ") + path);
    if (path == failingPath)
        throw PlatformError(QStringLiteral("Invalid data found when processing input"));
    return std::make_unique<FakeInput>(*this);
}

std::unique_ptr<SpeechRecognizer> FakeSpeechEngine::makeRecognizer(const QString &) const
{
    return std::make_unique<FakeRecognizer>(*this);
}

} // namespace velmora::testing_support
