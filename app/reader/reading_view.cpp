#include "app/reader/reading_view.h"

#include "app/reader/media_backend.h"
#include "app/reader/playback.h"
#include "app/reader/qt_media_backend.h"
#include "app/reader/transcript_view.h"
#include "app/study/study_model.h"
#include "app/window/paper_view.h"

#include <QVBoxLayout>

namespace velmora {

ReadingView::ReadingView(StudyModel &model, const QUuid &interview, QWidget *parent)
    : ReadingView(model, interview, std::make_unique<QtMediaBackend>(), parent)
{
}

ReadingView::ReadingView(StudyModel &model, const QUuid &interview, std::unique_ptr<MediaBackend> backend,
                         QWidget *parent)
    : QWidget(parent), m_model(&model), m_interview(interview), m_playback(new Playback(std::move(backend), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&model, &StudyModel::openInterviewChanged, this, &ReadingView::follow);
    connect(&model, &StudyModel::fileChanged, this, &ReadingView::follow);
    load();
    follow();
}

ReadingView::~ReadingView()
{
    // The transcript goes first: its coordinator holds the playback.
    delete m_transcript;
    m_transcript = nullptr;
    m_playback->stop();
}

void ReadingView::load()
{
    if (!m_model)
        return;
    const std::optional<InterviewRecord> interview = m_model->interview(m_interview);
    if (!interview)
        return;
    // The stretch still open belongs to the interview loaded before.
    m_playback->load(*interview);
    QPointer<StudyModel> model = m_model;
    const QUuid id = m_interview;
    m_playback->onHeard = [model, id](double from, double to, bool reachedEnd) {
        if (model)
            model->heard(id, from, to, reachedEnd);
    };
}

void ReadingView::follow()
{
    if (!m_model)
        return;
    if (const std::optional<QUuid> open = m_model->openInterview(); open && *open != m_interview && m_model->interview(open)) {
        m_interview = *open;
        load();
    }
    const std::optional<InterviewRecord> interview = m_model->interview(m_interview);
    const bool transcribed = interview && interview->transcript;
    if (transcribed && !m_transcript) {
        delete m_placeholder;
        m_placeholder = nullptr;
        m_transcript = new TranscriptView(*m_model, m_interview, *m_playback, this);
        layout()->addWidget(m_transcript);
    } else if (transcribed) {
        m_transcript->setInterview(m_interview);
    } else if (!m_placeholder) {
        delete m_transcript;
        m_transcript = nullptr;
        m_placeholder = new PaperView(this);
        layout()->addWidget(m_placeholder);
    }
}

} // namespace velmora
