#include "core/exports/report_export.h"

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
        {"inside a longer word or in lower case", "Annabel and ann met Ann.", "Annabel and ann met P2."},
        {"capitals of the longer name", "ANN LEE: yes", "P1: yes"},
        {"a name ending in a letter beyond ASCII", "Zoë, and ZOË.", "P3, and P3."},
        {"no boundary inside a word of another script", "Zoëlle", "Zoëlle"},
        {"a non-ASCII letter after the name is no boundary", "Annä and Björkö", "Annä and Björkö"},
        {"metacharacters are literal", "Ask J.R. Smith+x, not JxR. Smith+x", "Ask P4x, not JxR. Smith+x"},
        {"every occurrence", "Ann, Ann and Ann", "P2, P2 and P2"},
        {"mixed casing stays", "aNN", "aNN"},
        {"a name ending in a vowel sign", "सीता said, and सीता.", "P6 said, and P6."},
        {"a combining mark after the name is no boundary", "Ann\u0301 and Ann\u0301s, but Ann", "Ann\u0301 and Ann\u0301s, but P2"},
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

} // namespace
} // namespace velmora
