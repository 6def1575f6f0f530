#pragma once

// The transcript reader offscreen on a two-hour interview (20,000 timed
// words, 300 passages, nine themes), for the reader's benchmarks.
#include "app/reader/media_backend.h"
#include "app/reader/playback.h"
#include "app/reader/transcript_coordinator.h"
#include "app/reader/transcript_text_view.h"
#include "app/reader/transcript_view.h"
#include "app/study/study_model.h"
#include "bench/stopped_clock.h"
#include "bench/two_hour_interview.h"
#include "core/study/bookmark.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace velmora::bench {

inline void press(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Paints the page on screen now, as a repaint would once exposed.
inline void paint(TranscriptTextView &text)
{
    const QPixmap painted = text.viewport()->grab();
    benchmark::DoNotOptimize(painted.cacheKey());
}

// The interview open in its reader, shown and laid out.
struct OpenReader {
    QTemporaryDir dir;
    QUndoStack stack;
    StudyModel model{twoHours(dir.filePath(QStringLiteral("recording.m4a"))), dir.filePath(QStringLiteral("study.json")),
                     std::make_shared<StoppedClock>()};
    Playback playback{std::make_unique<SilentBackend>()};
    std::unique_ptr<TranscriptView> view;
    QUuid interview = model.file().interviews.first().id;

    OpenReader()
    {
        QFile(dir.filePath(QStringLiteral("recording.m4a"))).open(QIODevice::WriteOnly);
        model.setUndoManager(&stack);
        playback.load(model.file().interviews.first());
        view = std::make_unique<TranscriptView>(model, interview, playback);
        view->resize(1100, 800);
        view->show();
        settle();
        paint(*view->text());
    }
    TranscriptTextView &text() const { return *view->text(); }
};

} // namespace velmora::bench
