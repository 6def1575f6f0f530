// The study window's sheets on the 40-hour study (40 one-hour interviews,
// 2,000 excerpts) with 30 themes, offscreen: each sheet from being asked for
// to its first paint (target under 50 ms), and one keystroke in the find
// sheet (search, summary and list laid out and painted; under 40 ms) for a
// common word, a rare one and one said nowhere.
#include "app/study/study_model.h"
#include "app/window/find_in_study_sheet.h"
#include "app/window/study_sheet_view.h"
#include "app/window/study_sheets.h"
#include "app/window/study_window_view.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"
#include "bench/offscreen_benchmarks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// The rare word: said in one turn of every fourth interview.
const QString rare = QStringLiteral("lullaby");

StudyFile study()
{
    StudyFile s = bench::fortyHourStudy();
    for (int t = 0; t < 30; ++t)
        s.codebook.themes.append(Theme{QStringLiteral("T%1").arg(t), QStringLiteral("Theme %1").arg(t),
                                       QStringLiteral("What theme %1 is about."), std::nullopt});
    for (qsizetype i = 0; i < s.interviews.size(); ++i) {
        InterviewRecord &interview = s.interviews[i];
        interview.sourceBookmark = QByteArray("/recordings/x.m4a");
        for (qsizetype e = 0; e < interview.excerpts.size(); ++e)
            interview.excerpts[e].themeID = QStringLiteral("T%1").arg((i + e) % 30);
        if (i % 4 == 0)
            interview.transcript->turns[100].text += QLatin1Char(' ') + rare;
    }
    return s;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
}

struct OpenWindow {
    QTemporaryDir dir;
    StudyFile decoded = study();
    StudyModel model{decoded, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>()};
    StudyWindowView view{model};
    OpenWindow()
    {
        StudySheets::install();
        view.resize(1280, 800);
        view.show();
        settle();
        QCoreApplication::processEvents();
    }
};

void sheetToFirstPaint(benchmark::State &state, const StudySheet &sheet)
{
    OpenWindow open;
    for (auto _ : state) {
        open.model.setSheet(sheet);
        settle();
        StudySheetView *shown = open.view.sheetView();
        if (!shown) {
            state.SkipWithError("no sheet");
            return;
        }
        const QPixmap painted = shown->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        open.model.setSheet(std::nullopt);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_Sheet(benchmark::State &state)
{
    const StudyFile &s = bench::fortyHourStudy();
    const QUuid first = s.interviews.first().id;
    using Kind = StudySheet::Kind;
    const StudySheet sheets[] = {StudySheet::newTheme(),          StudySheet::renameTheme(QStringLiteral("T0")),
                                 StudySheet::mergeThemes(QStringLiteral("T0")), StudySheet::nameSpeakers(first),
                                 StudySheet::interviewRole(first), StudySheet::removeInterview(first),
                                 StudySheet::plain(Kind::moveToBin), StudySheet::plain(Kind::exportStudy),
                                 StudySheet::plain(Kind::findInStudy)};
    const StudySheet &sheet = sheets[state.range(0)];
    state.SetLabel(sheet.id().left(8).toStdString());
    sheetToFirstPaint(state, sheet);
}

void findKeystroke(benchmark::State &state, const QString &word)
{
    OpenWindow open;
    open.model.setSheet(StudySheet::plain(StudySheet::Kind::findInStudy));
    settle();
    auto *sheet = qobject_cast<FindInStudySheet *>(open.view.sheetView()->content());
    QLineEdit *field = sheet->field();
    const QString prefix = word.left(word.size() - 1);
    const QString last = word.right(1);
    for (auto _ : state) {
        state.PauseTiming();
        field->setText(prefix);
        settle();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, last);
        QCoreApplication::sendEvent(field, &press);
        settle();
        const QPixmap painted = open.view.sheetView()->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["places"] = double(sheet->matches().size());
}

void BM_FindCommonWord(benchmark::State &state)
{
    findKeystroke(state, QStringLiteral("the"));
}

void BM_FindRareWord(benchmark::State &state)
{
    findKeystroke(state, rare);
}

void BM_FindWordSaidNowhere(benchmark::State &state)
{
    findKeystroke(state, QStringLiteral("xylophone"));
}

} // namespace

BENCHMARK(BM_Sheet)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCommonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWordSaidNowhere)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv);
}
