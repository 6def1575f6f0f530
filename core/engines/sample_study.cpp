#include "core/engines/sample_study.h"

#include "core/engines/demo_study.h"
#include "core/study/study_file.h"

namespace velmora {

const QMap<QString, QString> &SampleStudy::roles()
{
    static const QMap<QString, QString> table{
        {QStringLiteral("P1"), QStringLiteral("Illustrator")},
        {QStringLiteral("P2"), QStringLiteral("Nurse")},
        {QStringLiteral("P3"), QStringLiteral("Retired teacher")},
        {QStringLiteral("P4"), QStringLiteral("Delivery rider")},
    };
    return table;
}

const QList<SampleStudy::DraftFinding> &SampleStudy::draft()
{
    const auto cite = [](const char *participant, int turn, const char *phrase = "") {
        return Citation{QString::fromUtf8(participant), turn, QString::fromUtf8(phrase)};
    };
    static const QList<DraftFinding> table{
        {QStringLiteral("One wrong number, and the app loses them"),
         {{QStringLiteral("All four people described the app getting something wrong, and none of them corrected it "
                          "and carried on."),
           {cite("P1", 18), cite("P2", 10), cite("P3", 10), cite("P4", 12)}},
          {QStringLiteral("Two went back to tracking by hand."), {cite("P1", 66), cite("P3", 8)}}}},
        {QStringLiteral("When money is tight, people stop looking"),
         {{QStringLiteral("Three of four described not looking at their banking or budgeting app in a bad month."),
           {cite("P1", 24), cite("P2", 12), cite("P4", 10)}},
          {QStringLiteral("What would help is something small and doable first, not the total."), {cite("P1", 62)}}}},
        {QStringLiteral("Pay doesn't arrive monthly"),
         {{QStringLiteral("Two of four said budgets assume the same pay on the same day every month."),
           {cite("P1", 104), cite("P4", 6, "same money")}}}},
    };
    return table;
}

const QString &SampleStudy::reportTitle()
{
    static const QString title = QStringLiteral("People don't stop budgeting. They stop believing the numbers.");
    return title;
}

const QString &SampleStudy::reportSummary()
{
    static const QString summary =
        QStringLiteral("Four interviews about household money. Every claim links to what people said.");
    return summary;
}

StudyFile SampleStudy::make()
{
    return make(DemoStudy::load());
}

// Starts as if read aloud at an easy pace with a pause between turns, so
// that the sample can be listened along to and its timeline looks spoken.
static InterviewRecord recordOf(const DemoStudy::Interview &interview)
{
    Transcript transcript = interview.transcript;
    double clock = 0;
    for (Turn &turn : transcript.turns) {
        turn.start = clock;
        clock += DemoStudy::wordCount(turn.text) / 2.35 + 1.5;
    }

    QList<Excerpt> excerpts = interview.excerpts;
    // P1's suggestions are left for the researcher to review in the inbox;
    // the other interviews arrive as already reviewed.
    if (interview.participant != u"P1") {
        for (Excerpt &excerpt : excerpts) {
            if (excerpt.state == ExcerptState::suggested && excerpt.themeID) {
                excerpt.state = ExcerptState::kept;
                excerpt.confirmed = true;
            }
        }
    }

    InterviewRecord record;
    record.id = QUuid::createUuid();
    record.code = interview.participant;
    record.role = SampleStudy::roles().value(interview.participant);
    record.sourceName = interview.participant + QStringLiteral(".m4a");
    record.duration = clock;
    record.speakers = 2;
    record.status = InterviewStatus::ready();
    record.transcript = transcript;
    record.excerpts = excerpts;
    return record;
}

static std::optional<QUuid> cite(QList<InterviewRecord> &records, const SampleStudy::Citation &citation)
{
    for (InterviewRecord &record : records) {
        if (record.code != citation.participant)
            continue;
        for (Excerpt &excerpt : record.excerpts) {
            if (excerpt.turn != citation.turn || !excerpt.themeID)
                continue;
            if (!citation.phrase.isEmpty() && !excerpt.quote.contains(citation.phrase, Qt::CaseSensitive))
                continue;
            excerpt.state = ExcerptState::kept;
            excerpt.confirmed = true;
            return excerpt.id;
        }
        // Only the first interview with the code is searched.
        return std::nullopt;
    }
    return std::nullopt;
}

StudyFile SampleStudy::make(const DemoStudy &document)
{
    QList<InterviewRecord> records;
    records.reserve(document.interviews.size());
    for (const DemoStudy::Interview &interview : document.interviews)
        records.append(recordOf(interview));

    ReportDraft report;
    report.title = reportTitle();
    report.summary = reportSummary();
    for (const DraftFinding &draftFinding : draft()) {
        Finding finding{QUuid::createUuid(), draftFinding.heading, {}};
        for (const DraftClaim &draftClaim : draftFinding.claims) {
            Claim claim{QUuid::createUuid(), draftClaim.text, {}};
            for (const Citation &citation : draftClaim.citations) {
                if (const std::optional<QUuid> id = cite(records, citation))
                    claim.citations.append(*id);
            }
            finding.claims.append(claim);
        }
        report.findings.append(finding);
    }
    report.edited = Date::now();

    return StudyFile(QUuid::createUuid(), document.name, document.question, QStringLiteral("en"), Date::now(),
                     document.codebook, records, report, true, {}, true, std::nullopt);
}

} // namespace velmora
