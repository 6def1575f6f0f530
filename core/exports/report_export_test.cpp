#include "core/exports/report_export.h"

#include "core/exports/testing/export_fixtures.h"
#include "core/exports/testing/golden.h"
#include "core/exports/testing/recording_renderer.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ReportExportAnonymise, ReplacesWholeNamesLongestFirst)
{
    const QMap<QString, QString> key{{QStringLiteral("Ann Lee"), QStringLiteral("P1")},
                                     {QStringLiteral("Ann"), QStringLiteral("P2")},
                                     {QString::fromUtf8("Zoë"), QStringLiteral("P3")},
                                     {QStringLiteral("J.R. Smith+"), QStringLiteral("P4")},
                                     {QString::fromUtf8("Björk"), QStringLiteral("P5")},
                                     {QString::fromUtf8("सीता"), QStringLiteral("P6")}};
    const struct {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"longer name first, then capitals", "Ann Lee said, and later ANN agreed.", "P1 said, and later P2 agreed."},
        {"inside a longer word, or in lower case", "Annabel and ann met Ann.", "Annabel and P2 met P2."},
        {"capitals of the longer name", "ANN LEE: yes", "P1: yes"},
        {"a name ending in a letter beyond ASCII", "Zoë, and ZOË.", "P3, and P3."},
        {"no boundary inside a word of another script", "Zoëlle", "Zoëlle"},
        {"a non-ASCII letter after the name is no boundary", "Annä and Björkö", "Annä and Björkö"},
        {"metacharacters are literal", "Ask J.R. Smith+x, not JxR. Smith+x", "Ask P4x, not JxR. Smith+x"},
        {"every occurrence", "Ann, Ann and Ann", "P2, P2 and P2"},
        {"any casing", "aNN and ann lee", "P2 and P1"},
        {"accents and width folded away, the whole character replaced", "Zoe, Zoe\u0308 and \uFF21nn", "P3, P3 and P2"},
        {"a name ending in a vowel sign", "सीता said, and सीता.", "P6 said, and P6."},
        {"a combining mark goes with its letter: replaced whole or not at all", "Ann\u0301 and Ann\u0301s", "P2 and Ann\u0301s"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportExport::anonymise(QString::fromUtf8(c.text), key), QString::fromUtf8(c.expected));
    }
}

// In scripts written without spaces a name stands wherever it occurs, but
// never split inside a character; elsewhere it still needs word boundaries.
TEST(ReportExportAnonymise, ScriptsWithoutSpacesAndRightToLeft)
{
    const QMap<QString, QString> key{{QString::fromUtf8("李明"), QStringLiteral("P1")},
                                     {QString::fromUtf8("田中"), QStringLiteral("P2")},
                                     {QString::fromUtf8("สมชาย"), QStringLiteral("P3")},
                                     {QStringLiteral("Jonas"), QStringLiteral("P4")},
                                     {QString::fromUtf8("محمد"), QStringLiteral("P5")},
                                     {QString::fromUtf8("דוד"), QStringLiteral("P6")},
                                     {QStringLiteral("(Mia)"), QStringLiteral("P7")},
                                     {QStringLiteral("Mia"), QStringLiteral("P8")}};
    const struct {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"Han inside a sentence", "李明说房租涨了。", "P1说房租涨了。"},
        {"Han followed by kana", "田中さんは家賃が高いと言った。", "P2さんは家賃が高いと言った。"},
        {"Thai between Thai words", "คุณสมชายบอกว่าค่าเช่าแพง", "คุณP3บอกว่าค่าเช่าแพง"},
        {"a Latin name against Han", "Jonas说", "P4说"},
        {"lower case in a sentence", "so jonas told me", "so P4 told me"},
        {"inside a longer Latin word", "Jonasson", "Jonasson"},
        {"Arabic, whole word only", "قال محمد ذلك، ومحمدي", "قال P5 ذلك، ومحمدي"},
        {"Hebrew with points on its letters", "דָוִד אמר", "P6 אמר"},
        {"a name inside a longer name of the key", "(Mia) and Mia", "P7 and P8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportExport::anonymise(QString::fromUtf8(c.text), key), QString::fromUtf8(c.expected));
    }
}

TEST(ReportExportAnonymise, EdgesOfTheKey)
{
    const QString text = QStringLiteral("Ann met Bo.");
    EXPECT_EQ(ReportExport::anonymise(text, {}), text);
    // A code goes in as it stands, never as a reference to the match.
    EXPECT_EQ(ReportExport::anonymise(text, {{QStringLiteral("Ann"), QStringLiteral("\\1$0&")}}),
              QStringLiteral("\\1$0& met Bo."));
    // An empty name matches nothing rather than every boundary.
    EXPECT_EQ(ReportExport::anonymise(text, {{QString(), QStringLiteral("P9")}}), text);

    // Names of equal length go in the key's order, so the result does not
    // depend on chance: "Al" is replaced before "Bo" brings in its code.
    const QMap<QString, QString> chain{{QStringLiteral("Al"), QStringLiteral("P1")}, {QStringLiteral("Bo"), QStringLiteral("Al")}};
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(ReportExport::anonymise(QStringLiteral("Bo and Al"), chain), QStringLiteral("Al and P1"));
}

using testing_support::exportId;

const QMap<QString, QString> zoeKey{{QString::fromUtf8("Zoë"), QStringLiteral("P7")}};

// The page of the fixture report: sources numbered by first citation, a
// missing passage skipped, an empty finding, memos, and every text
// anonymised before it is escaped.
TEST(ReportExportWebPage, MatchesTheGoldenPage)
{
    const StudyFile study = testing_support::exportStudy();
    testing_support::expectGolden(ReportExport::webPage(testing_support::exportReport(study), zoeKey),
                                  QStringLiteral("core/exports/testdata/report.html"));
}

TEST(ReportExportWebPage, PiecesOfThePage)
{
    const StudyFile study = testing_support::exportStudy();
    const ReportDocument full = testing_support::exportReport(study);
    const auto contains = [](const QString &page, const QString &piece) {
        EXPECT_TRUE(page.contains(piece)) << piece.toStdString() << "\n in \n" << page.toStdString();
    };

    ReportDocument empty = full;
    empty.findings.clear();
    empty.memos.clear();
    const QString bare = ReportExport::webPage(empty, {});
    contains(bare, QStringLiteral("<p class=\"lede\">Zoë's ward naps in cars; it's &lt;rare&gt; to rest.</p>\n<h2>Sources</h2>\n<ol>\n\n</ol>\n<p>&nbsp;</p>"));
    EXPECT_FALSE(bare.contains(QLatin1String("Memos")));
    EXPECT_FALSE(bare.contains(QLatin1String("class=\"n\"")));

    const QString page = ReportExport::webPage(full, {});
    // A finding without claims; a claim whose only citation is missing.
    contains(page, QStringLiteral("Open questions</h2>\n<p></p>\n"));
    contains(page, QStringLiteral("Nobody is cited here. </p>"));
    // The passage first cited second in one claim is source 1; a passage
    // cited again in another finding keeps its first number.
    contains(page, QStringLiteral("Nurses nap in cars. <a class=\"cite\" href=\"#s1\">P2</a> <a class=\"cite\" href=\"#s2\">P2</a> <a class=\"cite\" href=\"#s1\">P2</a> "));
    contains(page, QStringLiteral("says. <a class=\"cite\" href=\"#s3\">P10</a> <a class=\"cite\" href=\"#s2\">P2</a> </p>"));
    EXPECT_EQ(page.count(QLatin1String("<li id=")), 3);

    // A passage without a code ends its source entry after the separator.
    ReportDocument handKept = full;
    handKept.excerpts[exportId(32)].excerpt.code.clear();
    contains(ReportExport::webPage(handKept, {}), QStringLiteral("<span>P2 \u00B7 </span></li>"));
}

TEST(ReportExportFiles, WordAndPdfAreMadeFromThePage)
{
    const ReportDocument report = testing_support::exportReport(testing_support::exportStudy());
    const QMap<QString, QString> key{{QStringLiteral("Rest"), QStringLiteral("P9")}};
    const testing_support::RecordingRenderer renderer;
    EXPECT_TRUE(ReportExport::word(report, key, renderer).startsWith("PK\x03\x04"));
    EXPECT_EQ(ReportExport::pdf(report, key, renderer), "%PDF");
    ASSERT_EQ(renderer.pages.size(), 2);
    EXPECT_EQ(renderer.pages[0], ReportExport::webPage(report, key));
    EXPECT_EQ(renderer.pages[1], renderer.pages[0]);
    // The PDF's title is anonymised but, being no markup, not escaped.
    EXPECT_EQ(renderer.titles, QStringList{QStringLiteral("P9 & what \"counts\"")});
}

} // namespace
} // namespace velmora
