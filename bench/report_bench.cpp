// The report page and the journal on the 40-hour study (40 one-hour
// interviews), offscreen, with a report of 30 findings and 200 citations:
// the page's first paint (target under 100 ms), a check's results applied
// and painted (under 16 ms), one keystroke in a claim through the study to
// the repaint (under 16 ms), and the journal of 2,000 entries shown (under
// 100 ms).
#include "app/report/claim_row.h"
#include "app/report/journal_sheet.h"
#include "app/report/report_view.h"
#include "app/study/study_model.h"
#include "app/window/growing_text_field.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"
#include "bench/offscreen_benchmarks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

StudyFile study(int journalEntries = 0)
{
    StudyFile s = bench::fortyHourStudy();
    for (int t = 0; t < 30; ++t)
        s.codebook.themes.append(Theme{QStringLiteral("T%1").arg(t), QStringLiteral("Theme %1").arg(t),
                                       QStringLiteral("What theme %1 is about."), std::nullopt});
    QList<QUuid> passages;
    for (qsizetype i = 0; i < s.interviews.size(); ++i) {
        InterviewRecord &interview = s.interviews[i];
        for (qsizetype e = 0; e < interview.excerpts.size(); ++e) {
            interview.excerpts[e].themeID = QStringLiteral("T%1").arg((i + e) % 30);
            passages << interview.excerpts[e].id;
        }
    }
    // 30 findings of two claims; 200 citations spread over the 60 claims.
    qsizetype cited = 0;
    for (int f = 0; f < 30; ++f) {
        Finding finding{QUuid::createUuid(), QStringLiteral("Finding %1 on what people said").arg(f + 1), {}};
        for (int c = 0; c < 2; ++c) {
            Claim claim{QUuid::createUuid(), QStringLiteral("Most people said the night was the hard part of it."),
                        {}};
            const int n = (f * 2 + c) % 3 == 0 ? 4 : 3;
            for (int k = 0; k < n && cited < 200; ++k)
                claim.citations << passages[(cited++ * 7) % passages.size()];
            finding.claims << claim;
        }
        s.report.findings << finding;
    }
    QList<Memo> journal;
    for (int j = 0; j < journalEntries; ++j)
        journal << Memo{QUuid::createUuid(), Date{800000000.0 + j}, std::nullopt,
                        QStringLiteral("Entry %1: what I noticed today, and why it matters.").arg(j), std::nullopt};
    if (journalEntries > 0)
        s.journal = journal;
    return s;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
}

struct Open {
    explicit Open(int journalEntries = 0) : decoded(study(journalEntries)) {}
    QTemporaryDir dir;
    StudyFile decoded;
    StudyModel model{decoded, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>()};
};

void BM_ReportFirstPaint(benchmark::State &state)
{
    Open open;
    open.model.setCurrentFinding(open.decoded.report.findings.first().id);
    for (auto _ : state) {
        ReportView page(open.model);
        page.resize(1280, 800);
        page.show();
        settle();
        const QPixmap painted = page.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        page.hide();
        state.ResumeTiming();
    }
}

void BM_CheckResultsApplied(benchmark::State &state)
{
    Open open;
    ReportView page(open.model);
    page.resize(1280, 800);
    page.show();
    settle();
    QHash<QUuid, ClaimStatus> held;
    QHash<QUuid, ClaimStatus> needsALook;
    for (const Finding &finding : open.decoded.report.findings) {
        for (const Claim &claim : finding.claims) {
            held.insert(claim.id, ClaimStatus::holdsUp());
            needsALook.insert(claim.id, ClaimStatus::quoteNotFound(QStringLiteral("hard part")));
        }
    }
    bool flip = false;
    for (auto _ : state) {
        open.model.setClaimResults((flip = !flip) ? needsALook : held);
        settle();
        const QPixmap painted = page.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

void BM_KeystrokeInAClaim(benchmark::State &state)
{
    Open open;
    ReportView page(open.model);
    page.resize(1280, 800);
    page.show();
    settle();
    const Finding &first = open.decoded.report.findings.first();
    page.editClaim(first.claims.first().id);
    ClaimRow *row = page.row(first.claims.first().id);
    GrowingTextField *field = row->field();
    field->setFocus();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(field, &press);
        settle();
        const QPixmap painted = page.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

void BM_JournalShown(benchmark::State &state)
{
    Open open(2000);
    for (auto _ : state) {
        JournalSheet sheet(open.model, [] {});
        sheet.resize(552, 700);
        sheet.show();
        settle();
        const QPixmap painted = sheet.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        sheet.hide();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ReportFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckResultsApplied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInAClaim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalShown)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv);
}
