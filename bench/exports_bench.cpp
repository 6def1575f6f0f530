// Every export of a 40-hour study with 2,000 excerpts. Target: each under a
// second, the REFI-QDA project archive under two.
#include "bench/synthetic_transcript.h"
#include "core/exports/methods_record.h"
#include "core/exports/qdpx_export.h"
#include "core/exports/report_export.h"
#include "core/exports/study_tables.h"
#include "core/study/people.h"
#include "core/study/study_file.h"
#include "platform/documents/text_document_renderer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace velmora::bench {
namespace {

constexpr int interviews = 40;
constexpr int excerptsPerInterview = 50;
// About 150 words a minute for an hour each.
constexpr int wordsPerInterview = 9000;

const StudyFile &study()
{
    static const StudyFile value = [] {
        StudyFile s(QUuid::createUuid(), QStringLiteral("Forty hours"), QStringLiteral("How do nurses rest?"), QStringLiteral("en"),
                    Date{700000000}, {}, {}, {}, true, {{QStringLiteral("Zoë"), QStringLiteral("P1")}}, false, true);
        for (int t = 0; t < 12; ++t)
            s.codebook.themes.append(Theme{QStringLiteral("T%1").arg(t), QStringLiteral("Theme %1 & more").arg(t),
                                           QStringLiteral("What theme %1 is about.").arg(t),
                                           Memo{QUuid::createUuid(), Date{700000000}, std::nullopt, QStringLiteral("A memo."), std::nullopt}});
        s.codebook.version = 12;
        QRandomGenerator random(5);
        QList<StudyEvent> history;
        for (int i = 0; i < interviews; ++i) {
            InterviewRecord interview;
            interview.id = QUuid::createUuid();
            interview.code = QStringLiteral("P%1").arg(i + 1);
            interview.role = QStringLiteral("Nurse");
            interview.sourceBookmark = QByteArray("/recordings/x.m4a");
            interview.speakers = 2;
            interview.transcript = syntheticTranscript(wordsPerInterview, quint32(i + 1));
            const QList<Turn> &turns = interview.transcript->turns;
            for (int e = 0; e < excerptsPerInterview; ++e) {
                const Turn &turn = turns[(2 * e + 1) % turns.size()];
                const int at = int(random.bounded(qint64(std::max<qsizetype>(1, turn.text.size() / 2))));
                Excerpt excerpt;
                excerpt.id = QUuid::createUuid();
                excerpt.turn = turn.id;
                excerpt.code = QStringLiteral("code %1").arg(random.bounded(40));
                excerpt.quote = turn.text.mid(at, 80);
                excerpt.at = at;
                excerpt.state = e % 10 == 0 ? ExcerptState::suggested : e % 7 == 0 ? ExcerptState::notFiled : ExcerptState::kept;
                if (excerpt.state != ExcerptState::notFiled)
                    excerpt.themeID = QStringLiteral("T%1").arg(random.bounded(12));
                interview.excerpts.append(excerpt);
                StudyEvent sent{QUuid::createUuid(), Date{700000000.0 + e * 3600}, QStringLiteral("anthropic"), QStringLiteral("sent")};
                sent.model = QStringLiteral("claude");
                sent.excerpts = QList<QUuid>{excerpt.id};
                history.append(sent);
            }
            interview.memo = Memo{QUuid::createUuid(), Date{700000000}, std::nullopt, QStringLiteral("Interview memo."), std::nullopt};
            s.interviews.append(interview);
        }
        s.history = history;
        // A report that cites every passage, the heaviest it can be.
        const QList<InterviewExcerpt> all = s.allExcerpts();
        for (int f = 0; f < 20; ++f) {
            Finding finding{QUuid::createUuid(), QStringLiteral("Finding %1").arg(f), {}};
            for (int c = 0; c < 10; ++c) {
                Claim claim{QUuid::createUuid(), QStringLiteral("A claim about what nurses said, as Zoë put it."), {}};
                for (int k = 0; k < 10; ++k)
                    claim.citations.append(all[(f * 100 + c * 10 + k) % all.size()].excerpt.id);
                finding.claims.append(claim);
            }
            s.report.findings.append(finding);
        }
        return s;
    }();
    return value;
}

const ReportDocument &report()
{
    static const ReportDocument value{study().name, QStringLiteral("What forty hours of interviews say."), study().report.findings,
                                      People::citable(study()), {}};
    return value;
}

QDPXExport::Input projectInput()
{
    QDPXExport::Input input;
    input.name = study().name;
    input.codebook = study().codebook;
    for (const InterviewRecord &interview : study().interviews)
        input.interviews.append({interview.code, *interview.transcript, interview.excerpts, People::persons(interview), interview.memo});
    input.notes.append({QStringLiteral("Methods record"),
                        MethodsRecord::markdown(MethodsRecord::make(study(), QStringLiteral("1.0"), Date::now())), Date::now()});
    input.anonymiseWith = study().anonymiseKey;
    input.now = Date::now();
    return input;
}

void BM_ReportWebPage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportExport::webPage(report(), study().anonymiseKey));
}

void BM_ReportWord(benchmark::State &state)
{
    const TextDocumentRenderer renderer;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportExport::word(report(), study().anonymiseKey, renderer));
}

void BM_ReportPdf(benchmark::State &state)
{
    const TextDocumentRenderer renderer;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportExport::pdf(report(), study().anonymiseKey, renderer));
}

void BM_MethodsRecordMarkdownAndPage(benchmark::State &state)
{
    for (auto _ : state) {
        const MethodsRecord::Document record = MethodsRecord::make(study(), QStringLiteral("1.0"), Date::now());
        benchmark::DoNotOptimize(MethodsRecord::markdown(record));
        benchmark::DoNotOptimize(MethodsRecord::webPage(record));
    }
}

void BM_MethodsRecordPdf(benchmark::State &state)
{
    const TextDocumentRenderer renderer;
    const MethodsRecord::Document record = MethodsRecord::make(study(), QStringLiteral("1.0"), Date::now());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportExport::pdf(MethodsRecord::webPage(record), record.title, renderer));
}

void BM_ExcerptsCsv(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyTables::csv(StudyTables::excerptRows(study(), study().anonymiseKey), StudyTables::excerptColumns()));
}

void BM_ExcerptsSpreadsheet(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyTables::xlsx(QStringLiteral("Excerpts"), StudyTables::excerptRows(study(), study().anonymiseKey),
                                                   {26, 11, 16, 8, 70, 22, 13}, StudyTables::excerptColumns()));
}

void BM_CodebookSpreadsheet(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyTables::xlsx(QStringLiteral("Codebook"), StudyTables::codebookRows(study(), study().anonymiseKey),
                                                   {28, 60, 10, 10}, StudyTables::codebookColumns()));
}

void BM_CodebookWord(benchmark::State &state)
{
    const TextDocumentRenderer renderer;
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyTables::codebookWord(study(), study().anonymiseKey, renderer));
}

void BM_CodebookQdc(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StudyTables::codebookQDC(study().codebook, study().name, study().anonymiseKey));
}

void BM_ProjectArchive(benchmark::State &state)
{
    const QDPXExport::Input input = projectInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(QDPXExport::archive(input));
}

} // namespace
} // namespace velmora::bench

using namespace velmora::bench;
BENCHMARK(BM_ReportWebPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodsRecordMarkdownAndPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodsRecordPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcerptsCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcerptsSpreadsheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodebookSpreadsheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodebookWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodebookQdc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectArchive)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The Word and PDF makers read pages with Qt Gui; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const velmora::StudyFile &s = study();
    qsizetype words = 0;
    for (const velmora::InterviewRecord &interview : s.interviews)
        for (const velmora::Turn &turn : interview.transcript->turns)
            words += turn.text.count(QLatin1Char(' ')) + 1;
    std::printf("synthetic study: %lld interviews, %lld words, %lld excerpts\n", static_cast<long long>(s.interviews.size()),
                static_cast<long long>(words), static_cast<long long>(s.allExcerpts().size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
