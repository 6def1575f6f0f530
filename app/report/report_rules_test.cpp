/*
 * Holds the report's wording and parsing rules to tables of inputs and expected results. The plain
 * cases call ReportRules with values alone, while the last two tests open a small study through
 * the fixture, because the suggested theme and the time on a card depend on a model. In the table
 * tests SCOPED_TRACE puts the row's name into a failure, so a new case needs a name that tells it
 * apart.
 */
#include "app/report/report_rules.h"

#include "app/study/testing/study_model_fixture.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

using namespace testing_support;

TEST(ReportRules, AgesOfTheLastEdit)
{
    // The default locale belongs to the whole process. Setting it here keeps text formatted
    // through it from varying with the machine the test runs on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // 800000000 seconds are about 9259 days, which counted from the start of 2001 lands in May
    // 2026. The year looked for further down follows from this number, so the two change together.
    const Date now{800000000};
    struct Case {
        const char *name;
        double secondsAgo;
        QString age;
    };
    // The rows sit on both sides of the limits. Minutes are cut, not rounded: 119.9 s is 1.998
    // minutes and reads as 1, and 3599 s is 59.98 and reads as 59. A time ahead of now counts as
    // just now instead of giving a negative age.
    const Case cases[] = {
        {"in the future", -30, "just now"},
        {"now", 0, "just now"},
        {"59 seconds", 59, "just now"},
        {"a minute", 60, "1 min ago"},
        {"under two minutes", 119.9, "1 min ago"},
        {"the last minute of the hour", 3599, "59 min ago"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportRules::relative(Date{now.secondsSince2001 - c.secondsAgo}, now), c.age);
    }
    // At exactly 3600 s the wording changes from an age to a date, so this is one second past the
    // last row of the table.
    const QString hourOld = ReportRules::relative(Date{now.secondsSince2001 - 3600}, now);
    EXPECT_FALSE(hourOld.contains("ago")) << hourOld.toStdString();
    EXPECT_TRUE(hourOld.contains("2026")) << "a date with its year: " << hourOld.toStdString();
    // A report without an edit time gets the bare word. With one, the age from relative() follows
    // it: 120 s gives 2 min.
    EXPECT_EQ(ReportRules::draftDetail(std::nullopt, now), "Draft");
    EXPECT_EQ(ReportRules::draftDetail(Date{now.secondsSince2001 - 120}, now), "Draft · edited 2 min ago");
}

TEST(ReportRules, NotesUnderAClaim)
{
    struct Case {
        const char *name;
        ClaimStatus status;
        QString note;
    };
    // The topic goes into the middle of a sentence, so only its first letter is lowered: "Bus
    // Fares" becomes "bus Fares". An empty topic would leave the sentence hanging and is replaced
    // by "something else". A claim that holds up gets an empty note.
    const Case cases[] = {
        {"quote missing", ClaimStatus::quoteNotFound("too dear"),
         "This claim needs a look: the words “too dear” aren't in what it cites."},
        {"capital code", ClaimStatus::doesNotSupport("P2", "Bus Fares"),
         "This claim needs a look. It cites P2, but that passage is about bus Fares."},
        {"empty code", ClaimStatus::doesNotSupport("P2", ""),
         "This claim needs a look. It cites P2, but that passage is about something else."},
        {"uncited", ClaimStatus::uncited(),
         "This claim needs a look: it cites nothing yet. Drag a passage onto it from the evidence."},
        {"unchecked", ClaimStatus::unchecked(),
         "This claim couldn't be checked: no answer came back for one of its citations. Check again in a moment."},
        {"holds up", ClaimStatus::holdsUp(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportRules::problem(c.status), c.note);
    }
}

TEST(ReportRules, CiteLinksReadBackStrictly)
{
    const QUuid passage = id(7);
    const QUrl link = ReportRules::citeLink(passage);
    EXPECT_EQ(link.toString(), "velmora-cite://00000000-0000-4000-8000-000000000007");
    struct Case {
        const char *name;
        QString link;
        bool cites;
    };
    // The id has to stand where a URL has its host, in the hyphenated form without braces. Letter
    // case makes no difference. The row without hyphens has all 32 digits and is still refused.
    const Case cases[] = {
        {"upper case", "velmora-cite://00000000-0000-4000-8000-00000000000A", true},
        {"lower case", "velmora-cite://00000000-0000-4000-8000-00000000000a", true},
        {"braces", "velmora-cite://{00000000-0000-4000-8000-00000000000A}", false},
        {"no hyphens", "velmora-cite://000000000000400080000000000000A0", false},
        {"another scheme", "https://00000000-0000-4000-8000-00000000000A", false},
        {"no host", "velmora-cite:", false},
        {"a word", "velmora-cite://hello", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUuid> read = ReportRules::citedPassage(QUrl(c.link));
        EXPECT_EQ(read.has_value(), c.cites);
        if (c.cites) {
            // Both spellings have to give the same id, since the hexadecimal digits stand for the
            // same bytes in either case.
            EXPECT_EQ(*read, QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000A")));
        }
    }
    // The round trip: what citeLink() writes, citedPassage() has to read back unchanged.
    EXPECT_EQ(ReportRules::citedPassage(link), passage);
}

TEST(ReportRules, DropsHoldOneIdALine)
{
    const QString one = id(1).toString(QUuid::WithoutBraces).toUpper();
    const QString two = id(2).toString(QUuid::WithoutBraces);
    EXPECT_EQ(ReportRules::droppedPassages(one), QList<QUuid>{id(1)});
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces. A CRLF and a closing line feed add no further entry.
    EXPECT_EQ(ReportRules::droppedPassages(one + "\r\n" + two + "\n"), (QList<QUuid>{id(1), id(2)}));
    // A line that is no id is passed over, and the ids on the other lines still count.
    EXPECT_EQ(ReportRules::droppedPassages("not an id\n" + two), QList<QUuid>{id(2)});
    EXPECT_TRUE(ReportRules::droppedPassages("<a href=x>&</a>").isEmpty());
    EXPECT_TRUE(ReportRules::droppedPassages(one + " " + two).isEmpty()) << "two ids on one line are no id";
}

TEST(ReportRules, ChipsNeverBreak)
{
    // The space inside becomes U+00A0 and both ends get the narrow U+202F, neither of which allows
    // a line break, so a code stays on one line with its time.
    EXPECT_EQ(ReportRules::chipText("P2 4:05"), QString::fromUtf8("\u202FP2\u00A04:05\u202F"));
    EXPECT_EQ(ReportRules::chipText("P2"), QString::fromUtf8("\u202FP2\u202F"));
}

TEST(ReportRules, RecordLinesAndFileNames)
{
    // The hyphen marks an item only when a space follows it. Then "- " is replaced by a dot with
    // two spaces and the flag is true; "-first" stays as it is.
    EXPECT_EQ(ReportRules::recordLine("- first item"), (ReportRules::RecordLine{"·  first item", true}));
    EXPECT_EQ(ReportRules::recordLine("-first"), (ReportRules::RecordLine{"-first", false}));
    EXPECT_EQ(ReportRules::recordLine("Plain"), (ReportRules::RecordLine{"Plain", false}));
    EXPECT_EQ(ReportRules::recordFileName("Night shifts", "pdf"), "Night shifts methods record.pdf");
    // The slash and the null character each become a hyphen. The null is added as a QChar because
    // a plain string literal would end at it.
    EXPECT_EQ(ReportRules::recordFileName(QString("a/b") + QChar(0) + "c", "md"), "a-b-c methods record.md");
}

TEST(ReportRules, TermsSplitAtEveryLineBreak)
{
    struct Case {
        const char *name;
        QString text;
        QStringList pieces;
    };
    // A break at the very end leaves an empty last piece. In the last row six different breaks
    // give seven pieces; its literal is cut after \x0b and \x0c because a hex escape would
    // otherwise take in the d or e that follows.
    const Case cases[] = {
        {"line feeds", "Ana\nBo", {"Ana", "Bo"}},
        {"CRLF is one break", "Ana\r\nBo\r\n", {"Ana", "Bo", ""}},
        {"blank lines kept for the model to drop", "Ana\n\n  \nBo", {"Ana", "", "  ", "Bo"}},
        {"other breaks", QString("a\u2028b\u2029c\x0b" "d\x0c" "e\u0085f\rg"), {"a", "b", "c", "d", "e", "f", "g"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportRules::splitTerms(c.text), c.pieces);
    }
}

class SuggestedThemeTest : public StudyModelTest {};

TEST_F(SuggestedThemeTest, MostCitedThemeOfTheCurrentFinding)
{
    StudyFile study = smallStudy();
    // Access has one passage (1), Cost one (3): by weight, ties by name.
    struct Case {
        const char *name;
        QList<QList<QUuid>> claims;
        bool current;
        QString theme;
    };
    // In the second and third rows passage 3 is cited twice and passage 1 once, so Cost wins 2 to
    // 1. One citation of each is a tie, which goes to Access. Where there is nothing to count, the
    // answer is Access as well.
    const Case cases[] = {
        {"no current finding", {{id(3)}}, false, "T-ACCESS"},
        {"cost cited most", {{id(1), id(3)}, {id(3)}}, true, "T-COST"},
        {"repeats count", {{id(3)}, {id(3), id(1)}}, true, "T-COST"},
        {"a tie goes first by weight", {{id(3), id(1)}}, true, "T-ACCESS"},
        {"only passages without a theme", {{id(2), id(4)}}, true, "T-ACCESS"},
        {"nothing locates", {{id(99)}}, true, "T-ACCESS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the claims put in for one do not carry over to the next.
        StudyFile s = study;
        s.report.findings[0].claims.clear();
        for (const QList<QUuid> &cites : c.claims)
            s.report.findings[0].claims << Claim{QUuid::createUuid(), "c", cites};
        StudyModel &m = open(s);
        m.setCurrentFinding(c.current ? std::optional(s.report.findings[0].id) : std::nullopt);
        EXPECT_EQ(ReportRules::suggestedTheme(m), c.theme);
    }
    StudyFile empty = study;
    empty.codebook.themes.clear();
    open(empty).setCurrentFinding(std::nullopt);
    // With no themes in the codebook there is nothing to fall back on, and the result is empty.
    EXPECT_EQ(ReportRules::suggestedTheme(*model), std::nullopt);
}

TEST_F(SuggestedThemeTest, CardTimesLeaveOutStartsNoClockShows)
{
    StudyFile study = smallStudy();
    study.interviews[0].transcript->turns[1].start = -4;
    // NaN compares false with everything, so a check for negative starts alone would let it
    // through.
    study.interviews[1].transcript->turns[1].start = std::numeric_limits<double>::quiet_NaN();
    study.interviews[1].transcript->turns[3].start = 42;
    StudyModel &m = open(study);
    EXPECT_EQ(ReportRules::passageStart(m, id(1)), std::nullopt);
    EXPECT_EQ(ReportRules::passageStart(m, id(3)), std::nullopt);
    EXPECT_EQ(ReportRules::passageStart(m, id(4)), 42.0);
    EXPECT_EQ(ReportRules::passageStart(m, id(99)), std::nullopt);
}

} // namespace
} // namespace velmora
