// Making and settling passages in the two-hour reader, offscreen: a drag
// step with the coding bar shown, a click that brings the margin card, a
// keystroke in the turn editor, and a kept correction to the next paint.
#include "app/design/typeface.h"
#include "bench/open_reader.h"
#include "bench/offscreen_benchmarks.h"

#include <QMouseEvent>
#include <QScrollBar>

using namespace velmora;
using namespace velmora::bench;

namespace {

void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A viewport point in the middle of a range's first line, the page
// scrolled to it first.
QPoint pointIn(TranscriptTextView &text, TextRange range)
{
    text.scrollRangeToVisible(range);
    const QRectF r = text.rects(range).first();
    return (r.center() - QPointF(0, text.verticalScrollBar()->value())).toPoint();
}

// The text range of a passage of the open interview, by its index.
TextRange passageRange(OpenReader &open, qsizetype index)
{
    const QUuid id = open.model.file().interviews.first().excerpts[index].id;
    for (const PassageMark &mark : open.text().marks())
        if (mark.excerptID == id)
            return mark.range;
    return {};
}

// A long participant turn of the middle of the interview.
qint64 middleTurn(const OpenReader &open)
{
    const Transcript &transcript = *open.model.file().interviews.first().transcript;
    for (qsizetype i = transcript.turns.size() / 2; i < transcript.turns.size(); ++i) {
        const Turn &turn = transcript.turns[i];
        if (turn.speaker == SpeakerRole::participant && turn.text.size() > 120)
            return turn.id;
    }
    return transcript.turns.first().id;
}

void BM_DragStepWithTheBar(benchmark::State &state)
{
    OpenReader open;
    const TextRange turn = open.view->coordinator()->turnRanges().value(middleTurn(open));
    const QPoint from = pointIn(open.text(), {turn.start, turn.start + 1});
    const QPoint near = pointIn(open.text(), {turn.start + 40, turn.start + 41});
    const QPoint far = pointIn(open.text(), {turn.start + 80, turn.start + 81});
    mouse(open.text().viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(open.text().viewport(), QEvent::MouseMove, near, Qt::LeftButton);
    QCoreApplication::processEvents();
    bool out = true;
    for (auto _ : state) {
        mouse(open.text().viewport(), QEvent::MouseMove, out ? far : near, Qt::LeftButton);
        paint(open.text());
        out = !out;
    }
    if (!open.text().codingBar())
        state.SkipWithError("no coding bar");
    mouse(open.text().viewport(), QEvent::MouseButtonRelease, near, Qt::NoButton);
}

void BM_ClickBringsTheCard(benchmark::State &state)
{
    OpenReader open;
    // Two passages waiting (not kept), a card for each in turn.
    const TextRange first = passageRange(open, 148);
    const TextRange second = passageRange(open, 152);
    bool which = false;
    for (auto _ : state) {
        state.PauseTiming();
        const QPoint at = pointIn(open.text(), which ? second : first);
        paint(open.text());
        state.ResumeTiming();
        mouse(open.text().viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(open.text().viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        QCoreApplication::processEvents();
        paint(open.text());
        which = !which;
    }
    if (!open.text().marginCard())
        state.SkipWithError("no card");
}

void BM_KeystrokeInTheEditor(benchmark::State &state)
{
    OpenReader open;
    TranscriptCoordinator &coordinator = *open.view->coordinator();
    coordinator.editTurn(coordinator.turnRanges().value(middleTurn(open)).start);
    QWidget *editor = open.text().turnEditor();
    if (!editor) {
        state.SkipWithError("no editor");
        return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        press(editor, Qt::Key_A, QStringLiteral("a"));
        QCoreApplication::processEvents();
        paint(open.text());
    }
}

void BM_CorrectionToNextPaint(benchmark::State &state)
{
    OpenReader open;
    TranscriptCoordinator &coordinator = *open.view->coordinator();
    const qint64 turn = middleTurn(open);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        coordinator.editTurn(coordinator.turnRanges().value(turn).start);
        QWidget *editor = open.text().turnEditor();
        QCoreApplication::processEvents();
        press(editor, Qt::Key_A, QString(QChar(u'a' + n % 26)));
        ++n;
        state.ResumeTiming();
        press(editor, Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
        paint(open.text());
    }
}

} // namespace

BENCHMARK(BM_DragStepWithTheBar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickBringsTheCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInTheEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectionToNextPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return velmora::bench::runOffscreenBenchmarks(argc, argv, &velmora::Typeface::registerFaces);
}
