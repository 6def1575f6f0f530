#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace velmora {

class Playback;
class StudyModel;
class TextSize;
class TranscriptCoordinator;
class TranscriptTextView;

// The transcript of one interview on the reader page: the text view and
// its coordinator, kept in step with the study, the playback and the text
// size. Every change of theirs runs the update step, which points the
// study's transcript hooks at this view and hands the interview on; a
// playback tick only moves the current turn and word.
class TranscriptView : public QWidget {
    Q_OBJECT

public:
    TranscriptView(StudyModel &model, const QUuid &interview, Playback &playback, QWidget *parent = nullptr);
    ~TranscriptView() override;

    // The interview shown; another one rebuilds the text.
    void setInterview(const QUuid &interview);
    // Runs the update step now.
    void updateStep();

    TranscriptTextView *text() const { return m_text; }
    TranscriptCoordinator *coordinator() const { return m_coordinator; }

private:
    QPointer<StudyModel> m_model;
    QUuid m_interview;
    TranscriptTextView *m_text;
    TranscriptCoordinator *m_coordinator;
};

} // namespace velmora
