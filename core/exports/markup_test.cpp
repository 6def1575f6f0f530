#include "core/exports/markup.h"

#include "core/exports/qdpx_export.h"
#include "core/exports/testing/external_tool.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Markup, EscapesInOrderAndDropsWhatXmlForbids)
{
    const struct {
        const char *name;
        QString text;
        QString escaped;
        QString xml;
    } cases[] = {
        {"the four characters, the ampersand first", QStringLiteral("a & <b> \"c\" 'd' &amp;"),
         QStringLiteral("a &amp; &lt;b&gt; &quot;c&quot; 'd' &amp;amp;"), QStringLiteral("a &amp; &lt;b&gt; &quot;c&quot; 'd' &amp;amp;")},
        {"tab, line feed and carriage return stay", QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc\rd")},
        {"other control characters go from XML", QStringLiteral("a\x01" "b\x0B" "c\x1F" "d\u0000e"), QStringLiteral("a\x01" "b\x0B" "c\x1F" "d\u0000e"),
         QStringLiteral("abcde")},
        {"so do the two non-characters", QStringLiteral("x\uFFFEy\uFFFFz\U0001F600"), QStringLiteral("x\uFFFEy\uFFFFz\U0001F600"),
         QStringLiteral("xyz\U0001F600")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Markup::escaped(c.text), c.escaped);
        EXPECT_EQ(Markup::xml(c.text), c.xml);
    }
}

TEST(Markup, AStrayControlCharacterCannotBreakTheProject)
{
    QDPXExport::Interview interview;
    interview.participant = QStringLiteral("P1");
    interview.transcript.turns = {Turn{1, SpeakerRole::participant, QStringLiteral("bell\x07 and escape\x1B")}};
    interview.excerpts = {Excerpt{QUuid::createUuid(), 1, QStringLiteral("bell\x07"), QStringLiteral("bell\x07"), ExcerptState::kept}};
    QDPXExport::Input input;
    input.name = QStringLiteral("Study\x01");
    input.codebook.themes = {Theme{QStringLiteral("T1"), QStringLiteral("Theme\x02"), QStringLiteral("def\x03")}};
    input.interviews = {interview};
    input.notes = {{QStringLiteral("Note"), QStringLiteral("text\x04"), {}}};
    const auto lint = testing_support::xmllint(QDPXExport::files(input).first().data,
                                               QStringLiteral("core/exports/testdata/refi-qda/Project.xsd"));
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

} // namespace
} // namespace velmora
