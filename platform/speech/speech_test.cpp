#include "platform/speech/pocketsphinx_engine.h"

#include "core/study/platform_error.h"
#include "core/test_support/test_paths.h"
#include "core/transcripts/speech_input.h"
#include "core/transcripts/speech_locale_reservations.h"
#include "core/transcripts/transcriber.h"
#include "core/transcripts/transcription_error.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace velmora {
namespace {

QString fixture(const char *name)
{
    return testing_support::fixturePath(QStringLiteral("platform/testdata/") + QLatin1String(name));
}

QStringList wordsOf(const Transcription &transcription)
{
    QStringList words;
    for (const TimedSegment &segment : transcription.segments) {
        for (const TimedWord &word : segment.words)
            words.append(word.text.mid(1).remove(QLatin1Char('?')));
    }
    return words;
}

// Word-level edit distance over the reference's length.
double wordErrorRate(const QStringList &reference, const QStringList &found)
{
    std::vector<int> row(found.size() + 1);
    for (int j = 0; j <= found.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= reference.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= found.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == found[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return double(row[found.size()]) / reference.size();
}

class PocketsphinxTranscription : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(QLatin1String(SpeechLocaleReservations::settingsKey)); }
    void TearDown() override { SetUp(); }

    PocketsphinxEngine engine;
};

TEST_F(PocketsphinxTranscription, RecognisesAKnownSentenceWithTimesAndProgress)
{
    const QStringList reference =
        QStringLiteral("could you tell me about your first year at the library").split(QLatin1Char(' '));
    for (const char *file : {"sentence.wav", "sentence.mp4"}) {
        SCOPED_TRACE(file);
        QList<double> progress;
        const Transcription t =
            Transcriber(engine).transcribe(fixture(file), QStringLiteral("en"), [&](double p) { progress.append(p); });
        EXPECT_EQ(t.locale.toStdString(), "en-US");
        EXPECT_NEAR(t.audioSeconds, 4.219, 0.03);
        ASSERT_EQ(t.segments.size(), 1);
        const TimedSegment &segment = t.segments[0];
        EXPECT_LE(wordErrorRate(reference, wordsOf(t)), 0.1) << wordsOf(t).join(QLatin1Char(' ')).toStdString();
        // Speech starts after one second of silence.
        ASSERT_FALSE(segment.words.isEmpty());
        EXPECT_NEAR(segment.words.first().start, 1.0, 0.15);
        EXPECT_NEAR(segment.words.last().end, 3.72, 0.15);
        double previous = 0;
        double sum = 0;
        for (const TimedWord &word : segment.words) {
            EXPECT_GE(word.start, previous);
            EXPECT_GT(word.end, word.start);
            previous = word.end;
            EXPECT_TRUE(word.text.startsWith(QLatin1Char(' '))) << word.text.toStdString();
            EXPECT_FALSE(word.text.mid(1).contains(QLatin1Char(' ')));
            ASSERT_TRUE(word.confidence);
            EXPECT_GE(*word.confidence, 0);
            EXPECT_LE(*word.confidence, 1);
            sum += *word.confidence;
        }
        // The sentence is a question: its last word, and only that, says so.
        EXPECT_TRUE(segment.words.last().text.endsWith(QLatin1Char('?'))) << segment.text.toStdString();
        EXPECT_EQ(segment.text.count(QLatin1Char('?')), 1);
        EXPECT_GE(segment.start, 0.7);
        EXPECT_LE(segment.start, segment.words.first().start);
        EXPECT_GE(segment.end, segment.words.last().end);
        EXPECT_DOUBLE_EQ(*segment.confidence, sum / segment.words.size());
        EXPECT_EQ(progress, QList<double>{segment.end / t.audioSeconds});
    }
    EXPECT_EQ(SpeechLocaleReservations().reserved(), QStringList{QStringLiteral("en-US")});
}

TEST_F(PocketsphinxTranscription, GivesTheSameWordsWhateverTheNumberOfDecoders)
{
    const Transcription one = Transcriber(PocketsphinxEngine(PocketsphinxEngine::defaultModelRoot(), 1))
                                  .transcribe(fixture("exchange.wav"), QStringLiteral("en"));
    const Transcription two = Transcriber(PocketsphinxEngine(PocketsphinxEngine::defaultModelRoot(), 2))
                                  .transcribe(fixture("exchange.wav"), QStringLiteral("en"));
    EXPECT_EQ(one.segments.size(), 2);
    EXPECT_EQ(one, two);
    // Segments come in time order, one per utterance.
    ASSERT_EQ(two.segments.size(), 2);
    EXPECT_LT(two.segments[0].end, two.segments[1].start);
    // "How long have you lived here?" asks; the answer does not.
    EXPECT_TRUE(two.segments[0].text.endsWith(QLatin1Char('?'))) << two.segments[0].text.toStdString();
    EXPECT_FALSE(two.segments[1].text.contains(QLatin1Char('?'))) << two.segments[1].text.toStdString();
}

TEST_F(PocketsphinxTranscription, SilenceAndNoiseGiveNoSegments)
{
    // The burst is cut as an utterance, but holds no word, so it makes no
    // segment either.
    EXPECT_EQ(engine.open(fixture("burst.wav"))->utteranceCount(), 1);
    for (const char *file : {"silence.wav", "noise.wav", "burst.wav"}) {
        SCOPED_TRACE(file);
        int calls = 0;
        const Transcription t =
            Transcriber(engine).transcribe(fixture(file), QStringLiteral("en"), [&](double) { ++calls; });
        EXPECT_NEAR(t.audioSeconds, file == std::string("burst.wav") ? 2.6 : 2.0, 0.001);
        EXPECT_TRUE(t.segments.isEmpty());
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(PocketsphinxTranscription, FailsClearlyOnWhatItCannotUse)
{
    try {
        // The file does not exist: an unsupported language fails before it is opened.
        Transcriber(engine).transcribe(fixture("absent.wav"), QStringLiteral("de"));
        ADD_FAILURE() << "no error";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error, TranscriptionError::unsupportedLanguage(QStringLiteral("de")));
    }

    const struct {
        const char *file;
        const char *description;
    } cases[] = {
        {"not-audio.wav", "Invalid data found when processing input"},
        {"no-audio.mp4", "no audio stream"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Transcriber(engine).transcribe(fixture(c.file), QStringLiteral("en"));
            ADD_FAILURE() << "no error";
        } catch (const PlatformError &error) {
            EXPECT_EQ(error.description().toStdString(), c.description);
        }
    }
}

TEST_F(PocketsphinxTranscription, AMissingModelFailsBeforeAnythingIsReserved)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("en-us"));
    const PocketsphinxEngine incomplete(root.path());
    EXPECT_EQ(incomplete.supportedLocales(), QStringList{QStringLiteral("en-US")});
    try {
        Transcriber(incomplete).transcribe(fixture("sentence.wav"), QStringLiteral("en"));
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &error) {
        EXPECT_EQ(error.description().toStdString(), "speech model missing: " + root.path().toStdString() + "/en-us/en-us");
    }
    EXPECT_TRUE(SpeechLocaleReservations().reserved().isEmpty());

    // Without any model the language is simply not supported.
    QTemporaryDir empty;
    EXPECT_THROW(Transcriber(PocketsphinxEngine(empty.path())).transcribe(fixture("sentence.wav"), QStringLiteral("en")),
                 TranscriptionError);
}

} // namespace
} // namespace velmora
