/*
 * Checks the plain calculations behind the codebook place: its texts, the grid of theme cards, the
 * spoken form of citations and the place of a passage on an interview's time line. All tests but
 * the first walk a table of cases and name the case in a scoped trace, so a failing row can be
 * told from the others. The studies come from smallStudy, and a test that changes one works on its
 * own copy.
 */
#include "app/inbox_codebook/card_arrangement.h"
#include "app/inbox_codebook/citation_chip.h"
#include "app/inbox_codebook/codebook_texts.h"
#include "app/inbox_codebook/timeline_position.h"
#include "app/study/testing/study_model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

using namespace testing_support;

TEST(CodebookTextsTest, HeaderCountsThemesAndFiledPassagesInThePlural)
{
    // The study starts with two themes and two passages that carry a theme id. The steps below
    // change this one copy in turn, so their order matters.
    StudyFile study = smallStudy();
    EXPECT_EQ(CodebookTexts::headerDetail(study), "2 themes · 2 excerpts");
    // Suggested, worth-a-look and not-filed passages with a theme count;
    // held suggestions do not.
    study.interviews[0].excerpts[1].themeID = QStringLiteral("T-COST");
    study.interviews[1].excerpts[1].themeID = QStringLiteral("T-COST");
    study.interviews[1].heldSuggestions = QList<Excerpt>{study.interviews[1].excerpts[0]};
    // One theme is gone, yet all four passages with a theme id still count, because the header
    // looks at the id alone.
    study.codebook.themes.removeLast();
    EXPECT_EQ(CodebookTexts::headerDetail(study), "1 themes · 4 excerpts");
    study.codebook.themes.clear();
    study.interviews.clear();
    EXPECT_EQ(CodebookTexts::headerDetail(study), "0 themes · 0 excerpts");
}

TEST(CodebookTextsTest, ThemesLineForEveryChoice)
{
    struct Case {
        ThemeChoice choice;
        AccountProvider provider;
        std::optional<QString> model;
        const char *line;
    };
    // The first row carries a model name that its choice must ignore. The empty model name and the
    // one with markup are expected back unchanged, with no fallback and no escaping.
    const Case cases[] = {
        {ThemeChoice::thisMac, AccountProvider::google, "llama", "Themes are grouped and sorted on this computer."},
        {ThemeChoice::appleCloud, AccountProvider::anthropic, {}, "Themes are grouped and sorted on this computer."},
        {ThemeChoice::localModel, AccountProvider::anthropic, "qwen3:8b", "Themes are grouped by qwen3:8b on this computer."},
        {ThemeChoice::localModel, AccountProvider::anthropic, {}, "Themes are grouped by a model on this computer."},
        {ThemeChoice::localModel, AccountProvider::anthropic, "", "Themes are grouped by  on this computer."},
        {ThemeChoice::localModel, AccountProvider::anthropic, "<b>&*", "Themes are grouped by <b>&* on this computer."},
        {ThemeChoice::ownAccount, AccountProvider::anthropic, {}, "Themes are grouped with your Anthropic account."},
        {ThemeChoice::ownAccount, AccountProvider::openAI, {}, "Themes are grouped with your OpenAI account."},
        {ThemeChoice::ownAccount, AccountProvider::google, {}, "Themes are grouped with your Google account."},
        {ThemeChoice::ownAccount, AccountProvider::other, {}, "Themes are grouped with your Another provider account."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CodebookTexts::themesLine(c.choice, c.provider, c.model), QString::fromUtf8(c.line));
    }
}

TEST(CodebookTextsTest, ShownThemeIsTheOpenOneElseTheLaunchOneWhileItExists)
{
    const Codebook codebook = smallStudy().codebook;
    const QString access = QStringLiteral("T-ACCESS");
    const QString cost = QStringLiteral("T-COST");
    const QString gone = QStringLiteral("T-GONE");
    struct Case {
        const char *name;
        std::optional<QString> open;
        std::optional<QString> launch;
        std::optional<QString> shown;
    };
    // The small study's codebook holds the access and cost themes but not the gone one. "Open
    // wins" and "open theme gone" together pin the rule that the launch theme counts only while no
    // theme is open.
    const Case cases[] = {
        {"neither", {}, {}, {}},
        {"open only", access, {}, access},
        {"launch only", {}, cost, cost},
        {"open wins", access, cost, access},
        {"launch names no theme", {}, gone, {}},
        // The open theme is not cleared when it vanishes, and still wins.
        {"open theme gone", gone, cost, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodebookTexts::shownTheme(c.open, c.launch, codebook), c.shown);
    }
}

TEST(CodebookTextsTest, PassageCardTagAndEdgeByState)
{
    struct Case {
        ExcerptState state;
        const char *tag;
        bool dashed;
    };
    // Suggested and not filed look the same on a card, while worth a look differs from them in the
    // tag only.
    const Case cases[] = {
        {ExcerptState::kept, "Kept", false},
        {ExcerptState::suggested, "Suggested", true},
        {ExcerptState::notFiled, "Suggested", true},
        {ExcerptState::worthALook, "Worth a look", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(CodebookTexts::stateTag(c.state), c.tag);
        EXPECT_EQ(CodebookTexts::dashedEdge(c.state), c.dashed);
    }
    EXPECT_EQ(CodebookTexts::spacedCitation("P3 12:05"), "P3 · 12:05");
    // A citation without a space has nothing to replace and stays as it is.
    EXPECT_EQ(CodebookTexts::spacedCitation("P3"), "P3");
}

TEST(CardArrangementTest, HeroSpansTwoThenRowsOfFourWithFillers)
{
    using Cell = CardArrangement::Cell;
    struct Case {
        qsizetype themes;
        int columns;
        QList<Cell> cells;
    };
    // A cell reads theme, row, column, span. Four themes leave three gaps in the second row, which
    // become cells with theme -1; seven fill it exactly and need none; the eighth opens a third
    // row with three gaps.
    const Case cases[] = {
        {0, 0, {}},
        {1, 2, {{0, 0, 0, 2}}},
        {2, 3, {{0, 0, 0, 2}, {1, 0, 2, 1}}},
        {3, 4, {{0, 0, 0, 2}, {1, 0, 2, 1}, {2, 0, 3, 1}}},
        {4, 4, {{0, 0, 0, 2}, {1, 0, 2, 1}, {2, 0, 3, 1}, {3, 1, 0, 1}, {-1, 1, 1, 1}, {-1, 1, 2, 1}, {-1, 1, 3, 1}}},
        {7, 4, {{0, 0, 0, 2}, {1, 0, 2, 1}, {2, 0, 3, 1}, {3, 1, 0, 1}, {4, 1, 1, 1}, {5, 1, 2, 1}, {6, 1, 3, 1}}},
        {8, 4, {{0, 0, 0, 2}, {1, 0, 2, 1}, {2, 0, 3, 1}, {3, 1, 0, 1}, {4, 1, 1, 1}, {5, 1, 2, 1}, {6, 1, 3, 1},
                {7, 2, 0, 1}, {-1, 2, 1, 1}, {-1, 2, 2, 1}, {-1, 2, 3, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.themes);
        EXPECT_EQ(CardArrangement::columns(c.themes), c.columns);
        EXPECT_EQ(CardArrangement::cells(c.themes), c.cells);
    }
}

TEST(CitationChipTest, SpokenCitation)
{
    struct Case {
        QString text;
        QString spoken;
    };
    // With two colons the time starts with hours: 1:02:03 is 3723 seconds, spoken as 62 minutes 3.
    // Signs count, so +1:-05 is 60 less 5, or 55. The two huge times fail at different steps:
    // 9223372036854775807 still fits 64 bits but overflows when multiplied by 60, while the twenty
    // nines do not convert at all.
    const Case cases[] = {
        {"P3 12:05", "P3 at 12 minutes 5"},
        {"P3 0:42", "P3 at 42 seconds"},
        {"P3 1:02:03", "P3 at 62 minutes 3"},
        {"  P3   12:05 ", "P3 at 12 minutes 5"},
        {"P3", "P3"},
        {"Dr Kay 12:05", "Dr Kay 12:05"},
        {"P3 :", "P3 at 0 seconds"},
        {"P3 1:2:3:4", "P3 at 0 seconds"},
        {"P3 1:xx:05", "P3 at 1 minutes 5"},
        {"P3 +1:-05", "P3 at 55 seconds"},
        // Digits of other scripts are not numbers here.
        {QStringLiteral("P3 \u0661\u0662:\u0660\u0665"), "P3 at 0 seconds"},
        {"P3 9223372036854775807:00:00", "P3 9223372036854775807:00:00"},
        {"P3 99999999999999999999:00", "P3 99999999999999999999:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CitationChip::spoken(c.text), c.spoken);
    }
}

TEST(TimelinePositionTest, ShareOfTheDurationOrNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        std::optional<double> start;
        std::optional<double> duration;
        bool transcript;
        qint64 turn;
        std::optional<double> share;
    };
    // A share needs a start that is a number and not negative, a finite duration above zero and a
    // turn found in the transcript; each row after the first three breaks one of these. 900 of 600
    // seconds gives 1.5, so a passage can lie past the end.
    const Case cases[] = {
        {"at the start", 0.0, 600.0, true, 2, 0.0},
        {"halfway", 300.0, 600.0, true, 2, 0.5},
        {"past the end is not clamped", 900.0, 600.0, true, 2, 1.5},
        {"no start", std::nullopt, 600.0, true, 2, std::nullopt},
        {"no such turn", 300.0, 600.0, true, 9, std::nullopt},
        {"no transcript", 300.0, 600.0, false, 2, std::nullopt},
        {"no duration", 300.0, std::nullopt, true, 2, std::nullopt},
        {"zero duration", 300.0, 0.0, true, 2, std::nullopt},
        {"negative start", -1.0, 600.0, true, 2, std::nullopt},
        {"start not a number", nan, 600.0, true, 2, std::nullopt},
        {"infinite duration", 300.0, infinity, true, 2, std::nullopt},
        {"duration not a number", 300.0, nan, true, 2, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, so that a removed transcript or a changed turn does not
        // carry over.
        InterviewRecord interview = smallStudy().interviews[0];
        // Set before the transcript may be reset, since reaching through an empty one would be
        // undefined. Index 1 is the turn that the cases call 2.
        interview.transcript->turns[1].start = c.start;
        interview.duration = c.duration;
        if (!c.transcript)
            interview.transcript.reset();
        Excerpt excerpt = interview.excerpts[0];
        excerpt.turn = c.turn;
        EXPECT_EQ(TimelinePosition::share(interview, excerpt), c.share);
        // The centre is the share laid over a width of 200: half the duration gives 100, and a
        // share of 1.5 gives 300, beyond the width.
        const std::optional<double> centre = TimelinePosition::centre(interview, excerpt, 200);
        EXPECT_EQ(centre, c.share ? std::optional<double>(*c.share * 200) : std::nullopt);
    }
}

} // namespace
} // namespace velmora
