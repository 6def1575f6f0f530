/*
 * Puts one text view and its coordinator into a widget and routes changes to them. The constructor
 * gives the text a scale and a width, attaches it to the coordinator, connects the signals and
 * then runs updateStep() once; after that, each study or text size signal runs the same step
 * again. Playback signals bypass the step and go straight to the coordinator's tick. The step also
 * gives the study callbacks that reach back into this view.
 */
#include "app/reader/transcript_view.h"

#include "app/design/text_size.h"
#include "app/reader/playback.h"
#include "app/reader/reader_tr.h"
#include "app/reader/transcript_accessible.h"
#include "app/reader/transcript_coordinator.h"
#include "app/reader/transcript_text_view.h"
#include "app/study/study_model.h"

#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {
// A provisional width, so that the text can be fitted in the constructor, before a layout has
// given the widget its size.
constexpr double firstWidth = 900;
} // namespace

TranscriptView::TranscriptView(StudyModel &model, const QUuid &interview, Playback &playback, QWidget *parent)
    : QWidget(parent), m_model(&model), m_interview(interview), m_text(new TranscriptTextView(this)),
      m_coordinator(new TranscriptCoordinator(model, playback, this))
{
    TranscriptAccessible::install();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    m_text->setScale(TextSize::shared().scale());
    m_text->fit(firstWidth);
    if (const auto shown = model.interview(interview))
        m_text->setAccessibleName(ReaderTr::tr("Transcript of %1").arg(shown->title()));
    m_coordinator->attach(m_text);

    connect(&model, &StudyModel::fileChanged, this, &TranscriptView::updateStep);
    connect(&model, &StudyModel::selectedExcerptChanged, this, &TranscriptView::updateStep);
    connect(&model, &StudyModel::pendingSelectionChanged, this, &TranscriptView::updateStep);
    connect(&model, &StudyModel::pendingFindChanged, this, &TranscriptView::updateStep);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &TranscriptView::updateStep);
    connect(&playback, &Playback::timeChanged, m_coordinator, &TranscriptCoordinator::tick);
    connect(&playback, &Playback::isPlayingChanged, m_coordinator, &TranscriptCoordinator::tick);
    updateStep();
    // Focus waits for the next pass of the event loop, so that the caller can first place the view
    // in its window. The guarded pointer covers a text view deleted in between.
    QPointer<TranscriptTextView> text(m_text);
    QTimer::singleShot(0, this, [text] {
        if (text && text->window())
            text->setFocus(Qt::OtherFocusReason);
    });
}

// The study's hooks hold the coordinator weakly and the text view by a
// guarded pointer: they fall silent once the view is gone.
TranscriptView::~TranscriptView() = default;

void TranscriptView::setInterview(const QUuid &interview)
{
    if (interview == m_interview)
        return;
    m_interview = interview;
    if (m_model) {
        if (const auto shown = m_model->interview(interview))
            m_text->setAccessibleName(ReaderTr::tr("Transcript of %1").arg(shown->title()));
    }
    updateStep();
}

void TranscriptView::updateStep()
{
    // The study may be destroyed first; the guarded pointer is then null and the step does
    // nothing.
    if (!m_model)
        return;
    StudyModel &model = *m_model;
    m_coordinator->setModel(model);
    model.transcriptText = m_coordinator->text();
    QPointer<TranscriptCoordinator> coordinator(m_coordinator);
    if (m_coordinator->editTurn) {
        model.editTurnAtCaret = [coordinator] {
            if (coordinator && coordinator->text())
                coordinator->editTurn(coordinator->text()->selectedRange().start);
        };
    }
    model.nextWorthAListen = [coordinator] {
        if (coordinator)
            coordinator->nextWorthAListen();
    };
    m_coordinator->setScale(TextSize::shared().scale());
    // An interview the study does not have is not handed on, so the text stays as last built.
    if (const std::optional<InterviewRecord> interview = model.interview(m_interview))
        m_coordinator->update(*interview);
}

} // namespace velmora
