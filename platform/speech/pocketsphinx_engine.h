#pragma once

#include "core/transcripts/speech_engine.h"
#include "platform/audio/decoded_audio.h"
#include "platform/audio/voice_activity.h"

#include <vector>

namespace velmora {

// On-device speech recognition on pocketsphinx. The supported locales are
// the installed models: one folder per locale below the model root, laid out
// as Debian's pocketsphinx-en-us ("en-us/en-us", "en-us/en-us.lm.bin",
// "en-us/cmudict-en-us.dict"). A recording is cut into utterances at its
// silences; each utterance is recognised on its own and gives one final
// result whose runs are its words, each with a leading space; an English
// utterance that reads as a question ends with "?" on its last word.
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
    // The utterances `open` cuts a recording into: its voice activity with
    // pauses of up to 0.4 s inside, 0.2 s of context on both sides, and at
    // most 15 s each.
    static std::vector<VoiceActivity::Region> utterances(const DecodedAudio &audio);
    // Audio already decoded, cut into the given utterances.
    static std::unique_ptr<SpeechInput> input(DecodedAudio audio, std::vector<VoiceActivity::Region> utterances);
    std::unique_ptr<SpeechRecognizer> makeRecognizer(const QString &locale) const override;
    int maxRecognizers() const override;

private:
    QString modelFolder(const QString &locale) const;

    QString m_modelRoot;
    int m_maxDecoders;
};

} // namespace velmora
