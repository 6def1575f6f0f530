/*
 * Checks the project export from the outside: the archive is opened with unzip, the XML is
 * validated against the schema, and the text is searched for expected pieces. Most inputs come
 * from the shared fixtures, while groups, empty studies and offsets use small ones built in place.
 * Identifiers differ on each run, so shapeOf() masks them before texts are compared, and separate
 * tests check that references meet their targets and which identifiers stay the same. The offsets
 * expected here are counts of Unicode scalars and can be worked out by hand from the turns.
 */
#include "core/exports/qdpx_export.h"

#include "core/exports/testing/export_fixtures.h"
#include "core/exports/testing/external_tool.h"
#include "core/exports/zip_reader.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::exportId;

// The replacement is one character shorter than the name, so offsets taken from the original
// wording would be off by one after it.
const QMap<QString, QString> zoeKey{{QString::fromUtf8("Zoë"), QStringLiteral("P7")}};
// A relative path, so the tests depend on the directory they are run from.
const QString projectSchema = QStringLiteral("core/exports/testdata/refi-qda/Project.xsd");

// Relies on files() putting project.qde first.
QString projectOf(const QDPXExport::Input &input)
{
    return QString::fromUtf8(QDPXExport::files(input).first().data);
}

// The document with every identifier but the fixtures' own replaced by "G".
QString shapeOf(const QString &project)
{
    // The lookahead spares identifiers that begin with 8AAAAAAA, the fixtures' excerpt ids, so a
    // test can still see which selection is which. The pattern takes upper case alone, as the
    // export writes it.
    static const QRegularExpression guid(QStringLiteral("(?!8AAAAAAA)[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    QString shape = project;
    return shape.replace(guid, QStringLiteral("G"));
}

// Looks for each piece by itself, so the order of separate pieces is not checked; what must stand
// together belongs in one piece. EXPECT rather than ASSERT lets a single run report each missing
// piece.
void expectPieces(const QString &text, const QStringList &pieces)
{
    for (const QString &piece : pieces)
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString() << "\n in \n" << text.toStdString();
}

// Covers the whole path from input to packed bytes, and needs the unzip and xmllint tools.
TEST(QDPXExport, TheArchiveOpensAndTheProjectValidates)
{
    const QDPXExport::Input input = testing_support::projectInput(testing_support::exportStudy(), zoeKey);
    const QByteArray archive = QDPXExport::archive(input);

    // With -t unzip checks the entries without writing them out, which gives an opinion on the
    // archive that does not come from this program's own reader.
    const auto test = testing_support::runOnFile(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("%FILE%")}, archive,
                                                 QStringLiteral("study.qdpx"));
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();

    const ZipReader reader(archive);
    // The project and two sources. This is an assertion because the entries are indexed below.
    ASSERT_EQ(reader.entries().size(), 3);
    EXPECT_EQ(reader.entries()[0].path, QStringLiteral("project.qde"));
    const QString project = QString::fromUtf8(reader.data(reader.entries()[0]));
    const auto lint = testing_support::xmllint(project.toUtf8(), projectSchema);
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString() << project.toStdString();

    // Each source file is where its TextSource says, holding the plain text.
    for (int i = 1; i < 3; ++i) {
        const QString path = reader.entries()[i].path;
        ASSERT_TRUE(path.startsWith(QLatin1String("sources/")) && path.endsWith(QLatin1String(".txt")));
        EXPECT_TRUE(project.contains(QLatin1String("plainTextPath=\"internal://") + path.mid(8) + QLatin1Char('"')));
    }
    // Labels come before the words, blank lines separate the turns, and the name has been replaced
    // in the source file as well as in the XML.
    EXPECT_EQ(QString::fromUtf8(reader.data(reader.entries()[1])),
              QStringLiteral("Interviewer: How do you rest?\n\nP2: P7 and I nap in the car \U0001F600 most nights.\n\nP2: Breaks are rare."));
}

// Compares the masked project with literal pieces, so a change in element order, escaping or line
// breaks shows up here. The first turn takes 13 scalars of label and 16 of words, then come 2
// newlines and "P2: ", so the second turn's words start at 35. The napping passage lies 9 further
// on, at 44, and its 16 scalars end at 60.
TEST(QDPXExport, CodesSelectionsCasesAndNotes)
{
    const QString shape = shapeOf(projectOf(testing_support::projectInput(testing_support::exportStudy(), zoeKey)));
    expectPieces(shape, {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"Night shifts\" origin=\"Velmora\" creationDateTime=\"2026-03-11T12:00:00Z\">\n"
                       "<Users><User guid=\"G\" name=\"Researcher\"/></Users>\n<CodeBook><Codes>\n"),
        // Child codes sorted by label, the memo's note referred to; a memo of
        // white space gives no note.
        QStringLiteral("<Code guid=\"G\" name=\"Rest &amp; &lt;sleep&gt;\" isCodable=\"true\"><Description>Breaks &quot;taken&quot; or not</Description>"
                       "<NoteRef targetGUID=\"G\"/><Code guid=\"G\" name=\"napping\" isCodable=\"true\"/><Code guid=\"G\" name=\"rare breaks\" isCodable=\"true\"/></Code>\n"
                       "<Code guid=\"G\" name=\"Trust\" isCodable=\"true\"><Description></Description><Code guid=\"G\" name=\"trust\" isCodable=\"true\"/></Code>\n"
                       // The unfiled passage, and the one filed under a theme the codebook lacks.
                       "<Code guid=\"G\" name=\"Not filed\" isCodable=\"false\"><Code guid=\"G\" name=\"ghost\" isCodable=\"true\"/><Code guid=\"G\" name=\"rare\" isCodable=\"true\"/></Code>\n"
                       "</Codes></CodeBook>\n"
                       "<Cases>\n<Case guid=\"G\" name=\"P2\"><SourceRef targetGUID=\"G\"/></Case>\n<Case guid=\"G\" name=\"P10\"><SourceRef targetGUID=\"G\"/></Case>\n</Cases>\n<Sources>\n<TextSource guid=\"G\" name=\"P2\" plainTextPath=\"internal://G.txt\" creatingUser=\"G\" creationDateTime=\"2026-03-11T12:00:00Z\">\n"),
        // Offsets in scalars of the anonymised text (Zoë became P7, one
        // shorter): the emoji counts once.
        QStringLiteral("<PlainTextSelection guid=\"8AAAAAAA-0000-4000-8000-000000000031\" name=\"napping\" startPosition=\"44\" endPosition=\"60\" creatingUser=\"G\" creationDateTime=\"2026-03-11T12:00:00Z\"><Coding guid=\"G\" creatingUser=\"G\"><CodeRef targetGUID=\"G\"/></Coding></PlainTextSelection>"),
        QStringLiteral("name=\"rare breaks\" startPosition=\"79\" endPosition=\"95\""),
        QStringLiteral("name=\"rare\" startPosition=\"90\" endPosition=\"94\""),
        QStringLiteral("</PlainTextSelection>\n<NoteRef targetGUID=\"G\"/>\n</TextSource>\n<TextSource guid=\"G\" name=\"P10\""),
        QStringLiteral("name=\"trust\" startPosition=\"5\" endPosition=\"27\""),
        // A quote no longer in its turn selects the whole turn.
        QStringLiteral("name=\"ghost\" startPosition=\"5\" endPosition=\"38\""),
        // Notes: the project note, the theme memo, the interview memo; then
        // the project's reference to its note.
        QStringLiteral("\n</Sources>\n<Notes>\n<Note guid=\"G\" name=\"Journal\" creatingUser=\"G\" creationDateTime=\"2026-03-06T12:00:00Z\"><PlainTextContent>Ward visits &lt;done&gt;.</PlainTextContent></Note>\n"
                       "<Note guid=\"G\" name=\"Memo: Rest &amp; &lt;sleep&gt;\" creatingUser=\"G\" creationDateTime=\"2026-03-03T12:00:00Z\"><PlainTextContent>Naps come up\n\nin cars.\n\nCites: P2, 1:05</PlainTextContent></Note>\n"
                       "<Note guid=\"G\" name=\"Memo: P2\" creatingUser=\"G\" creationDateTime=\"2026-03-04T12:00:00Z\"><PlainTextContent>P7 came in late.</PlainTextContent></Note>\n</Notes>\n"
                       "<Description>Not included: 1 suggested passage still waiting for review.</Description>\n"
                       "<NoteRef targetGUID=\"G\"/>\n</Project>"),
    });
    // The project holds labels and offsets but no transcript text, so these words could only come
    // from a passage's label.
    EXPECT_FALSE(shape.contains(QLatin1String("most nights"))) << "a suggested passage is no code";
    // Searches the complete document, so names, labels, memos and notes are covered together.
    EXPECT_FALSE(shape.contains(QString::fromUtf8("Zoë")));
}

// Masked identifiers cannot show whether a reference is right, so this test works on the real
// ones.
TEST(QDPXExport, EveryCodingRefersToAWrittenCodeAndTheUserExists)
{
    const QString project = projectOf(testing_support::projectInput(testing_support::exportStudy()));
    QSet<QString> codes;
    // The space and guid after "Code" keep CodeRef, Codes and CodeBook from matching. Themes,
    // their child codes and the unfiled group all match.
    static const QRegularExpression code(QStringLiteral("<Code guid=\"([^\"]+)\""));
    for (const auto &match : code.globalMatch(project))
        codes.insert(match.captured(1));
    static const QRegularExpression reference(QStringLiteral("<CodeRef targetGUID=\"([^\"]+)\""));
    int references = 0;
    for (const auto &match : reference.globalMatch(project)) {
        ++references;
        EXPECT_TRUE(codes.contains(match.captured(1))) << match.captured(1).toStdString();
    }
    // Without a count the loop would also pass if no reference were found at all.
    EXPECT_EQ(references, 5);
    static const QRegularExpression user(QStringLiteral("<User guid=\"([^\"]+)\""));
    const QString userId = user.match(project).captured(1);
    // The two counts are equal only if each creatingUser names the one user that is written.
    EXPECT_EQ(project.count(QLatin1String("creatingUser=\"") + userId + QLatin1Char('"')), project.count(QLatin1String("creatingUser=")));
}

// Exports the same input twice and compares the identifiers the two documents share. Equality
// works both ways: a fresh identifier that repeats fails, and so does a lasting one that changes.
TEST(QDPXExport, IdentifiersAreFreshExceptSelections)
{
    const QDPXExport::Input input = testing_support::projectInput(testing_support::exportStudy());
    static const QRegularExpression guid(QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    QList<QSet<QString>> ids;
    for (int run = 0; run < 2; ++run) {
        QSet<QString> found;
        for (const auto &match : guid.globalMatch(projectOf(input)))
            found.insert(match.captured());
        ids.append(found);
    }
    // The intersection of the two runs leaves just the identifiers that did not change.
    const QSet<QString> shared = ids[0] & ids[1];
    QSet<QString> selections;
    // The fixture passages that are written as selections, put into the same upper-case form
    // without braces that the export uses.
    for (int n : {31, 32, 34, 35, 36})
        selections.insert(exportId(n).toString(QUuid::WithoutBraces).toUpper());
    // Themes keep theirs too, made from the theme's id.
    for (const Theme &theme : input.codebook.themes)
        selections.insert(QDPXExport::themeGuid(theme.id));
    EXPECT_EQ(shared, selections);
}

// Two participants and two interviewers in one interview. Cases must then point at selections
// instead of the source, and the interviewers must get none.
TEST(QDPXExport, SeveralParticipantsGiveOneCaseEach)
{
    QDPXExport::Interview group;
    group.participant = QStringLiteral("P3");
    group.transcript.turns = {Turn{1, SpeakerRole::interviewer, QStringLiteral("Go on.")},
                              Turn{2, SpeakerRole::participant, QStringLiteral("I sleep.")},
                              Turn{3, SpeakerRole::participant, QStringLiteral("I do not.")},
                              Turn{4, SpeakerRole::interviewer, QStringLiteral("Why?")}};
    // P3b speaks before P3a, so the expected order of the cases, P3a first, shows that they are
    // sorted by label and not by turn.
    group.persons = {{1, QStringLiteral("Interviewer 1")}, {2, QStringLiteral("P3b")}, {3, QStringLiteral("P3a")}, {4, QStringLiteral("Interviewer 2")}};
    // Neither passage has a theme and the codebook is empty, so both codes fall into the unfiled
    // group, and this case goes through the schema too.
    group.excerpts = {Excerpt{exportId(40), 2, QStringLiteral("sleep"), QStringLiteral("I sleep."), ExcerptState::kept, std::nullopt, std::nullopt, false, std::nullopt, 0},
                      Excerpt{exportId(41), 3, QStringLiteral("awake"), QStringLiteral("I do not."), ExcerptState::kept, std::nullopt, std::nullopt, false, std::nullopt, 0}};
    QDPXExport::Input input;
    input.name = QStringLiteral("Group");
    input.interviews = {group};
    input.now = testing_support::noon(0);

    const QString project = projectOf(input);
    const auto lint = testing_support::xmllint(project.toUtf8(), projectSchema);
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    // Passage 41 belongs to turn 3, spoken by P3a, and passage 40 to turn 2, spoken by P3b.
    expectPieces(shapeOf(project), {
        QStringLiteral("<Cases>\n<Case guid=\"G\" name=\"P3a\"><SelectionRef targetGUID=\"8AAAAAAA-0000-4000-8000-000000000041\"/></Case>\n"
                       "<Case guid=\"G\" name=\"P3b\"><SelectionRef targetGUID=\"8AAAAAAA-0000-4000-8000-000000000040\"/></Case>\n</Cases>"),
        // No project notes and no memos: no Notes element and no reference.
        QStringLiteral("\n</TextSource>\n</Sources>\n</Project>"),
    });
    // The labels come from persons, so the interviewers keep their numbers and the interview's
    // code, P3, does not appear.
    EXPECT_EQ(QDPXExport::plainText(group).text,
              QStringLiteral("Interviewer 1: Go on.\n\nP3b: I sleep.\n\nP3a: I do not.\n\nInterviewer 2: Why?"));
}

// The smallest input: codebook, cases, sources and notes are left out of the document, and the
// schema has to accept what remains.
TEST(QDPXExport, AStudyWithoutThemesOrTranscriptsStillValidates)
{
    QDPXExport::Input input;
    input.name = QStringLiteral("Nothing yet");
    input.now = testing_support::noon(0);
    const QString project = projectOf(input);
    const auto lint = testing_support::xmllint(project.toUtf8(), projectSchema);
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString() << project.toStdString();
    // Without interviews there are no source files, just project.qde.
    EXPECT_EQ(QDPXExport::files(input).size(), 1);
}

// Works on one hand-made interview whose first turn holds two emoji, so that counting UTF-16 units
// instead of scalars would shift each later offset by two.
TEST(QDPXExport, PlainTextAndPositions)
{
    QDPXExport::Interview interview;
    interview.participant = QStringLiteral("P4");
    interview.transcript.turns = {Turn{1, SpeakerRole::interviewer, QStringLiteral("Hi \U0001F600\U0001F600 there")},
                                  Turn{2, SpeakerRole::participant, QStringLiteral("Long night.")},
                                  Turn{3, SpeakerRole::participant, QStringLiteral("Then rest.")}};
    const QDPXExport::PlainText plain = QDPXExport::plainText(interview);
    // The interviewer without a person label: words begin at scalar 13.
    EXPECT_EQ(plain.starts.value(1), 13);
    // The first turn starts at 13 and has 11 scalars (13 UTF-16 units), then come 2 newlines and
    // the 4 characters of "P4: ", which makes 30. The third turn follows in the same way: 30 + 11
    // + 2 + 4 = 47.
    EXPECT_EQ(plain.starts.value(2), 13 + 11 + 2 + 4);

    // `at` is the quote's offset within its turn, in UTF-16 units; without it the quote has to be
    // searched for.
    const auto excerpt = [](int turn, const char *quote, std::optional<int> at, std::optional<int> endTurn = std::nullopt) {
        Excerpt e{exportId(1), turn, QStringLiteral("c"), QString::fromUtf8(quote), ExcerptState::kept};
        e.at = at;
        e.endTurn = endTurn;
        return e;
    };
    // In the first row "there" begins at unit 8, which is scalar 6, so 13 + 6 = 19 and its 5
    // letters end at 24. In the third the quote starts at 30 + 5 = 35 and ends 4 letters into the
    // turn at 47, so at 51, with the blank lines and the label in between counted. The fourth
    // falls back to the whole turn, 47 to 57.
    const struct {
        const char *name;
        Excerpt excerpt;
        std::optional<QDPXExport::Position> expected;
    } cases[] = {
        {"after two emoji, by its offset", excerpt(1, "there", 8), QDPXExport::Position{19, 24}},
        {"found by searching its turn", excerpt(2, "night", std::nullopt), QDPXExport::Position{35, 40}},
        {"over two turns, labels included", excerpt(2, "night.\nThen", 5), QDPXExport::Position{35, 51}},
        {"no longer in its turn", excerpt(3, "gone", 0), QDPXExport::Position{47, 57}},
        {"a turn that is not there", excerpt(9, "x", 0), std::nullopt},
    };
    for (const auto &c : cases) {
        // Names the row in a failure message, since the rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QDPXExport::position(c.excerpt, interview.transcript, plain.starts), c.expected);
    }
}

} // namespace
} // namespace velmora
