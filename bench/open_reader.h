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
#include "bench/synthetic_transcript.h"
#include "core/study/bookmark.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace velmora::bench {

// A player that is always ready and plays nothing.
class SilentBackend : public MediaBackend {
public:
    void load(const QUrl &) override {}
    void unload() override {}
    void play() override {}
    void pause() override {}
    void setRate(double) override {}
    void seek(double) override {}
    double position() const override { return 0; }
    double duration() const override { return 7200; }
};

inline StudyFile twoHours(const QString &recording)
{
    Transcript transcript = syntheticTranscript(20000, 7);
    // Every word timed, a few heard badly.
    QRandomGenerator random(3);
    double clock = 0;
    for (Turn &turn : transcript.turns) {
        QList<TimedWord> words;
        turn.start = clock;
        for (const QString &word : turn.text.split(u' ')) {
            words.append({clock, clock + 0.3, word, random.bounded(30) == 0 ? 0.5 : 0.9});
            clock += 0.36;
        }
        turn.words = words;
    }
    InterviewRecord interview;
    interview.id = QUuid::createUuid();
    interview.code = QStringLiteral("P1");
    interview.duration = clock;
    interview.status = InterviewStatus::ready();
    interview.sourceBookmark = Bookmark::make(recording);
    Codebook codebook{1, {}};
    for (int t = 0; t < 9; ++t)
        codebook.themes.append(Theme{QStringLiteral("T%1").arg(t), QStringLiteral("Theme %1").arg(t), QString(), std::nullopt});
    // 300 passages spread over the participant turns.
    QList<const Turn *> answers;
    for (const Turn &turn : std::as_const(transcript.turns))
        if (turn.speaker == SpeakerRole::participant && turn.text.size() > 40)
            answers.append(&turn);
    for (int n = 0; n < 300; ++n) {
        const Turn &turn = *answers[qsizetype(n) * answers.size() / 300];
        Excerpt e;
        e.id = QUuid::createUuid();
        e.turn = turn.id;
        e.at = 0;
        e.quote = turn.text.left(30);
        e.state = ExcerptState(n % 4);
        if (n % 3)
            e.themeID = codebook.themes[n % 9].id;
        interview.excerpts.append(e);
    }
    interview.transcript = transcript;
    StudyFile study(QUuid::createUuid(), QStringLiteral("Two hours"), QString(), QStringLiteral("en"), Date{700000000},
                    codebook, {interview}, ReportDraft{}, false, {}, false, true);
    return study;
}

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
