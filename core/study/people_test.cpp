#include "core/study/people.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr SpeakerRole I = SpeakerRole::interviewer;
constexpr SpeakerRole P = SpeakerRole::participant;

Turn turn(int id, SpeakerRole speaker, std::optional<QString> voice)
{
    Turn t;
    t.id = id;
    t.speaker = speaker;
    t.text = QStringLiteral("words of turn ") + QString::number(id);
    t.voice = voice;
    return t;
}

Transcript transcriptOf(QList<Turn> turns)
{
    Transcript t;
    t.turns = std::move(turns);
    return t;
}

Transcript voiced(const QStringList &voices)
{
    QList<Turn> turns;
    int id = 1;
    for (const QString &voice : voices)
        turns.append(turn(id++, P, voice));
    return transcriptOf(turns);
}

TEST(PeopleTest, MakesOnePersonPerVoice)
{
    using Persons = QList<Person>;
    struct Case {
        const char *name;
        Transcript transcript;
        QSet<QString> interviewers;
        std::optional<Persons> people;
    } cases[] = {
        {"one interviewer, two participants", voiced({"A", "B", "A", "C"}), {"A"},
         Persons{{"Interviewer", I, {"A"}}, {"P3a", P, {"B"}}, {"P3b", P, {"C"}}}},
        {"no interviewer voice", voiced({"A", "B", "A", "C"}), {},
         Persons{{"P3a", P, {"A"}}, {"P3b", P, {"B"}}, {"P3c", P, {"C"}}}},
        {"two interviewers", voiced({"X", "A", "Y"}), {"X", "Y"},
         Persons{{"Interviewer 1", I, {"X"}}, {"P3", P, {"A"}}, {"Interviewer 2", I, {"Y"}}}},
        {"no voice at all", transcriptOf({turn(1, I, std::nullopt), turn(2, P, std::nullopt)}), {"A"}, std::nullopt},
        {"turns without a voice are passed over",
         transcriptOf({turn(1, I, std::nullopt), turn(2, P, QStringLiteral("B"))}), {}, Persons{{"P3", P, {"B"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(People::make(c.transcript, c.interviewers, QStringLiteral("P3")), c.people);
    }
}

TEST(PeopleTest, Letters)
{
    struct Case {
        int index;
        const char *suffix;
    } cases[] = {{0, "a"}, {1, "b"}, {25, "z"}, {26, "aa"}, {27, "ab"}, {51, "az"}, {52, "ba"}, {701, "zz"}, {702, "aaa"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(People::letters(c.index), QLatin1String(c.suffix));
    }
    // The 27th and 53rd participants of one interview.
    QList<Person> many(53, Person{QString(), P, {}});
    const QList<Person> coded = People::recoded(many, QStringLiteral("P3"));
    EXPECT_EQ(coded[26].code, QStringLiteral("P3aa"));
    EXPECT_EQ(coded[52].code, QStringLiteral("P3ba"));
    EXPECT_TRUE(People::recoded({}, QStringLiteral("P3")).isEmpty());
}

TEST(PeopleTest, MergesAndSetsRoles)
{
    const QList<Person> two = {{"P3a", P, {"A", "C"}}, {"P3b", P, {"B"}}};
    const QList<Person> mixed = {{"Interviewer", I, {"X"}}, {"P3a", P, {"A"}}, {"P3b", P, {"B"}}};
    struct Case {
        const char *name;
        QList<Person> result;
        QList<Person> expected;
    } cases[] = {
        {"merging leaves one participant with both voices", People::merging(two, "P3b", "P3a", "P3"),
         {{"P3", P, {"A", "C", "B"}}}},
        {"merging into itself changes nothing", People::merging(two, "P3a", "P3a", "P3"), two},
        {"merging an unknown code changes nothing", People::merging(two, "P9", "P3a", "P3"), two},
        {"merging into an unknown code changes nothing", People::merging(two, "P3a", "P9", "P3"), two},
        {"the target keeps its role and place", People::merging(mixed, "P3a", "Interviewer", "P3"),
         {{"Interviewer", I, {"X", "A"}}, {"P3", P, {"B"}}}},
        {"a role change renames people", People::setting(mixed, "P3b", I, "P3"),
         {{"Interviewer 1", I, {"X"}}, {"P3", P, {"A"}}, {"Interviewer 2", I, {"B"}}}},
        {"setting an unknown code only recodes", People::setting(mixed, "P7", I, "P3"), mixed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(PeopleTest, AppliesRolesToVoicedTurns)
{
    const Transcript before = transcriptOf({turn(1, P, QStringLiteral("A")), turn(2, I, QStringLiteral("B")),
                                            turn(3, I, std::nullopt), turn(4, P, QStringLiteral("Z"))});
    const QList<Person> persons = {{"Interviewer", I, {"A"}}, {"P3", P, {"B"}}, {"X", I, {"B"}}};
    const Transcript after = People::applying(persons, before);
    ASSERT_EQ(after.turns.size(), 4);
    EXPECT_EQ(after.turns[0].speaker, I);
    EXPECT_EQ(after.turns[1].speaker, P); // the first holder of the voice decides
    EXPECT_EQ(after.turns[2].speaker, I); // no voice
    EXPECT_EQ(after.turns[3].speaker, P); // a voice nobody holds
    Transcript expected = before;
    for (int i = 0; i < 4; ++i)
        expected.turns[i].speaker = after.turns[i].speaker;
    EXPECT_EQ(after, expected);
}

InterviewRecord groupInterview()
{
    InterviewRecord r;
    r.code = QStringLiteral("P3");
    r.transcript = transcriptOf({
        turn(1, I, QStringLiteral("X")),
        turn(2, P, QStringLiteral("A")),
        turn(3, P, QStringLiteral("B")),
        turn(4, I, std::nullopt),
        turn(5, P, std::nullopt),
        turn(6, I, QStringLiteral("Q")),
        turn(7, P, QStringLiteral("A")),
    });
    r.people = QList<Person>{{"Interviewer", I, {"X"}}, {"P3a", P, {"A"}}, {"P3b", P, {"B"}}};
    return r;
}

Excerpt excerpt(int turn, std::optional<int> endTurn = std::nullopt)
{
    Excerpt e;
    e.id = QUuid::createUuid();
    e.turn = turn;
    e.endTurn = endTurn;
    return e;
}

TEST(PeopleTest, TellsWhoSpeaksATurnAndWhosePassageItIs)
{
    const InterviewRecord r = groupInterview();
    struct Case {
        const char *name;
        QString code;
        const char *expected;
    } cases[] = {
        {"voice held by a participant", People::personCode(r, 3), "P3b"},
        {"voice held by the interviewer", People::personCode(r, 1), "Interviewer"},
        {"interviewer turn whose voice nobody holds", People::personCode(r, 6), "Interviewer"},
        {"interviewer turn without a voice", People::personCode(r, 4), "Interviewer"},
        {"participant turn without a voice", People::personCode(r, 5), "P3"},
        {"turn that does not exist", People::personCode(r, 99), "P3"},
        {"excerpt over turns 1 to 3: the first participant's turn", People::person(r, excerpt(1, 3)), "P3a"},
        {"excerpt over an interviewer turn alone", People::person(r, excerpt(1)), "Interviewer"},
        {"end turn before the start covers the start alone", People::person(r, excerpt(3, 2)), "P3b"},
        {"excerpt over turns 4 to 5", People::person(r, excerpt(4, 5)), "P3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, QLatin1String(c.expected));
    }

    InterviewRecord noTranscript = r;
    noTranscript.transcript.reset();
    EXPECT_EQ(People::personCode(noTranscript, 1), QStringLiteral("P3"));
    EXPECT_EQ(People::person(noTranscript, excerpt(1)), QStringLiteral("P3"));
    EXPECT_TRUE(People::persons(noTranscript).isEmpty());
    EXPECT_FALSE(People::forAsking(noTranscript));

    const QMap<qint64, QString> expected = {{1, "Interviewer"}, {2, "P3a"}, {3, "P3b"}, {7, "P3a"}};
    EXPECT_EQ(People::persons(r), expected);
    const std::optional<StudyInterview> asking = People::forAsking(r);
    ASSERT_TRUE(asking);
    EXPECT_EQ(*asking, (StudyInterview{"P3", *r.transcript, expected}));

    // A repeated turn number: its first turn decides, as in personCode, also
    // when that turn gives no entry.
    InterviewRecord repeated = r;
    repeated.transcript = transcriptOf({turn(4, I, std::nullopt), turn(4, P, QStringLiteral("A")),
                                        turn(6, I, QStringLiteral("Q")), turn(6, P, QStringLiteral("B")),
                                        turn(2, P, QStringLiteral("A")), turn(2, P, QStringLiteral("B"))});
    EXPECT_EQ(People::persons(repeated), (QMap<qint64, QString>{{2, "P3a"}}));
    EXPECT_EQ(People::personCode(repeated, 4), QStringLiteral("Interviewer"));
}

TEST(PeopleTest, ParticipantsAndGroups)
{
    InterviewRecord group = groupInterview();
    InterviewRecord single;
    single.code = QStringLiteral("P4");
    InterviewRecord interviewersOnly = groupInterview();
    interviewersOnly.code = QStringLiteral("P5");
    interviewersOnly.people = QList<Person>{{"Interviewer 1", I, {"X"}}, {"Interviewer 2", I, {"A"}}};
    struct Case {
        const char *name;
        InterviewRecord interview;
        QStringList codes;
        bool isGroup;
    } cases[] = {
        {"group", group, {"P3a", "P3b"}, true},
        {"no people", single, {"P4"}, false},
        {"only interviewers", interviewersOnly, {"P5"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(People::participantCodes(c.interview), c.codes);
        EXPECT_EQ(People::isGroup(c.interview), c.isGroup);
    }
    StudyFile study;
    study.interviews = {group, single, interviewersOnly};
    EXPECT_EQ(People::participants(study), (QStringList{"P3a", "P3b", "P4", "P5"}));
}

TEST(PeopleTest, PeopleOfAThemeAndCitableExcerpts)
{
    InterviewRecord first = groupInterview();
    Excerpt shared = excerpt(2);
    shared.themeID = QStringLiteral("T1");
    Excerpt second = excerpt(3);
    second.themeID = QStringLiteral("T1");
    Excerpt other = excerpt(7);
    other.themeID = QStringLiteral("T2");
    first.excerpts = {shared, second, other};
    Excerpt held = excerpt(2);
    held.themeID = QStringLiteral("T1");
    first.heldSuggestions = QList<Excerpt>{held};

    InterviewRecord later;
    later.code = QStringLiteral("P4");
    Excerpt again = shared;
    again.quote = QStringLiteral("a copy under the same id");
    Excerpt own = excerpt(1);
    own.themeID = QStringLiteral("T1");
    later.excerpts = {again, own};

    StudyFile study;
    study.interviews = {first, later};
    EXPECT_EQ(People::people(study, QStringLiteral("T1")), (QSet<QString>{"P3a", "P3b", "P4"}));
    EXPECT_EQ(People::people(study, QStringLiteral("T9")), QSet<QString>{});

    const QHash<QUuid, CitedExcerpt> cited = People::citable(study);
    EXPECT_EQ(cited.size(), 4);
    EXPECT_EQ(cited.value(shared.id), (CitedExcerpt{"P3a", shared}));
    EXPECT_EQ(cited.value(own.id), (CitedExcerpt{"P4", own}));
    EXPECT_FALSE(cited.contains(held.id));
}

} // namespace
} // namespace velmora
