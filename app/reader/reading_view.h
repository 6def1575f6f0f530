#pragma once

#include "core/transcripts/wording_suggestion.h"

#include <QFuture>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace velmora {

class AudioBar;
class MediaBackend;
class NotTranscribedView;
class Playback;
class StudyModel;
class TranscriptView;
class VideoPicture;
struct InterviewRecord;
struct StudyFile;

// The page that reads one interview: its header, at most one notice, the
// first wording suggestion not skipped, the progress of suggestions being
// made, the suggestions kept back, the transcript or where the interview
// stands without one, the video picture and the audio bar with its lanes.
// It follows the open interview, owns its playback, passes the stretches
// heard to the study's listening record, and stops playback when the window
// removes it (not when the window is minimised).
class ReadingView : public QWidget {
    Q_OBJECT

public:
    ReadingView(StudyModel &model, const QUuid &interview, QWidget *parent = nullptr);
    // On a media backend of the caller's.
    ReadingView(StudyModel &model, const QUuid &interview, std::unique_ptr<MediaBackend> backend,
                QWidget *parent = nullptr);
    ~ReadingView() override;

    // A notice over the transcript: its text and whether it needs the
    // researcher (a problem, with Close) or only informs.
    struct Notice {
        QString text;
        bool needsYou = false;
        bool operator==(const Notice &) const = default;
    };

    // "34 min · 2 speakers · Listened through · 3 Mar".
    static QString detail(const InterviewRecord &interview);
    // A recording outside the sample study, and a transcript none of whose
    // turns has word times.
    static bool needsRetime(const StudyFile &file, const InterviewRecord &interview);
    // The re-time problem first, else the hard-to-hear notice, else none.
    static std::optional<Notice> notice(const std::optional<QString> &retimeProblem, const InterviewRecord &interview);
    static std::optional<WordingSuggestion> firstUnskipped(const QList<WordingSuggestion> &suggestions,
                                                           const QSet<QString> &skipped);

    // Starts a re-time of the interview; it runs on if the page goes.
    void retime(const QUuid &interview);
    // Stands in for the study's re-time, for tests.
    using Retimer = std::function<QFuture<std::optional<QString>>(StudyModel &, const QUuid &)>;
    void setRetimer(Retimer retimer) { m_retimer = std::move(retimer); }

    Playback &playback() const { return *m_playback; }
    // The transcript shown; none while the interview has no transcript.
    TranscriptView *transcript() const { return m_transcript; }
    NotTranscribedView *notTranscribed() const { return m_notTranscribed; }
    AudioBar *audioBar() const { return m_audio; }
    VideoPicture *video() const { return m_video; }
    QWidget *videoBox() const { return m_videoBox; }
    QUuid interview() const { return m_interview; }
    bool retiming() const { return m_retiming; }
    std::optional<QString> retimeProblem() const { return m_retimeProblem; }
    // The widget in each slot above the transcript, or none.
    QWidget *header() const { return m_header; }
    QWidget *noticeBar() const { return m_notice; }
    QWidget *wordingBar() const { return m_wording; }
    QWidget *progressStrip() const { return m_progress; }
    QWidget *heldBar() const { return m_held; }
    QAbstractButton *retimeButton() const { return m_retimeButton; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // The open interview or the study changed.
    void follow();
    void load();
    void refresh();
    void refreshVideo();
    void replace(QWidget *&slot, QWidget *made, int index);

    QPointer<StudyModel> m_model;
    QUuid m_interview;
    Playback *m_playback;
    QVBoxLayout *m_column;
    QWidget *m_header = nullptr;
    QWidget *m_notice = nullptr;
    QWidget *m_wording = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_held = nullptr;
    QAbstractButton *m_retimeButton = nullptr;
    TranscriptView *m_transcript = nullptr;
    NotTranscribedView *m_notTranscribed = nullptr;
    QWidget *m_videoBox;
    VideoPicture *m_video;
    AudioBar *m_audio;
    QSet<QString> m_skipped;
    bool m_retiming = false;
    std::optional<QString> m_retimeProblem;
    Retimer m_retimer;
    // What each slot shows, so that a change of the study rebuilds only the
    // bars whose words changed.
    QString m_headerShown, m_noticeShown, m_wordingShown, m_progressShown, m_heldShown;
    bool m_stopped = false;
};

} // namespace velmora
