#pragma once

#include "core/transcripts/speech_engine.h"

namespace velmora {

// On-device speech recognition on pocketsphinx. The supported locales are
// the installed models: one folder per locale below the model root, laid out
// as Debian's pocketsphinx-en-us ("en-us/en-us", "en-us/en-us.lm.bin",
// "en-us/cmudict-en-us.dict"). A recording is cut into utterances at its
// silences; each utterance is recognised on its own and gives one final
// result whose runs are its words, each with a leading space.
class PocketsphinxEngine : public SpeechEngine {
public:
    // Each decoder holds about 130 MB.
    static constexpr int defaultMaxDecoders = 6;

    explicit PocketsphinxEngine(const QString &modelRoot = defaultModelRoot(), int maxDecoders = defaultMaxDecoders);

    static QString defaultModelRoot();

    QStringList supportedLocales() const override;
    // Checks that the locale's model is complete (nothing is downloaded) and
    // reserves the locale when there is room. A missing model part fails
    // with a PlatformError naming it.
    void installAssets(const QString &locale) const override;
    // Decodes the recording and cuts it into utterances; FFmpeg's failures
    // pass through as PlatformErrors.
    std::unique_ptr<SpeechInput> open(const QString &path) const override;
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString &locale) const override;
    int maxRecognizers() const override;

private:
    QString modelFolder(const QString &locale) const;

    QString m_modelRoot;
    int m_maxDecoders;
};

} // namespace velmora
