#include "core/exports/methods_record.h"

#include "core/exports/testing/export_fixtures.h"
#include "core/exports/testing/golden.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing_support::exportId;
using testing_support::noon;

StudyFile newStudy()
{
    return StudyFile(exportId(2), QStringLiteral("Empty"), QString(), QStringLiteral("en"), noon(0), {}, {}, {}, false, {},
                     false, std::nullopt);
}

const MethodsRecord::Section &section(const MethodsRecord::Document &document, const char *heading)
{
    for (const MethodsRecord::Section &s : document.sections) {
        if (s.heading == QLatin1String(heading))
            return s;
    }
    static const MethodsRecord::Section none;
    ADD_FAILURE() << "no section " << heading;
    return none;
}

TEST(MethodsRecord, MatchesTheGoldenRecord)
{
    const MethodsRecord::Document record = MethodsRecord::make(testing_support::exportStudy(), QStringLiteral("1.4"), noon(9));
    testing_support::expectGolden(MethodsRecord::markdown(record), QStringLiteral("core/exports/testdata/methods-record.md"));
    testing_support::expectGolden(MethodsRecord::webPage(record), QStringLiteral("core/exports/testdata/methods-record.html"));
}

TEST(MethodsRecord, ANewStudy)
{
    const MethodsRecord::Document record = MethodsRecord::make(newStudy(), QString(), noon(3));
    EXPECT_EQ(record.title, QStringLiteral("Methods record: Empty"));
    // No version leaves two spaces.
    EXPECT_EQ(record.lede, QStringLiteral("Made by Velmora  on 5 Mar 2026, from the study's history."));
    ASSERT_EQ(record.sections.size(), 6);
    const QList<QStringList> expected{
        {QStringLiteral("No interviews yet.")},
        {QStringLiteral("No suggestions are in the history."), QStringLiteral("- You kept 0 passages by hand."),
         QStringLiteral("- The study now holds 0 kept passages, 0 worth a look, 0 not filed and 0 suggestions still waiting for review.")},
        {QStringLiteral("The codebook is at version 0, with 0 themes.")},
        // Nothing ran, so nothing is said to have run.
        {QStringLiteral("Nothing in this study has left this computer.")},
        {QStringLiteral("The draft has 0 claims. Check every claim hasn't run on it yet.")},
        {QStringLiteral("0 journal entries, 0 theme memos and 0 interview memos. Their text stays in the study; Ask never answers from them.")},
    };
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(record.sections[i].lines, expected[i]) << record.sections[i].heading.toStdString();
}

TEST(MethodsRecord, CountsOfOneAndTheSampleStudy)
{
    StudyFile study = newStudy();
    study.isSample = true;
    InterviewRecord interview;
    interview.id = exportId(10);
    interview.code = QStringLiteral("P1");
    interview.excerpts = {Excerpt{exportId(30), 1, QStringLiteral("c"), QStringLiteral("q"), ExcerptState::kept}};
    interview.memo = Memo{exportId(31), noon(0), std::nullopt, QStringLiteral("note"), std::nullopt};
    study.interviews = {interview};
    study.journal = QList<Memo>{Memo{exportId(32), noon(0), std::nullopt, QString(), std::nullopt}};
    study.codebook.themes = {Theme{QStringLiteral("T1"), QStringLiteral("One"), QString(),
                                   Memo{exportId(33), noon(0), std::nullopt, QString(), QList<QUuid>{exportId(30)}}}};
    StudyEvent suggested{exportId(40), noon(0), QStringLiteral("appleOnDevice"), QString(StudyEvent::What::suggested)};
    suggested.count = 1;
    StudyEvent drafted{exportId(41), noon(0), QStringLiteral("thisMac"), QString(StudyEvent::What::themesDrafted)};
    drafted.count = 1;
    StudyEvent kept{exportId(42), noon(0), QStringLiteral("researcher"), QString(StudyEvent::What::keptByHand)};
    study.history = QList<StudyEvent>{suggested, drafted, kept};
    study.historySince = noon(2); // the sample study never says when history began

    const MethodsRecord::Document record = MethodsRecord::make(study, QStringLiteral("2.0"), noon(3));
    EXPECT_TRUE(record.lede.endsWith(QLatin1String(" This is the sample study, a made-up study.")));
    EXPECT_EQ(section(record, "The interviews").lines, QStringList{QStringLiteral("- P1: from a made-up transcript.")});
    EXPECT_EQ(section(record, "Suggestions").lines,
              (QStringList{QStringLiteral("The on-device model suggested 1 passage."),
                           QStringLiteral("- You accepted 0 as suggested, filed 0 under another theme, and set aside 0."),
                           QStringLiteral("- You kept 1 passage by hand."),
                           QStringLiteral("- The study now holds 1 kept passage, 0 worth a look, 0 not filed and 0 suggestions still waiting for review.")}));
    EXPECT_EQ(section(record, "The codebook").lines,
              (QStringList{QStringLiteral("The codebook is at version 0, with 1 theme."),
                           QStringLiteral("- 2 Mar 2026: the on-device model drafted 1 themes.")}));
    EXPECT_EQ(section(record, "Memos").lines.first(),
              QStringLiteral("1 journal entry, 1 theme memo and 1 interview memo. Their text stays in the study; Ask never answers from them."));
    // Of the sample's steps only its suggestions are in the history.
    EXPECT_EQ(section(record, "What left this computer").lines,
              (QStringList{QStringLiteral("Nothing in this study has left this computer."),
                           QStringLiteral("Suggestions ran on this computer.")}));
}

// The record says only what the study shows happened on this computer.
TEST(MethodsRecord, NamesOnlyTheStepsThatRan)
{
    const auto withEvents = [](QList<QLatin1String> whats, bool recording) {
        StudyFile study = newStudy();
        QList<StudyEvent> history;
        for (const QLatin1String what : whats)
            history.append(StudyEvent{exportId(40 + int(history.size())), noon(0), QStringLiteral("appleOnDevice"), QString(what)});
        study.history = history;
        if (recording) {
            InterviewRecord interview;
            interview.id = exportId(10);
            interview.code = QStringLiteral("P1");
            interview.sourceBookmark = QByteArray("/r.m4a");
            interview.speakers = 2;
            interview.transcript = Transcript{QStringLiteral("en"), QString(), {}};
            study.interviews = {interview};
        }
        return section(MethodsRecord::make(study, QString(), noon(0)), "What left this computer").lines;
    };
    using W = StudyEvent::What;
    const struct {
        const char *name;
        QStringList lines;
        QStringList expected;
    } cases[] = {
        {"imported transcripts, nothing run", withEvents({}, false), {"Nothing in this study has left this computer."}},
        {"a recording transcribed and its voices told apart", withEvents({}, true),
         {"Nothing in this study has left this computer.", "Transcription and speakers ran on this computer."}},
        {"suggestions and a claim check", withEvents({W::suggested, W::claimsChecked}, false),
         {"Nothing in this study has left this computer.", "Suggestions and Check every claim ran on this computer."}},
        {"everything", withEvents({W::transcribed, W::speakers, W::suggested, W::claimsChecked}, false),
         {"Nothing in this study has left this computer.",
          "Transcription, speakers, suggestions and Check every claim ran on this computer."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lines, c.expected);
    }
}

TEST(MethodsRecord, InterviewFacts)
{
    StudyFile study = newStudy();
    study.language = QStringLiteral("zz");
    InterviewRecord imported;
    imported.id = exportId(10);
    imported.code = QStringLiteral("P1");
    imported.role = QStringLiteral("Porter");
    imported.speakers = 2; // no voices fact without a recording
    InterviewRecord group;
    group.id = exportId(11);
    group.code = QStringLiteral("P3");
    group.sourceBookmark = QByteArray("/g.m4a");
    group.speakers = 3;
    group.transcript = Transcript{QStringLiteral("de"), QString(), {}};
    group.people = QList<Person>{{QStringLiteral("P3a"), SpeakerRole::participant, {QStringLiteral("S1")}},
                                 {QStringLiteral("P3b"), SpeakerRole::participant, {QStringLiteral("S2")}}};
    InterviewRecord unknown;
    unknown.id = exportId(12);
    unknown.code = QStringLiteral("P4");
    unknown.sourceBookmark = QByteArray("/u.m4a");
    unknown.speakers = 1;
    study.interviews = {imported, group, unknown};
    StudyEvent zero{exportId(40), noon(0), QStringLiteral("researcher"), QString(StudyEvent::What::turnEdited)};
    zero.interview = group.id;
    zero.count = 0;
    study.history = QList<StudyEvent>{zero};

    const QStringList lines = section(MethodsRecord::make(study, QString(), noon(0)), "The interviews").lines;
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("- P1 · Porter: from a transcript you brought in."));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("- P3: transcribed on this computer in German; 3 voices heard; people: P3a")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("P3b."))) << lines[1].toStdString();
    // A code without a known name stands as the study's own code.
    EXPECT_EQ(lines[2], QStringLiteral("- P4: transcribed on this computer in zz; 1 voice heard."));
}

TEST(MethodsRecord, Footer)
{
    const auto sent = [](int id, int day, const char *who, QList<QUuid> excerpts) {
        StudyEvent e{exportId(id), noon(day), QString::fromUtf8(who), QString(StudyEvent::What::sent)};
        if (!excerpts.isEmpty())
            e.excerpts = excerpts;
        return e;
    };
    const struct {
        const char *name;
        QList<StudyEvent> history;
        double historySince; // seconds after creation
        const char *expected;
    } cases[] = {
        {"nothing, history from the start", {}, 60, "Nothing in this study has left this computer"},
        {"nothing, history begun later", {}, 61, "Nothing in this study has left this computer since 2 Mar"},
        {"passages, latest day last", {sent(1, 3, "anthropic", {exportId(30), exportId(31)}), sent(2, 1, "google", {exportId(30)})}, 0,
         "2 passages sorted with Anthropic and Google, 5 Mar"},
        {"one request without passages", {sent(1, 4, "otherCompatible", {})}, 0, "1 request sent to another provider, 6 Mar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        StudyFile study = newStudy();
        study.history = c.history;
        study.historySince = Date{study.created.secondsSince2001 + c.historySince};
        EXPECT_EQ(MethodsRecord::footer(study), QString::fromUtf8(c.expected));
        QLocale::setDefault(QLocale::system());
    }
}

TEST(MethodsRecord, ListsTakeTheWordBeforeTheLastItemEvenInTheCLocale)
{
    const auto sent = [](int id, const char *who) {
        StudyEvent e{exportId(id), noon(3), QString::fromUtf8(who), QString(StudyEvent::What::sent)};
        e.excerpts = QList<QUuid>{exportId(30)};
        return e;
    };
    StudyFile study = newStudy();
    study.history = QList<StudyEvent>{sent(1, "anthropic"), sent(2, "openAI"), sent(3, "google")};
    InterviewRecord group;
    group.id = exportId(11);
    group.code = QStringLiteral("P3");
    group.people = QList<Person>{{QStringLiteral("P3a"), SpeakerRole::participant, {}},
                                 {QStringLiteral("P3b"), SpeakerRole::participant, {}}};
    study.interviews = {group};

    // Under LANG=C the system's locale is C, whose lists have no "and".
    QLocale::setDefault(QLocale::c());
    const QString footer = MethodsRecord::footer(study);
    const QStringList lines = section(MethodsRecord::make(study, QString(), noon(3)), "The interviews").lines;
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(footer, QStringLiteral("1 passage sorted with Anthropic, OpenAI, and Google, 5 Mar"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("people: P3a and P3b."))) << lines[0].toStdString();
}

TEST(MethodsRecord, WebPageListsRunsOfItems)
{
    const MethodsRecord::Document document{QStringLiteral("T <1>"), QStringLiteral("L"),
                                           {{QStringLiteral("A"), {QStringLiteral("p1"), QStringLiteral("- i1"), QStringLiteral("- i2 & more"), QStringLiteral("p2")}},
                                            {QStringLiteral("B"), {QStringLiteral("- only")}}},
                                           QStringLiteral("C")};
    const QString page = MethodsRecord::webPage(document);
    EXPECT_TRUE(page.contains(QLatin1String("<h2>A</h2>\n<p>p1</p><ul><li>i1</li><li>i2 &amp; more</li></ul><p>p2</p>\n")));
    EXPECT_TRUE(page.contains(QLatin1String("<h2>B</h2>\n<ul><li>only</li></ul>\n<footer>C</footer>\n</body></html>")));
    EXPECT_TRUE(page.contains(QLatin1String("<title>T &lt;1&gt;</title>")));
}

TEST(MethodsRecord, DisplayNames)
{
    const std::pair<const char *, const char *> names[] = {
        {"thisMac", "the on-device model"},  {"appleOnDevice", "the on-device model"},
        {"appleCloud", "Apple's cloud (Private Cloud Compute)"}, {"localServer", "a model on this computer"},
        {"openAI", "OpenAI"}, {"otherCompatible", "another provider"}, {"researcher", "you"}, {"ThisMac", "you"},
    };
    for (const auto &[who, name] : names)
        EXPECT_EQ(MethodsRecord::name(QString::fromUtf8(who)), QString::fromUtf8(name)) << who;
}

} // namespace
} // namespace velmora
