#include "core/transcripts/turn_builder.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

TimedWord word(double start, double end, const char *text, std::optional<double> confidence = 0.9)
{
    return {start, end, QString::fromUtf8(text), confidence};
}

Transcription transcription(QList<TimedWord> words)
{
    TimedSegment segment;
    segment.start = words.isEmpty() ? 0 : words.first().start;
    segment.end = words.isEmpty() ? 0 : words.last().end;
    segment.words = words;
    return {QStringLiteral("en-US"), 60, {segment}};
}

QStringList labels(const QList<TimedTurn> &turns)
{
    QStringList out;
    for (const TimedTurn &turn : turns)
        out.append(turn.speaker);
    return out;
}

} // namespace

TEST(TurnBuilder, givesEachWordTheVoiceAtItsMiddle)
{
    const QList<SpeakerSpan> touching{{0, 5, QStringLiteral("A")}, {5, 9, QStringLiteral("B")}};
    const QList<SpeakerSpan> apart{{0, 2, QStringLiteral("A")}, {6, 8, QStringLiteral("B")}};
    // B is listed first but A is equally near: the first of equally near
    // spans in the given order wins.
    const QList<SpeakerSpan> apartReversed{{6, 8, QStringLiteral("B")}, {0, 2, QStringLiteral("A")}};
    const struct {
        const char *name;
        QList<SpeakerSpan> spans;
        TimedWord word;
        const char *label;
    } cases[] = {
        {"middle on the shared end goes to the first span", touching, word(4.8, 5.2, " x"), "A"},
        {"inside the second span", touching, word(6, 7, " x"), "B"},
        {"equally near: the first span", apart, word(3.5, 4.5, " x"), "A"},
        {"equally near, other order", apartReversed, word(3.5, 4.5, " x"), "B"},
        {"nearer to the later span", apart, word(4, 5, " x"), "B"},
        {"after every span", apart, word(20, 21, " x"), "B"},
        {"before every span", apartReversed, word(-3, -1, " x"), "A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TimedTurn> turns = TurnBuilder::timedTurns(transcription({c.word}), c.spans);
        ASSERT_EQ(turns.size(), 1);
        EXPECT_EQ(turns[0].speaker, QString::fromUtf8(c.label));
    }
}

TEST(TurnBuilder, consecutiveWordsOfOneVoiceFormATurn)
{
    const QList<SpeakerSpan> spans{{0, 2, QStringLiteral("A")}, {2, 3, QStringLiteral("B")}, {3, 9, QStringLiteral("A")}};
    const QList<TimedWord> words{word(0, 0.5, "Well"), word(0.6, 1.2, ", yes"), word(2.1, 2.8, " No"),
                                 word(3.2, 3.9, " Right.")};
    const QList<TimedTurn> turns = TurnBuilder::timedTurns(transcription(words), spans);
    EXPECT_EQ(labels(turns), (QStringList{"A", "B", "A"}));
    EXPECT_EQ(turns[0].text, QStringLiteral("Well, yes"));
    EXPECT_EQ(turns[0].words, words.mid(0, 2));
    EXPECT_EQ(turns[2].start, 3.2);
    EXPECT_EQ(turns[2].text, QStringLiteral("Right."));

    const QList<TurnOutline> outlines = TurnBuilder::turns(transcription(words), spans);
    ASSERT_EQ(outlines.size(), 3);
    EXPECT_EQ(outlines[1], (TurnOutline{QStringLiteral("B"), 2.1, QStringLiteral("No")}));
}

TEST(TurnBuilder, aSegmentWithoutWordsCountsAsOneWord)
{
    Transcription t = transcription({word(0, 1, "Hello")});
    t.segments.append({4, 5, QStringLiteral("Yes."), 0.5, {}});
    const QList<SpeakerSpan> spans{{0, 2, QStringLiteral("A")}, {3, 6, QStringLiteral("B")}};
    const QList<TimedTurn> turns = TurnBuilder::timedTurns(t, spans);
    ASSERT_EQ(turns.size(), 2);
    EXPECT_EQ(turns[1].text, QStringLiteral("Yes."));
    EXPECT_EQ(turns[1].words, (QList<TimedWord>{{4, 5, QStringLiteral("Yes."), 0.5}}));
}

TEST(TurnBuilder, joinRunsTextsTogetherAndMakesWhiteSpaceOneSpace)
{
    const struct {
        const char *name;
        QStringList texts;
        const char *joined;
    } cases[] = {
        {"leading spaces of words", {"Hello", " world", "!"}, "Hello world!"},
        {"no space is added", {"Hello", "world"}, "Helloworld"},
        {"runs of white space and line breaks", {"  a \n b  "}, "a b"},
        {"tabs and no-break space", {"a\t", "\u00A0b\u2028c"}, "a b c"},
        {"nothing", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TurnBuilder::join(c.texts), QString::fromUtf8(c.joined));
    }
}

TEST(TurnBuilder, suggestsTheVoiceThatAsksTheMostQuestions)
{
    const QString forty = QStringList(40, QStringLiteral("word")).join(u' ');
    const QString twelve = QStringList(12, QStringLiteral("word")).join(u' ');
    const struct {
        const char *name;
        QList<TurnOutline> turns;
        std::optional<QString> expected;
    } cases[] = {
        {"question marks, full-width included",
         {{"A", 0, "How are you?"}, {"B", 1, "Fine. What?"}, {"A", 2, "And then\uFF1F"}},
         QStringLiteral("A")},
        {"equal questions: fewer words",
         {{"A", 0, forty + "?"}, {"B", 1, twelve + "?"}},
         QStringLiteral("B")},
        {"an empty turn counts one word",
         {{"A", 0, "Why?"}, {"A", 1, ""}, {"B", 2, "How?"}},
         QStringLiteral("B")},
        {"a full tie: the voice heard first",
         {{"B", 0, "Yes so?"}, {"A", 1, "No then?"}},
         QStringLiteral("B")},
        {"a full tie the other way round",
         {{"A", 0, "No then?"}, {"B", 1, "Yes so?"}},
         QStringLiteral("A")},
        {"no questions: fewest words", {{"A", 0, "one two"}, {"B", 1, "one"}}, QStringLiteral("B")},
        {"no turns", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TurnBuilder::suggestInterviewer(c.turns), c.expected);
    }
}

TEST(TurnBuilder, transcriptNumbersTurnsAndMarksTheInterviewer)
{
    const QList<SpeakerSpan> spans{{0, 2, QStringLiteral("SPEAKER_00")}, {2, 5, QStringLiteral("SPEAKER_01")}};
    const Transcription t = transcription({word(0, 1, "How"), word(1, 1.5, " so?"), word(2.5, 3, " Because.")});

    const Transcript withSpans = TurnBuilder::transcript(t, spans, QStringLiteral("SPEAKER_00"), QStringLiteral("Why?"));
    EXPECT_EQ(withSpans.language, QStringLiteral("en-US"));
    EXPECT_EQ(withSpans.question, QStringLiteral("Why?"));
    ASSERT_EQ(withSpans.turns.size(), 2);
    EXPECT_EQ(withSpans.turns[0].id, 1);
    EXPECT_EQ(withSpans.turns[0].speaker, SpeakerRole::interviewer);
    EXPECT_EQ(withSpans.turns[0].voice, QStringLiteral("SPEAKER_00"));
    EXPECT_EQ(withSpans.turns[0].text, QStringLiteral("How so?"));
    EXPECT_EQ(withSpans.turns[1].id, 2);
    EXPECT_EQ(withSpans.turns[1].speaker, SpeakerRole::participant);
    EXPECT_EQ(withSpans.turns[1].start, 2.5);
    EXPECT_EQ(withSpans.turns[1].words->size(), 1);

    const Transcript noMatch = TurnBuilder::transcript(t, spans, QStringLiteral("speaker_00"), QString());
    for (const Turn &turn : noMatch.turns)
        EXPECT_EQ(turn.speaker, SpeakerRole::participant);

    // Without spans: one turn of the single voice, stored without a voice.
    const Transcript single = TurnBuilder::transcript(t, {}, std::nullopt, QString());
    ASSERT_EQ(single.turns.size(), 1);
    EXPECT_EQ(single.turns[0].text, QStringLiteral("How so? Because."));
    EXPECT_EQ(single.turns[0].start, 0.0);
    EXPECT_EQ(single.turns[0].voice, std::nullopt);
    EXPECT_EQ(single.turns[0].speaker, SpeakerRole::participant);
    EXPECT_EQ(TurnBuilder::transcript(t, {}, QStringLiteral("S1"), QString()).turns[0].speaker,
              SpeakerRole::interviewer);

    const Transcript empty = TurnBuilder::transcript(Transcription{}, {}, std::nullopt, QString());
    EXPECT_TRUE(empty.turns.isEmpty());
    EXPECT_TRUE(TurnBuilder::timedTurns(Transcription{}, spans).isEmpty());
}
