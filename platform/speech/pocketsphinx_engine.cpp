#include "platform/speech/pocketsphinx_engine.h"

#include "core/study/platform_error.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_locale_reservations.h"
#include "core/transcripts/speech_recognizer.h"
#include "platform/audio/audio_decoder.h"
#include "platform/audio/voice_activity.h"
#include "platform/speech/english_question.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora {

namespace {

// At most 15 s an utterance, since the decoder's lattice grows with length.
constexpr VoiceActivity::Settings utteranceSettings{
    .floorDb = 6, .share = 0.30, .noiseWindow = 3, .closeGap = 0.40, .minBurst = 0.15, .pad = 0.20};
constexpr int maxUtteranceFrames = 1500;

struct ModelFiles {
    QString acoustic;
    QString languageModel;
    QString dictionary;
};

ModelFiles filesOf(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    const QDir dir(folder);
    return {dir.filePath(name), dir.filePath(name + QStringLiteral(".lm.bin")),
            dir.filePath(QStringLiteral("cmudict-") + name + QStringLiteral(".dict"))};
}

class PocketsphinxInput : public SpeechInput {
public:
    PocketsphinxInput(DecodedAudio audio, std::vector<VoiceActivity::Region> utterances)
        : m_audio(std::move(audio)), m_utterances(std::move(utterances)) {}

    double audioSeconds() const override { return m_audio.seconds(); }
    int utteranceCount() const override { return int(m_utterances.size()); }

    // The utterance's samples, from its first frame to the end of its last
    // frame's window.
    std::span<const qint16> samples(int utterance, size_t &first) const
    {
        const VoiceActivity::Region r = m_utterances[utterance];
        first = size_t(r.first) * VoiceActivity::frameHop;
        const size_t end = std::min(m_audio.samples.size(),
                                    size_t(r.end - 1) * VoiceActivity::frameHop + VoiceActivity::frameLength);
        return std::span<const qint16>(m_audio.samples).subspan(first, end - first);
    }

private:
    DecodedAudio m_audio;
    std::vector<VoiceActivity::Region> m_utterances;
};

class PocketsphinxRecognizer : public SpeechRecognizer {
public:
    PocketsphinxRecognizer(const ModelFiles &files, bool english) : m_english(english)
    {
        m_arguments = {
            "-hmm", files.acoustic.toStdString(),
            "-lm", files.languageModel.toStdString(),
            "-dict", files.dictionary.toStdString(),
            "-samprate", std::to_string(DecodedAudio::sampleRate),
            // The decoder's own silence removal drops frames without counting
            // them, which shifts every later word; our voice activity cuts
            // the utterances instead.
            "-remove_silence", "no",
        };
        std::vector<char *> argv;
        for (std::string &arg : m_arguments)
            argv.push_back(arg.data());
        m_config = cmd_ln_parse_r(nullptr, ps_args(), int(argv.size()), argv.data(), TRUE);
        if (m_config)
            m_decoder = ps_init(m_config);
        if (!m_decoder) {
            if (m_config)
                cmd_ln_free_r(m_config);
            throw PlatformError(QStringLiteral("the speech model could not be loaded: ") + files.acoustic);
        }
        m_framesPerSecond = cmd_ln_int32_r(m_config, "-frate");
    }

    ~PocketsphinxRecognizer() override
    {
        ps_free(m_decoder);
        cmd_ln_free_r(m_config);
    }

    QList<SpeechResult> recognise(const SpeechInput &input, int utterance) override
    {
        const auto &own = static_cast<const PocketsphinxInput &>(input);
        size_t first = 0;
        const std::span<const qint16> pcm = own.samples(utterance, first);
        const double start = double(first) / DecodedAudio::sampleRate;
        const double end = double(first + pcm.size()) / DecodedAudio::sampleRate;

        // A new stream resets the noise estimate, so the words of an utterance
        // do not depend on which utterances this decoder heard before.
        if (ps_start_stream(m_decoder) < 0 || ps_start_utt(m_decoder) < 0
            || ps_process_raw(m_decoder, pcm.data(), pcm.size(), FALSE, TRUE) < 0 || ps_end_utt(m_decoder) < 0)
            throw PlatformError(QStringLiteral("speech recognition failed"));

        logmath_t *logmath = ps_get_logmath(m_decoder);
        SpeechResult result{start, end, {}, true};
        for (ps_seg_t *seg = ps_seg_iter(m_decoder); seg; seg = ps_seg_next(seg)) {
            const char *word = ps_seg_word(seg);
            // "<s>", "</s>", "<sil>", "[NOISE]", "[SPEECH]": not words.
            if (!word || !*word || word[0] == '<' || word[0] == '[')
                continue;
            int startFrame = 0, endFrame = 0;
            ps_seg_frames(seg, &startFrame, &endFrame);
            int32 acoustic = 0, language = 0, backoff = 0;
            const int32 posterior = ps_seg_prob(seg, &acoustic, &language, &backoff);
            // The posterior can come out a hair above 1.
            const double confidence = std::clamp(logmath_exp(logmath, posterior), 0.0, 1.0);
            QString text = QString::fromUtf8(word);
            // "when(3)" is the third pronunciation of "when".
            const qsizetype alternate = text.indexOf(QLatin1Char('('));
            if (alternate > 0)
                text.truncate(alternate);
            result.runs.append(SpeechRun{QLatin1Char(' ') + text, confidence,
                                         SpeechRun::TimeRange{start + double(startFrame) / m_framesPerSecond,
                                                              start + double(endFrame + 1) / m_framesPerSecond}});
        }
        // An utterance without words is noise the decoder heard as silence.
        if (result.runs.isEmpty())
            return {};
        if (m_english) {
            QStringList words;
            for (const SpeechRun &run : result.runs)
                words.append(run.text.trimmed());
            if (EnglishQuestion::reads(words))
                result.runs.last().text += QLatin1Char('?');
        }
        return {result};
    }

private:
    // Kept for as long as the configuration that was parsed from them.
    std::vector<std::string> m_arguments;
    cmd_ln_t *m_config = nullptr;
    ps_decoder_t *m_decoder = nullptr;
    int m_framesPerSecond = 100;
    bool m_english = false;
};

void silenceLogging()
{
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

} // namespace

PocketsphinxEngine::PocketsphinxEngine(const QString &modelRoot, int maxDecoders)
    : m_modelRoot(modelRoot), m_maxDecoders(std::max(1, maxDecoders))
{
    silenceLogging();
}

QString PocketsphinxEngine::defaultModelRoot()
{
    return QStringLiteral(VELMORA_POCKETSPHINX_MODELDIR);
}

QStringList PocketsphinxEngine::supportedLocales() const
{
    static const QRegularExpression localeFolder(QStringLiteral("^([a-z]{2,3})-([a-z]{2})$"));
    QStringList locales;
    const QStringList folders = QDir(m_modelRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders) {
        const QRegularExpressionMatch m = localeFolder.match(folder);
        if (m.hasMatch())
            locales.append(m.captured(1) + QLatin1Char('-') + m.captured(2).toUpper());
    }
    return locales;
}

QString PocketsphinxEngine::modelFolder(const QString &locale) const
{
    return QDir(m_modelRoot).filePath(locale.toLower());
}

void PocketsphinxEngine::installAssets(const QString &locale) const
{
    const ModelFiles files = filesOf(modelFolder(locale));
    for (const QString &part : {files.acoustic, files.languageModel, files.dictionary}) {
        if (!QFileInfo::exists(part))
            throw PlatformError(QStringLiteral("speech model missing: ") + part);
    }
    SpeechLocaleReservations().reserve(locale);
}

std::vector<VoiceActivity::Region> PocketsphinxEngine::utterances(const DecodedAudio &audio)
{
    const std::vector<float> energies = VoiceActivity::frameEnergies(audio.samples);
    return VoiceActivity::limitLength(VoiceActivity::regions(energies, utteranceSettings), energies,
                                      maxUtteranceFrames);
}

std::unique_ptr<SpeechInput> PocketsphinxEngine::input(DecodedAudio audio, std::vector<VoiceActivity::Region> utterances)
{
    return std::make_unique<PocketsphinxInput>(std::move(audio), std::move(utterances));
}

std::unique_ptr<SpeechInput> PocketsphinxEngine::open(const QString &path) const
{
    DecodedAudio audio = AudioDecoder::decode(path);
    std::vector<VoiceActivity::Region> cut = utterances(audio);
    return input(std::move(audio), std::move(cut));
}

std::unique_ptr<SpeechRecognizer> PocketsphinxEngine::makeRecognizer(const QString &locale) const
{
    return std::make_unique<PocketsphinxRecognizer>(filesOf(modelFolder(locale)),
                                                    locale.section(QLatin1Char('-'), 0, 0).toLower() == QLatin1String("en"));
}

int PocketsphinxEngine::maxRecognizers() const
{
    return std::clamp(int(std::thread::hardware_concurrency()), 1, m_maxDecoders);
}

} // namespace velmora
