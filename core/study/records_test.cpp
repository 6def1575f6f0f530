// Behaviour of the small stored records: statuses, held suggestions,
// listening, memos, excerpts, themes, events and their stored forms.
#include "core/study/codebook.h"
#include "core/study/interview_record.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"
#include "core/study/study_event.h"

#include "core/test_support/json_round_trip.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::testing_support::fromJson;
using velmora::testing_support::toJson;

namespace {

Excerpt excerptOf(int turn, const QString &quote, bool confirmed)
{
    Excerpt e;
    e.id = QUuid::createUuid();
    e.turn = turn;
    e.quote = quote;
    e.confirmed = confirmed;
    return e;
}

} // namespace

TEST(InterviewStatus, everyCaseRoundTripsWithItsPayload)
{
    const struct {
        const char *name;
        InterviewStatus status;
        const char *json;
    } cases[] = {
        {"waiting", InterviewStatus::waiting(), R"({"waiting":{}})"},
        {"transcribing at 0", InterviewStatus::transcribing(0), R"({"transcribing":{"progress":0}})"},
        {"transcribing a quarter", InterviewStatus::transcribing(0.25), R"({"transcribing":{"progress":0.25}})"},
        {"finding speakers", InterviewStatus::findingSpeakers(), R"({"findingSpeakers":{}})"},
        {"naming speakers", InterviewStatus::namingSpeakers(), R"({"namingSpeakers":{}})"},
        {"suggesting", InterviewStatus::suggesting(1), R"({"suggesting":{"progress":1}})"},
        {"ready", InterviewStatus::ready(), R"({"ready":{}})"},
        {"failed with quotes", InterviewStatus::couldNotTranscribe(QStringLiteral("It said \"no\".")),
         R"({"couldNotTranscribe":{"reason":"It said \"no\"."}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toJson(c.status), QByteArray(c.json));
        EXPECT_EQ(fromJson<InterviewStatus>(c.json), c.status);
    }
}

TEST(InterviewStatus, equalityLooksOnlyAtTheCasesPayload)
{
    EXPECT_EQ(InterviewStatus::transcribing(0.5), InterviewStatus::transcribing(0.5));
    EXPECT_NE(InterviewStatus::transcribing(0.5), InterviewStatus::suggesting(0.5));
    EXPECT_NE(InterviewStatus::transcribing(0.5), InterviewStatus::transcribing(0.6));
    InterviewStatus ready = InterviewStatus::ready();
    ready.progress = 0.7; // not part of the case
    EXPECT_EQ(ready, InterviewStatus::ready());
    EXPECT_EQ(qHash(ready), qHash(InterviewStatus::ready()));
    // An unknown key beside one case is ignored.
    EXPECT_EQ(fromJson<InterviewStatus>(R"({"later":1,"ready":{"x":2}})"), InterviewStatus::ready());
}

TEST(InterviewRecord, titleJoinsCodeAndRole)
{
    InterviewRecord interview;
    interview.code = QStringLiteral("P2");
    EXPECT_EQ(interview.title(), QStringLiteral("P2"));
    interview.role = QStringLiteral("Nurse");
    EXPECT_EQ(interview.title(), QStringLiteral("P2 \u00B7 Nurse"));
    interview.role = QStringLiteral("  ");
    EXPECT_EQ(interview.title(), QStringLiteral("P2 \u00B7   "));
}

TEST(InterviewRecord, releaseHeldSuggestionsDropsOnlyThoseOverlappingConfirmedExcerptsOfTheirTurn)
{
    const QString text = QStringLiteral("we moved house twice that year");
    const struct {
        const char *name;
        bool withTranscript;
        Excerpt existing;
        Excerpt held;
        bool released;
    } cases[] = {
        {"overlapping words", true, excerptOf(4, "moved house", true), excerptOf(4, "house twice", false), false},
        {"disjoint words", true, excerptOf(4, "moved house", true), excerptOf(4, "twice that year", false), true},
        {"touching only", true, excerptOf(4, "we moved", true), excerptOf(4, " house", false), true},
        {"unconfirmed never blocks", true, excerptOf(4, "moved house", false), excerptOf(4, "moved house", false), true},
        {"other turn never blocks", true, excerptOf(4, "moved house", true), excerptOf(5, "moved house", false), true},
        {"same quote without transcript", false, excerptOf(4, "moved house", true), excerptOf(4, "moved house", false), false},
        {"other quote without transcript", false, excerptOf(4, "moved house", true), excerptOf(4, "house twice", false), true},
        {"quote not in the turn: by text", true, excerptOf(4, "elsewhere", true), excerptOf(4, "elsewhere", false), false},
        {"empty held quote", true, excerptOf(4, "moved house", true), excerptOf(4, "", false), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InterviewRecord interview;
        if (c.withTranscript)
            interview.transcript = Transcript{"en", "q", {Turn{4, SpeakerRole::participant, text}}};
        interview.excerpts = {c.existing};
        interview.heldSuggestions = QList<Excerpt>{c.held};
        const QList<Excerpt> released = interview.releaseHeldSuggestions();
        EXPECT_FALSE(interview.heldSuggestions.has_value());
        EXPECT_EQ(released.size(), c.released ? 1 : 0);
        EXPECT_EQ(interview.excerpts.size(), c.released ? 2 : 1);
    }
}

TEST(InterviewRecord, releasedSuggestionsAreSortedStablyByTurn)
{
    InterviewRecord interview;
    const Excerpt a = excerptOf(3, "a", false), b = excerptOf(1, "b", false), c = excerptOf(3, "c", false),
                  d = excerptOf(2, "d", false);
    interview.excerpts = {a, b};
    interview.heldSuggestions = QList<Excerpt>{c, d};
    EXPECT_EQ(interview.releaseHeldSuggestions(), (QList<Excerpt>{c, d}));
    EXPECT_EQ(interview.excerpts, (QList<Excerpt>{b, d, a, c}));

    // Present but empty: becomes absent and the excerpts are still sorted.
    interview.excerpts = {a, b};
    interview.heldSuggestions = QList<Excerpt>{};
    EXPECT_TRUE(interview.releaseHeldSuggestions().isEmpty());
    EXPECT_FALSE(interview.heldSuggestions);
    EXPECT_EQ(interview.excerpts, (QList<Excerpt>{b, a}));

    // Absent: nothing changes, not even the order.
    interview.excerpts = {a, b};
    EXPECT_TRUE(interview.releaseHeldSuggestions().isEmpty());
    EXPECT_EQ(interview.excerpts, (QList<Excerpt>{a, b}));
}

TEST(Listening, hearMarksTheBucketsOfASpan)
{
    const struct {
        const char *name;
        double from, to;
        QByteArray bitmap;
    } cases[] = {
        {"0 to 12", 0, 12, QByteArray("\x07", 1)},
        {"0 to 5 ends on a boundary", 0, 5, QByteArray("\x01", 1)},
        {"0 to 5.0015", 0, 5.0015, QByteArray("\x03", 1)},
        {"10 to 10.0005", 10, 10.0005, QByteArray("\x04", 1)},
        {"80 to 81", 80, 81, QByteArray("\x00\x00\x01", 3)},
        {"starts before the recording", -1, 3, QByteArray()},
        {"empty", 4, 4, QByteArray()},
        {"reversed", 6, 2, QByteArray()},
        {"not a number", std::nan(""), 3, QByteArray()},
        {"endless", 0, INFINITY, QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Listening listening;
        listening.hear(c.from, c.to);
        EXPECT_EQ(listening.heard, c.bitmap);
    }
}

TEST(Listening, heardShareCountsBucketsOfTheDuration)
{
    Listening heardFirst;
    heardFirst.hear(0, 1);
    EXPECT_EQ(heardFirst.heardShare(0), 1.0);
    EXPECT_EQ(heardFirst.heardShare(3), 1.0);
    EXPECT_EQ(Listening{}.heardShare(3), 0.0);

    Listening most;
    most.hear(0, 90); // buckets 0 to 17
    most.hear(200, 210); // beyond the recording: ignored
    EXPECT_DOUBLE_EQ(most.heardShare(100), 0.9);
    EXPECT_GE(most.heardShare(100), Listening::share);
    EXPECT_EQ(most.heardShare(std::nan("")), 0.0);
    EXPECT_EQ(most.heardShare(1e300), 0.0);
}

TEST(Memo, isEmptyNeedsABlankTextAndNoCitations)
{
    Memo memo{QUuid::createUuid(), Date{0}, std::nullopt, QStringLiteral("  \n "), std::nullopt};
    EXPECT_TRUE(memo.isEmpty());
    memo.citations = QList<QUuid>{};
    EXPECT_TRUE(memo.isEmpty());
    memo.citations = QList<QUuid>{QUuid::createUuid()};
    EXPECT_FALSE(memo.isEmpty());
    memo.citations.reset();
    memo.text = QStringLiteral(" a ");
    EXPECT_FALSE(memo.isEmpty());
}

TEST(Excerpt, turnsAndOptionalFlags)
{
    Excerpt e = excerptOf(4, "x", false);
    EXPECT_EQ(e.turns(), (Excerpt::TurnRange{4, 4}));
    e.endTurn = 4;
    EXPECT_EQ(e.turns(), (Excerpt::TurnRange{4, 4}));
    e.endTurn = 2;
    EXPECT_EQ(e.turns(), (Excerpt::TurnRange{4, 4}));
    e.endTurn = 6;
    EXPECT_EQ(e.turns(), (Excerpt::TurnRange{4, 6}));

    // Declined absent and declined false are different values.
    Excerpt declinedFalse = e;
    declinedFalse.declined = false;
    EXPECT_NE(declinedFalse, e);
    EXPECT_EQ(fromJson<Excerpt>(toJson(declinedFalse)), declinedFalse);
    EXPECT_EQ(fromJson<Excerpt>(toJson(e)), e);
    EXPECT_FALSE(toJson(e).contains("declined"));
}

TEST(CodebookAndTranscript, lookUpsTakeTheFirstMatch)
{
    const Theme trust{QStringLiteral("T1"), QStringLiteral("Trust"), QString(), std::nullopt};
    const Theme safety{QStringLiteral("T1"), QStringLiteral("Safety"), QStringLiteral("Feeling safe"), std::nullopt};
    EXPECT_EQ(trust.promptLine(), QStringLiteral("Trust"));
    EXPECT_EQ(safety.promptLine(), QStringLiteral("Safety: Feeling safe"));
    const Codebook codebook{1, {trust, safety}};
    EXPECT_EQ(codebook.theme(QStringLiteral("T1"))->name, QStringLiteral("Trust"));
    EXPECT_FALSE(codebook.theme(QStringLiteral("t1")));

    const Transcript transcript{"en", "q", {Turn{2, SpeakerRole::participant, "first"},
                                            Turn{2, SpeakerRole::interviewer, "second"}}};
    EXPECT_EQ(transcript.turn(2)->text, QStringLiteral("first"));
    EXPECT_FALSE(transcript.turn(3));
}

TEST(Turn, optionalFieldsStayOut)
{
    const Turn turn = fromJson<Turn>(R"({"id":1,"speaker":"I","text":"Hello"})");
    EXPECT_FALSE(turn.start || turn.words || turn.voice);
    EXPECT_EQ(toJson(turn), QByteArray(R"({"id":1,"speaker":"I","text":"Hello"})"));
    EXPECT_THROW(fromJson<Transcript>(R"({"language":"en","question":"q","turns":[]})"), DecodingError);
}

TEST(StudyEvent, storedForm)
{
    StudyEvent event{QUuid(QStringLiteral("00000000-0000-4000-8000-00000000000a")), Date{1.5},
                     QString(StudyEvent::Who::researcher), QString(StudyEvent::What::other)};
    EXPECT_EQ(toJson(event),
              QByteArray(R"({"at":1.5,"id":"00000000-0000-4000-8000-00000000000A","what":"other","who":"researcher"})"));

    event.answered = false;
    EXPECT_TRUE(toJson(event).contains("\"answered\":false"));

    // Texts from a later version read and write back unchanged.
    const QByteArray later = R"({"at":0,"id":"00000000-0000-4000-8000-00000000000A","what":"sparkled","who":"robot"})";
    const StudyEvent read = fromJson<StudyEvent>(later);
    EXPECT_EQ(read.who, QStringLiteral("robot"));
    EXPECT_EQ(toJson(read), later);
}
