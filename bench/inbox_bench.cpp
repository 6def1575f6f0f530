// The inbox on the 40-hour study (40 one-hour interviews, 2,000 suggestions
// under 50 themes), offscreen: a key press to the next card's first paint,
// the named change and its undo step included (the save, which comes later
// and off the main thread, is held back), for Return, a digit, Backspace
// and Ctrl+Z, and a switch of tabs.
#include "app/inbox_codebook/inbox_view.h"
#include "app/inbox_codebook/worth_a_look_focus.h"
#include "app/study/study_model.h"
#include "bench/forty_hour_study.h"
#include "bench/stopped_clock.h"
#include "core/language_models/provider_error.h"
#include "core/language_models/theme_model.h"
#include "bench/offscreen_benchmarks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// The second look of a doubted filing, answered at once with a failure, so
// that no request leaves the benchmark.
class Unavailable : public ThemeModel {
public:
    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return {}; }
    ModelReply answer(const ModelRequest &) const override { throw ProviderError::unavailable(); }
};

StudyFile study()
{
    StudyFile s = bench::fiftyThemeStudy();
    int n = 0;
    for (InterviewRecord &interview : s.interviews) {
        for (Excerpt &e : interview.excerpts) {
            // One in twenty is a doubted filing, for the other tab.
            if (n % 20 == 7)
                e.state = ExcerptState::worthALook;
            ++n;
        }
    }
    return s;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// The study's inbox in a window of its own, shown and laid out.
struct OpenInbox {
    QTemporaryDir dir;
    StudyFile decoded = study();
    QUndoStack stack;
    StudyModel model{decoded, dir.filePath(QStringLiteral("study.json")), std::make_shared<bench::StoppedClock>()};
    InboxView view{model};
    OpenInbox()
    {
        WorthALookFocus::setComparisonModel([] { return std::make_shared<Unavailable>(); });
        model.setUndoManager(&stack);
        view.resize(1280, 800);
        view.show();
        settle();
        QCoreApplication::processEvents();
    }
    void press(int key, const QString &text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&view, &down);
    }
    // The press's change on screen: laid out and painted once.
    void paint()
    {
        settle();
        view.repaint();
    }
};

// A decision, undone outside the timing so every round decides the same
// passage.
void decide(benchmark::State &state, int key, const QString &text)
{
    OpenInbox open;
    for (auto _ : state) {
        open.press(key, text);
        open.paint();
        state.PauseTiming();
        open.stack.undo();
        open.paint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["steps"] = double(open.stack.count());
}

void BM_Return(benchmark::State &state) { decide(state, Qt::Key_Return, QStringLiteral("\r")); }
void BM_Digit(benchmark::State &state) { decide(state, Qt::Key_3, QStringLiteral("3")); }
void BM_Backspace(benchmark::State &state) { decide(state, Qt::Key_Backspace, QStringLiteral("\b")); }

// Ctrl+Z runs the window's Undo, which brings the decided passage back.
void BM_Undo(benchmark::State &state)
{
    OpenInbox open;
    for (auto _ : state) {
        state.PauseTiming();
        open.press(Qt::Key_Return, QStringLiteral("\r"));
        open.paint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        open.stack.undo();
        open.paint();
    }
}

void BM_TabSwitch(benchmark::State &state)
{
    OpenInbox open;
    bool worth = false;
    for (auto _ : state) {
        worth = !worth;
        open.model.setInboxTab(worth ? InboxTab::worthALook : InboxTab::suggestions);
        open.paint();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Return)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Digit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backspace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv);
}
