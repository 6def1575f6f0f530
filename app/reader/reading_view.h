#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace velmora {

class MediaBackend;
class Playback;
class StudyModel;
class TranscriptView;

// The reader of the open interview: its transcript, when it has one, with
// the interview's recording loaded for playback. It follows the open
// interview, loads each one it shows, passes the stretches heard to the
// study's listening record, and stops playback when it goes away.
class ReadingView : public QWidget {
    Q_OBJECT

public:
    ReadingView(StudyModel &model, const QUuid &interview, QWidget *parent = nullptr);
    // On a media backend of the caller's.
    ReadingView(StudyModel &model, const QUuid &interview, std::unique_ptr<MediaBackend> backend,
                QWidget *parent = nullptr);
    ~ReadingView() override;

    Playback &playback() const { return *m_playback; }
    // The transcript shown; none while the interview has no transcript.
    TranscriptView *transcript() const { return m_transcript; }
    QUuid interview() const { return m_interview; }

private:
    // The open interview or the study changed.
    void follow();
    void load();

    QPointer<StudyModel> m_model;
    QUuid m_interview;
    Playback *m_playback;
    TranscriptView *m_transcript = nullptr;
    QWidget *m_placeholder = nullptr;
};

} // namespace velmora
