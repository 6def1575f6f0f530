#include "core/engines/sample_study.h"

#include "core/engines/claim_checker.h"
#include "core/engines/demo_study.h"
#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_theme_model.h"
#include "core/engines/testing/turn_fixture.h"
#include "core/study/people.h"
#include "core/study/quote_locator.h"
#include "core/study/study_file.h"
#include "core/study/text_kit.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

using namespace testing_support;

const QString sampleQuestion =
    QStringLiteral("Why do people stop using budgeting apps, and what would bring them back?");

// The bundled document and one sample built from it, made once: every test
// of the document reads the same committed resource.
const DemoStudy &document()
{
    static const DemoStudy loaded = DemoStudy::load();
    return loaded;
}

const StudyFile &sample()
{
    static const StudyFile built = SampleStudy::make();
    return built;
}

int wordsOf(const Transcript &transcript)
{
    int words = 0;
    for (const Turn &turn : transcript.turns)
        words += DemoStudy::wordCount(turn.text);
    return words;
}

// The first excerpt of a turn that carries a theme, as the report's
// citations pick it.
std::optional<Excerpt> firstThemed(const DemoStudy::Interview &interview, int turn)
{
    for (const Excerpt &excerpt : interview.excerpts) {
        if (excerpt.turn == turn && excerpt.themeID)
            return excerpt;
    }
    return std::nullopt;
}

TEST(SampleDocument, FourEnglishInterviewsOnTheQuestion)
{
    const DemoStudy &doc = document();
    EXPECT_EQ(doc.question, sampleQuestion);
    EXPECT_FALSE(doc.name.isEmpty());

    const QStringList codes{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")};
    ASSERT_EQ(doc.interviews.size(), 4);
    ASSERT_EQ(sample().interviews.size(), 4);
    // The last turn each interview must run past, and its length in words.
    const struct {
        int pastTurn;
        int fewestWords;
        int mostWords;
    } lengths[] = {{104, 4000, 5000}, {12, 1500, 2500}, {10, 1500, 2500}, {12, 1500, 2500}};
    for (int i = 0; i < 4; ++i) {
        const DemoStudy::Interview &interview = doc.interviews[i];
        SCOPED_TRACE(interview.participant.toStdString());
        EXPECT_EQ(interview.participant, codes[i]);
        EXPECT_EQ(sample().interviews[i].code, codes[i]);
        EXPECT_EQ(interview.transcript.language, QStringLiteral("en"));
        EXPECT_EQ(interview.transcript.question, sampleQuestion);
        EXPECT_GT(interview.transcript.turns.size(), lengths[i].pastTurn);
        EXPECT_GE(wordsOf(interview.transcript), lengths[i].fewestWords);
        EXPECT_LE(wordsOf(interview.transcript), lengths[i].mostWords);

        // Interviewer on odd turns and participant on even ones, numbered from
        // 1, each speaker always under one voice label of its own.
        QSet<QString> interviewerVoices, participantVoices;
        for (qsizetype t = 0; t < interview.transcript.turns.size(); ++t) {
            const Turn &turn = interview.transcript.turns[t];
            SCOPED_TRACE(turn.id);
            EXPECT_EQ(turn.id, t + 1);
            EXPECT_EQ(turn.speaker, turn.id % 2 ? SpeakerRole::interviewer : SpeakerRole::participant);
            ASSERT_TRUE(turn.voice.has_value());
            (turn.speaker == SpeakerRole::interviewer ? interviewerVoices : participantVoices).insert(*turn.voice);
            EXPECT_FALSE(turn.text.isEmpty());
        }
        EXPECT_EQ(interviewerVoices.size(), 1);
        EXPECT_EQ(participantVoices.size(), 1);
        EXPECT_NE(interviewerVoices, participantVoices);
    }
}

TEST(SampleDocument, CodebookOfDefinedThemesThatMarkTheirBounds)
{
    const DemoStudy &doc = document();
    const Codebook &codebook = doc.codebook;
    EXPECT_GE(codebook.themes.size(), 5);
    EXPECT_LE(codebook.themes.size(), 9);
    const QRegularExpression id(QStringLiteral("^T[0-9A-F]{8}$"));
    // A definition says what does not belong by sending it to another theme,
    // "(see <name>)"; a renamed theme must not leave such a pointer behind.
    const QRegularExpression see(QStringLiteral("\\(see ([^)]+)\\)"));
    QSet<QString> ids, names, excerpts;
    for (const Theme &theme : codebook.themes)
        names.insert(theme.name);
    for (const DemoStudy::Interview &interview : doc.interviews) {
        for (const Excerpt &excerpt : interview.excerpts)
            excerpts.insert(excerpt.id.toString());
    }
    for (const Theme &theme : codebook.themes) {
        SCOPED_TRACE(theme.name.toStdString());
        EXPECT_TRUE(id.match(theme.id).hasMatch()) << theme.id.toStdString();
        EXPECT_FALSE(theme.name.isEmpty());
        EXPECT_FALSE(theme.definition.isEmpty());
        ids.insert(theme.id);
        qsizetype pointers = 0;
        for (auto match = see.globalMatch(theme.definition); match.hasNext(); ++pointers) {
            const QString other = match.next().captured(1);
            EXPECT_TRUE(names.contains(other)) << other.toStdString();
            EXPECT_NE(other, theme.name);
        }
        EXPECT_GE(pointers, 1);
        if (theme.memo) {
            EXPECT_FALSE(theme.memo->isEmpty());
            for (const QUuid &cited : theme.memo->citations.value_or(QList<QUuid>{}))
                EXPECT_TRUE(excerpts.contains(cited.toString())) << cited.toString().toStdString();
        }
    }
    EXPECT_EQ(ids.size(), codebook.themes.size());
    EXPECT_EQ(sample().codebook, codebook);
}

// What is wrong with where the document's excerpts stand, one line per
// fault: each must quote its participant's turn word for word at its offset,
// carry a theme that exists unless not filed, and stand as filing leaves it.
QStringList misplaced(const DemoStudy &doc)
{
    QStringList faults;
    QSet<QUuid> ids;
    QSet<ExcerptState> states;
    for (const DemoStudy::Interview &interview : doc.interviews) {
        const QuoteLocator::Index index(interview.transcript);
        for (const Excerpt &excerpt : interview.excerpts) {
            const QString where = interview.participant + QStringLiteral(" turn ") + QString::number(excerpt.turn) +
                                  QStringLiteral(": ");
            const auto fault = [&](const char *what) { faults.append(where + QString::fromUtf8(what)); };
            if (ids.contains(excerpt.id))
                fault("an id used twice");
            ids.insert(excerpt.id);
            states.insert(excerpt.state);

            const std::optional<Turn> turn = interview.transcript.turn(excerpt.turn);
            if (!turn || turn->speaker != SpeakerRole::participant) {
                fault("not a participant's turn");
                continue;
            }
            const std::optional<LocatedQuote> located = index.locate(excerpt.quote, excerpt.turn);
            if (!located || located->turn != excerpt.turn || located->words != excerpt.quote)
                fault("the quote is not the turn's own words");
            else if (!excerpt.at || *excerpt.at != TextKit::characterToUtf16(turn->text, located->range.start))
                fault("the offset is not where the quote stands");

            if (excerpt.codebookVersion != doc.codebook.version)
                fault("filed under another codebook version");
            if (excerpt.themeID.has_value() != (excerpt.state != ExcerptState::notFiled))
                fault("a theme where there should be none, or none where there should be one");
            if (excerpt.themeID && !doc.codebook.theme(*excerpt.themeID))
                fault("a theme the codebook lacks");
            if (excerpt.state == ExcerptState::kept || excerpt.confirmed)
                fault("already reviewed");
            if (excerpt.code.isEmpty())
                fault("no label");
            if (excerpt.endTurn || excerpt.declined || excerpt.before)
                fault("more than a suggestion carries");
        }
    }
    if (states != QSet<ExcerptState>{ExcerptState::suggested, ExcerptState::worthALook, ExcerptState::notFiled})
        faults.append(QStringLiteral("not every state a filing leaves"));
    return faults;
}

TEST(SampleDocument, EveryExcerptStandsInItsParticipantsTurn)
{
    EXPECT_EQ(misplaced(document()), QStringList());
}

TEST(SampleDocument, AShiftedOffsetOrAMovedExcerptIsCaught)
{
    // The first excerpt of P1 that does not start its turn, so that both an
    // offset one later and its turn two on are wrong.
    const auto first = [](DemoStudy &doc) -> Excerpt & {
        for (Excerpt &excerpt : doc.interviews[0].excerpts) {
            if (excerpt.at.value_or(0) > 0)
                return excerpt;
        }
        ADD_FAILURE() << "no excerpt inside its turn";
        return doc.interviews[0].excerpts[0];
    };
    const QString where = QStringLiteral("P1 turn %1: ");
    const struct {
        const char *name;
        std::function<void(Excerpt &)> change;
        const char *fault;
        int turnAfter;
    } cases[] = {
        {"offset one on", [](Excerpt &e) { e.at = *e.at + 1; }, "the offset is not where the quote stands", 0},
        {"offset lost", [](Excerpt &e) { e.at.reset(); }, "the offset is not where the quote stands", 0},
        {"moved to the next participant turn", [](Excerpt &e) { e.turn += 2; },
         "the quote is not the turn's own words", 2},
        {"moved to the interviewer", [](Excerpt &e) { e.turn += 1; }, "not a participant's turn", 1},
        {"filed under a theme that is gone", [](Excerpt &e) { e.themeID = QStringLiteral("T00000000"); },
         "a theme the codebook lacks", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DemoStudy doc = document();
        Excerpt &excerpt = first(doc);
        const qint64 turn = excerpt.turn;
        c.change(excerpt);
        EXPECT_EQ(misplaced(doc),
                  QStringList{where.arg(turn + c.turnAfter) + QString::fromUtf8(c.fault)});
    }
}

TEST(SampleDocument, ReportCitesTwelvePassagesThatHoldUp)
{
    const StudyFile &study = sample();
    const QHash<QUuid, CitedExcerpt> citable = People::citable(study);
    const QList<SampleStudy::DraftFinding> &draft = SampleStudy::draft();

    ASSERT_EQ(study.report.findings.size(), draft.size());
    QList<qsizetype> counts;
    for (qsizetype f = 0; f < draft.size(); ++f) {
        const Finding &finding = study.report.findings[f];
        ASSERT_EQ(finding.claims.size(), draft[f].claims.size());
        for (qsizetype c = 0; c < finding.claims.size(); ++c) {
            const Claim &claim = finding.claims[c];
            const SampleStudy::DraftClaim &wanted = draft[f].claims[c];
            SCOPED_TRACE(claim.text.toStdString());
            counts.append(claim.citations.size());
            ASSERT_EQ(claim.citations.size(), wanted.citations.size());
            for (qsizetype i = 0; i < claim.citations.size(); ++i) {
                const SampleStudy::Citation &citation = wanted.citations[i];
                SCOPED_TRACE((citation.participant + QStringLiteral(" turn ") + QString::number(citation.turn))
                                 .toStdString());
                ASSERT_TRUE(citable.contains(claim.citations[i]));
                const CitedExcerpt &cited = citable[claim.citations[i]];
                EXPECT_EQ(cited.participant, citation.participant);
                EXPECT_EQ(cited.excerpt.turn, citation.turn);
                EXPECT_TRUE(cited.excerpt.quote.contains(citation.phrase));
                EXPECT_EQ(cited.excerpt.state, ExcerptState::kept);
                EXPECT_TRUE(cited.excerpt.confirmed);

                // The document's first themed excerpt of the turn is the one
                // cited, so the report reads as it was written.
                const auto interview = std::find_if(document().interviews.begin(), document().interviews.end(),
                                                    [&](const DemoStudy::Interview &candidate) {
                                                        return candidate.participant == citation.participant;
                                                    });
                ASSERT_NE(interview, document().interviews.end());
                const std::optional<Excerpt> first = firstThemed(*interview, citation.turn);
                ASSERT_TRUE(first.has_value());
                EXPECT_EQ(first->id, cited.excerpt.id);
            }
        }
    }
    EXPECT_EQ(counts, (QList<qsizetype>{4, 2, 3, 1, 2}));

    QList<ScriptedThemeModel::Outcome> yes;
    for (int i = 0; i < 12; ++i)
        yes.append(choiceReply(QStringLiteral("yes")));
    const auto model = std::make_shared<ScriptedThemeModel>(yes);
    const QList<ClaimResult> results = ClaimChecker(model).check(study.report.findings, citable);
    ASSERT_EQ(results.size(), 5);
    for (const ClaimResult &result : results) {
        SCOPED_TRACE(result.claim.text.toStdString());
        EXPECT_EQ(result.status, ClaimStatus::holdsUp());
    }
    EXPECT_EQ(model->asked.size(), 12);
    EXPECT_TRUE(model->outcomes.isEmpty());
}

TEST(SampleDocument, LeavesSuggestionsInP1AndPassagesWorthALook)
{
    const StudyFile &study = sample();
    int p1Suggested = 0, worthALook = 0;
    for (const InterviewRecord &interview : study.interviews) {
        for (const Excerpt &excerpt : interview.excerpts) {
            if (excerpt.state == ExcerptState::worthALook)
                ++worthALook;
            if (excerpt.state != ExcerptState::suggested)
                continue;
            if (interview.code == u"P1")
                ++p1Suggested;
            else
                ADD_FAILURE() << "a suggestion left in " << interview.code.toStdString();
        }
    }
    EXPECT_GE(p1Suggested, 5);
    EXPECT_GE(worthALook, 4);
}

TEST(SampleDocument, TimingsHoldTheCountsAndNoSeconds)
{
    const DemoStudy &doc = document();
    QMap<QString, double> expected;
    for (const DemoStudy::Interview &interview : doc.interviews) {
        expected.insert(interview.participant + QStringLiteral(" words"), wordsOf(interview.transcript));
        expected.insert(interview.participant + QStringLiteral(" excerpts"), double(interview.excerpts.size()));
    }
    EXPECT_EQ(doc.timings, expected);
}

TEST(SampleDocument, BuiltSampleSavesAndLoadsBackEqual)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Sample.json"));
    sample().save(path);
    EXPECT_EQ(StudyFile::load(path), sample());
}

// A small document for the rules of building: two turns of 47 words after
// an empty one, and excerpts in each state.
// Turns carry a start for retiming to replace.
Turn timedTurn(int id, SpeakerRole speaker, const QString &text)
{
    Turn t = turn(id, speaker, text);
    t.start = 99;
    return t;
}

QString words(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(QStringLiteral("word"));
    return list.join(QLatin1Char(' '));
}

Excerpt excerpt(int turn, const QString &quote, ExcerptState state, std::optional<QString> theme)
{
    Excerpt e;
    e.id = QUuid::createUuid();
    e.turn = turn;
    e.code = QStringLiteral("some label");
    e.quote = quote;
    e.state = state;
    e.themeID = theme;
    e.codebookVersion = 1;
    return e;
}

const QString themeA = QStringLiteral("T00000001");

QList<Turn> turnsUpTo(int last)
{
    QList<Turn> turns;
    for (int id = 1; id <= last; ++id)
        turns.append(timedTurn(id, id % 2 ? SpeakerRole::interviewer : SpeakerRole::participant,
                          QStringLiteral("same money and more")));
    return turns;
}

DemoStudy::Interview interview(const QString &code, QList<Excerpt> excerpts, QList<Turn> turns = turnsUpTo(12))
{
    return DemoStudy::Interview{code, Transcript{QStringLiteral("en"), QStringLiteral("Q?"), turns}, excerpts};
}

DemoStudy smallDocument(QList<DemoStudy::Interview> interviews)
{
    return DemoStudy{QStringLiteral("Small"), QStringLiteral("Q?"),
                     Codebook{1, {Theme{themeA, QStringLiteral("A"), QString(), std::nullopt}}}, interviews, {}};
}

const Excerpt &find(const StudyFile &study, const QString &code, const QUuid &id)
{
    for (const InterviewRecord &record : study.interviews) {
        if (record.code != code)
            continue;
        for (const Excerpt &e : record.excerpts) {
            if (e.id == id)
                return e;
        }
    }
    ADD_FAILURE() << "no excerpt in " << code.toStdString();
    static const Excerpt none;
    return none;
}

TEST(SampleStudy, RetimesTurnsAtReadingPace)
{
    const QList<Turn> turns{timedTurn(1, SpeakerRole::interviewer, QString()),
                            timedTurn(2, SpeakerRole::participant, words(47)),
                            timedTurn(3, SpeakerRole::interviewer, words(47).replace(QStringLiteral(" "),
                                                                                QStringLiteral("   ")))};
    const StudyFile study = SampleStudy::make(smallDocument({interview(QStringLiteral("P2"), {}, turns)}));
    const StudyFile empty = SampleStudy::make(smallDocument(
        {DemoStudy::Interview{QStringLiteral("P3"), Transcript{QStringLiteral("en"), QStringLiteral("Q?"), {}}, {}}}));

    const Transcript &timed = *study.interviews[0].transcript;
    ASSERT_EQ(timed.turns.size(), 3);
    EXPECT_DOUBLE_EQ(*timed.turns[0].start, 0);
    EXPECT_DOUBLE_EQ(*timed.turns[1].start, 1.5);
    EXPECT_DOUBLE_EQ(*timed.turns[2].start, 23);
    EXPECT_DOUBLE_EQ(*study.interviews[0].duration, 44.5);
    for (int i = 0; i < 3; ++i) {
        Turn untimed = timed.turns[i];
        untimed.start = turns[i].start;
        EXPECT_EQ(untimed, turns[i]);
    }
    EXPECT_EQ(empty.interviews[0].duration, 0.0);
}

TEST(SampleStudy, ReviewsOtherInterviewsAndLeavesP1ToTheResearcher)
{
    const Excerpt p1Suggested = excerpt(2, QStringLiteral("same money"), ExcerptState::suggested, themeA);
    const Excerpt p1Cited = excerpt(4, QStringLiteral("same money"), ExcerptState::suggested, themeA);
    const Excerpt p2Suggested = excerpt(2, QStringLiteral("same money"), ExcerptState::suggested, themeA);
    const Excerpt p2Unthemed = excerpt(2, QStringLiteral("more"), ExcerptState::suggested, std::nullopt);
    const Excerpt p2Worth = excerpt(4, QStringLiteral("more"), ExcerptState::worthALook, themeA);
    const Excerpt p2NotFiled = excerpt(6, QStringLiteral("more"), ExcerptState::notFiled, std::nullopt);
    // P1 turn 24 is cited by the report.
    Excerpt cited = p1Cited;
    cited.turn = 24;
    const StudyFile study = SampleStudy::make(smallDocument(
        {interview(QStringLiteral("P1"), {p1Suggested, cited}, turnsUpTo(30)),
         interview(QStringLiteral("P2"), {p2Suggested, p2Unthemed, p2Worth, p2NotFiled})}));

    const struct {
        const char *name;
        const char *code;
        Excerpt given;
        ExcerptState state;
        bool confirmed;
    } cases[] = {
        {"P1 suggestion stays for the inbox", "P1", p1Suggested, ExcerptState::suggested, false},
        {"P1 suggestion the report cites", "P1", cited, ExcerptState::kept, true},
        {"P2 suggestion with a theme", "P2", p2Suggested, ExcerptState::kept, true},
        {"P2 suggestion without a theme", "P2", p2Unthemed, ExcerptState::suggested, false},
        {"P2 worth a look", "P2", p2Worth, ExcerptState::worthALook, false},
        {"P2 not filed", "P2", p2NotFiled, ExcerptState::notFiled, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Excerpt &built = find(study, QString::fromUtf8(c.code), c.given.id);
        EXPECT_EQ(built.state, c.state);
        EXPECT_EQ(built.confirmed, c.confirmed);
        Excerpt rest = built;
        rest.state = c.given.state;
        rest.confirmed = c.given.confirmed;
        EXPECT_EQ(rest, c.given);
    }
    // Order is kept.
    QList<QUuid> order;
    for (const Excerpt &e : study.interviews[1].excerpts)
        order.append(e.id);
    EXPECT_EQ(order, (QList<QUuid>{p2Suggested.id, p2Unthemed.id, p2Worth.id, p2NotFiled.id}));
}

TEST(SampleStudy, CitationsTakeTheFirstFittingThemedExcerptOrAreLeftOut)
{
    const Excerpt unthemed = excerpt(6, QStringLiteral("same money"), ExcerptState::notFiled, std::nullopt);
    const Excerpt withoutPhrase = excerpt(6, QStringLiteral("and more"), ExcerptState::suggested, themeA);
    const Excerpt wrongCase = excerpt(6, QStringLiteral("Same money"), ExcerptState::suggested, themeA);
    const Excerpt withPhrase = excerpt(6, QStringLiteral("same money and"), ExcerptState::suggested, themeA);
    const Excerpt later = excerpt(6, QStringLiteral("same money"), ExcerptState::suggested, themeA);
    // P3 has turn 10 but nothing themed in turn 8.
    const Excerpt p3Turn8 = excerpt(8, QStringLiteral("more"), ExcerptState::notFiled, std::nullopt);
    const Excerpt p3Turn10 = excerpt(10, QStringLiteral("more"), ExcerptState::worthALook, themeA);
    const Excerpt p1Turn66 = excerpt(66, QStringLiteral("more"), ExcerptState::suggested, themeA);
    const StudyFile study = SampleStudy::make(
        smallDocument({interview(QStringLiteral("P1"), {p1Turn66}, turnsUpTo(70)),
                       interview(QStringLiteral("P3"), {p3Turn8, p3Turn10}),
                       interview(QStringLiteral("P4"), {unthemed, withoutPhrase, wrongCase, withPhrase, later}),
                       interview(QStringLiteral("P4"), {excerpt(6, QStringLiteral("same money"),
                                                                ExcerptState::suggested, themeA)})}));

    const QList<Finding> &findings = study.report.findings;
    ASSERT_EQ(findings.size(), 3);
    // Themed excerpts stand only in P1 turn 66, P3 turn 10 and P4 turn 6;
    // the second P4 interview is never searched.
    EXPECT_EQ(findings[0].claims[0].citations, (QList<QUuid>{p3Turn10.id}));
    EXPECT_EQ(findings[0].claims[1].text, QStringLiteral("Two went back to tracking by hand."));
    EXPECT_EQ(findings[0].claims[1].citations, (QList<QUuid>{p1Turn66.id}));
    EXPECT_EQ(findings[2].claims[0].citations, (QList<QUuid>{withPhrase.id}));
    EXPECT_EQ(find(study, QStringLiteral("P3"), p3Turn10.id).state, ExcerptState::kept);
    EXPECT_TRUE(find(study, QStringLiteral("P3"), p3Turn10.id).confirmed);

    // Every claim of the table stays, cited or not, with its text.
    QStringList claims;
    for (const Finding &finding : findings) {
        for (const Claim &claim : finding.claims)
            claims.append(claim.text);
    }
    EXPECT_EQ(claims.size(), 5);
}

TEST(SampleStudy, RecordsAndStudyAsTheSampleHasThem)
{
    const StudyFile study = SampleStudy::make(smallDocument(
        {interview(QStringLiteral("P1"), {}), interview(QStringLiteral("P4"), {}), interview(QStringLiteral("P9"), {})}));
    const StudyFile again = SampleStudy::make(smallDocument({interview(QStringLiteral("P1"), {})}));

    EXPECT_EQ(study.language, QStringLiteral("en"));
    EXPECT_EQ(study.name, QStringLiteral("Small"));
    EXPECT_EQ(study.question, QStringLiteral("Q?"));
    EXPECT_TRUE(study.anonymise);
    EXPECT_TRUE(study.anonymiseKey.isEmpty());
    EXPECT_TRUE(study.isSample);
    EXPECT_EQ(study.format, 1);
    EXPECT_FALSE(study.setupFinished || study.journal || study.history || study.historySince || study.glossary ||
                 study.numbers);
    EXPECT_EQ(study.report.title, QStringLiteral("People don't stop budgeting. They stop believing the numbers."));
    EXPECT_EQ(study.report.summary,
              QStringLiteral("Four interviews about household money. Every claim links to what people said."));
    EXPECT_TRUE(study.report.edited.has_value());
    EXPECT_NE(study.id, again.id);
    EXPECT_NE(study.interviews[0].id, again.interviews[0].id);
    EXPECT_NE(study.report.findings[0].id, again.report.findings[0].id);
    EXPECT_NE(study.report.findings[0].claims[0].id, again.report.findings[0].claims[0].id);

    const QStringList roles{QStringLiteral("Illustrator"), QStringLiteral("Delivery rider"), QString()};
    for (int i = 0; i < 3; ++i) {
        const InterviewRecord &record = study.interviews[i];
        SCOPED_TRACE(record.code.toStdString());
        EXPECT_EQ(record.role, roles[i]);
        EXPECT_EQ(record.sourceName, record.code + QStringLiteral(".m4a"));
        EXPECT_EQ(record.status, InterviewStatus::ready());
        EXPECT_EQ(record.speakers, 2);
        EXPECT_FALSE(record.sourceBookmark || record.heldSuggestions || record.memo || record.people ||
                     record.listening);
        EXPECT_EQ(record.transcript->language, QStringLiteral("en"));
    }
}

} // namespace
} // namespace velmora
