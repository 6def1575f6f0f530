#pragma once

#include "core/transcripts/speech_engine.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_recognizer.h"

#include <QStringList>

#include <chrono>
#include <mutex>

namespace velmora::testing_support {

// A speech engine that plays back scripted results, one list per utterance,
// and records what it was asked for.
class FakeSpeechEngine : public SpeechEngine {
public:
    QStringList locales{QStringLiteral("en-US"), QStringLiteral("fr-FR")};
    double seconds = 10;
    QList<QList<SpeechResult>> utterances;
    // How long each utterance takes to recognise, so that workers finish out
    // of order.
    QList<std::chrono::milliseconds> delays;
    int recognizers = 4;
    QString failingPath;        // open() fails for this path
    int failingUtterance = -1;  // recognise() fails for this utterance
    bool assetsFail = false;

    QStringList calls() const;

    QStringList supportedLocales() const override { return locales; }
    void installAssets(const QString &locale) const override;
    std::unique_ptr<SpeechInput> open(const QString &path) const override;
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString &locale) const override;
    int maxRecognizers() const override { return recognizers; }

    void record(const QString &call) const;

private:
    mutable std::mutex m_mutex;
    mutable QStringList m_calls; // guarded by m_mutex
};

} // namespace velmora::testing_support
