/*
 * Builds a centred column of a status sentence, a line of advice and two buttons, and keeps the
 * sentence in step with the study. `refresh` reads the interview's record from the model; it runs
 * at construction, on `setInterview` and on each `fileChanged`. The buttons change nothing here
 * themselves: one hands the model to a file chooser, the other sets a sheet on it.
 */
#include "app/reader/not_transcribed_view.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/quiet_button_style.h"
#include "app/design/typeface.h"
#include "app/import/new_study_view.h"
#include "app/reader/reader_tr.h"
#include "app/study/study_model.h"
#include "app/window/status_words.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

NotTranscribedView::NotTranscribedView(StudyModel &model, const QUuid &interview, QWidget *parent)
    : QWidget(parent), m_model(&model), m_interview(interview)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(this);
    // This stretch and its equal at the end keep the column at mid-height.
    outer->addStretch(1);
    auto *middle = new QWidget(this);
    middle->setMaximumWidth(widest);
    auto *stack = new QVBoxLayout(middle);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_sentence = new InkLabel(QString(), Typeface::caslon(19, 500), &Color::ink, middle);
    // Markup characters in the sentence are shown as typed.
    m_sentence->setTextFormat(Qt::PlainText);
    m_sentence->setWordWrap(true);
    m_sentence->setAlignment(Qt::AlignHCenter);
    auto *advice = new InkLabel(ReaderTr::tr("Add a transcript you already have, or remove this interview from the study."),
                                Typeface::system(13), &Color::ink2, middle);
    advice->setWordWrap(true);
    advice->setAlignment(Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(10);
    auto *add = new QPushButton(ReaderTr::tr("Add a Transcript"), middle);
    PrimaryButtonStyle::apply(add);
    auto *remove = new QPushButton(ReaderTr::tr("Remove from Study"), middle);
    QuietButtonStyle::apply(remove);
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    stack->addWidget(m_sentence);
    stack->addWidget(advice);
    stack->addLayout(buttons);
    outer->addWidget(middle, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    m_add = add;
    m_remove = remove;

    connect(add, &QAbstractButton::clicked, this, [this] {
        // The `QPointer` turns null when the model is destroyed, and this view may outlive it.
        if (!m_model)
            return;
        // An empty function, the default, falls through to the real chooser.
        if (chooseFiles)
            chooseFiles(*m_model);
        else
            NewStudyView::chooseFiles(*m_model);
    });
    connect(remove, &QAbstractButton::clicked, this, [this] {
        // Reads `m_interview` at the click, so it follows a later `setInterview`.
        if (m_model)
            m_model->setSheet(StudySheet::removeInterview(m_interview));
    });
    connect(&model, &StudyModel::fileChanged, this, &NotTranscribedView::refresh);
    // The label was made empty; this gives it its first sentence.
    refresh();
}

void NotTranscribedView::setInterview(const QUuid &interview)
{
    m_interview = interview;
    refresh();
}

void NotTranscribedView::refresh()
{
    if (!m_model)
        return;
    // An id the model has no record for leaves the former sentence standing.
    if (const std::optional<InterviewRecord> interview = m_model->interview(m_interview))
        m_sentence->setText(StatusWords::sentence(*interview));
}

QString NotTranscribedView::sentence() const
{
    return m_sentence->text();
}

} // namespace velmora
