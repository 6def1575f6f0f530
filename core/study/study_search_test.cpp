#include "core/study/study_search.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

Transcript transcriptOf(const QStringList &texts)
{
    Transcript transcript;
    int id = 1;
    for (const QString &text : texts) {
        Turn turn;
        turn.id = id;
        turn.speaker = id % 2 ? SpeakerRole::interviewer : SpeakerRole::participant;
        turn.start = id * 10.0;
        turn.text = text;
        transcript.turns.append(turn);
        ++id;
    }
    return transcript;
}

struct Hit {
    int interview;
    qint64 turn;
    int offset;
    int length;
    bool operator==(const Hit &) const = default;
};

void PrintTo(const Hit &h, std::ostream *os)
{
    *os << "{" << h.interview << ", " << h.turn << ", " << h.offset << ", " << h.length << "}";
}

std::vector<Hit> hits(const QList<StudyMatch> &matches)
{
    std::vector<Hit> out;
    for (const StudyMatch &m : matches)
        out.push_back({m.interview, m.turn, m.offset, m.length});
    return out;
}

TEST(StudySearchTest, FindsInsensitivelyInEveryTranscript)
{
    const QList<std::optional<Transcript>> study = {
        transcriptOf({QStringLiteral("We met at the Caf\u00E9 on Monday."), QString(),
                      QStringLiteral("CAFE\u0301 again, and the cafe after.")}),
        std::nullopt,
        transcriptOf({QStringLiteral("aaa"), QStringLiteral("Stra\u00DFe \U0001F44D\U0001F3FD cafe"),
                      QStringLiteral("東京都に住んでいます。")}),
        Transcript{},
    };
    struct Case {
        const char *name;
        QString query;
        int limit;
        std::vector<Hit> hits;
    } cases[] = {
        {"empty", QString(), 500, {}},
        {"white space only", QStringLiteral(" \n\u2028\t"), 500, {}},
        {"one character after trimming", QStringLiteral("  a\n"), 500, {}},
        {"two characters are searched", QStringLiteral("aa"), 500, {{2, 1, 0, 2}}},
        {"accents, case and position of absent transcripts", QStringLiteral("cafe"), 500,
         {{0, 1, 14, 4}, {0, 3, 0, 4}, {0, 3, 20, 4}, {2, 2, 9, 4}}},
        {"accented query", QStringLiteral(" CAF\u00C9 "), 500, {{0, 1, 14, 4}, {0, 3, 0, 4}, {0, 3, 20, 4}, {2, 2, 9, 4}}},
        {"full-width query", QStringLiteral("\uFF43\uFF41\uFF46\uFF45"), 2, {{0, 1, 14, 4}, {0, 3, 0, 4}}},
        {"length is that of the text matched", QStringLiteral("strasse"), 500, {{2, 2, 0, 6}}},
        {"the limit is the last match", QStringLiteral("cafe"), 3, {{0, 1, 14, 4}, {0, 3, 0, 4}, {0, 3, 20, 4}}},
        {"a limit of zero finds nothing", QStringLiteral("cafe"), 0, {}},
        {"a negative limit finds nothing", QStringLiteral("cafe"), -1, {}},
        {"CJK", QStringLiteral("京都"), 500, {{2, 3, 1, 2}}},
        {"nowhere", QStringLiteral("tuesday"), 500, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hits(StudySearch::matches(c.query, study, c.limit)), c.hits);
    }

    const QList<StudyMatch> found = StudySearch::matches(u"cafe", study, 500);
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[1].speaker, SpeakerRole::interviewer);
    EXPECT_EQ(found[1].start, 30.0);
    EXPECT_EQ(found[3].speaker, SpeakerRole::participant);
    EXPECT_EQ(found[3].id(), QStringLiteral("2-2-9"));
    EXPECT_EQ(found[3].context, QStringLiteral("Stra\u00DFe \U0001F44D\U0001F3FD cafe"));
    EXPECT_EQ(found[3].contextRange, (TextRange{9, 13}));
}

TEST(StudySearchTest, LimitOfFiveHundred)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("word ");
    const QList<std::optional<Transcript>> study = {transcriptOf({text, text})};
    const QList<StudyMatch> found = StudySearch::matches(u"word", study, 500);
    ASSERT_EQ(found.size(), 500);
    EXPECT_EQ(found.last().turn, 2);
    EXPECT_EQ(found.last().offset, 199 * 5);
}

TEST(StudySearchTest, IdsTellInterviewsApart)
{
    const QList<std::optional<Transcript>> study = {transcriptOf({QStringLiteral("hello")}),
                                                    transcriptOf({QStringLiteral("hello")})};
    const QList<StudyMatch> found = StudySearch::matches(u"hello", study, 500);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].id(), QStringLiteral("0-1-0"));
    EXPECT_EQ(found[1].id(), QStringLiteral("1-1-0"));
    EXPECT_NE(found[0], found[1]);
}

TEST(StudySearchTest, ContextAroundAMatch)
{
    const QString words = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen ");
    // 72 characters of words, then the match, then the same words again.
    const QString deep = words + QStringLiteral("MATCH ") + words;
    const QString unbroken = QString(70, u'x') + QStringLiteral("MATCH") + QString(70, u'y');
    struct Case {
        const char *name;
        QString text;
        QString context;
    } cases[] = {
        {"near the start of the turn", QStringLiteral("The MATCH is here, and then the turn goes on for a while longer."),
         QStringLiteral("The MATCH is here, and then the turn goes on for a while longer.")},
        {"deep inside a long turn: whole words either side", deep,
         QStringLiteral("four five six seven eight nine ten eleven twelve thirteen MATCH one two three four five "
                        "six seven eight nine ten eleven")},
        {"no space before: starts mid-word", unbroken, QString(60, u'x') + QStringLiteral("MATCH") + QString(60, u'y')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<StudyMatch> found = StudySearch::matches(u"match", {transcriptOf({c.text})}, 500);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].context, c.context);
        EXPECT_EQ(found[0].context.sliced(found[0].contextRange.start, found[0].contextRange.length()),
                  QStringLiteral("MATCH"));
    }

    // Characters, not code units: emoji count once.
    const QString emoji = QString(70, u'x').replace(5, 1, QStringLiteral("\U0001F600")) + QStringLiteral("ab");
    const auto [context, range] = StudySearch::context({70, 72}, emoji);
    EXPECT_EQ(context, QString(60, u'x') + QStringLiteral("ab"));
    EXPECT_EQ(range, (TextRange{60, 62}));
}

} // namespace
} // namespace velmora
