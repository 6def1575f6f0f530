#include "app/inbox_codebook/all_reviewed.h"

#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/primary_button_style.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/study/study_model.h"

#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

AllReviewed::AllReviewed(StudyModel &model, QWidget *parent) : QWidget(parent), m_model(&model)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    auto *heading = new InkLabel(InboxCodebookTr::tr("Nothing left to review"), Typeface::caslon(21, 500),
                                 &Color::ink, this);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    m_summary = new InkLabel({}, Typeface::system(13), &Color::ink2, this);
    column->addWidget(m_summary, 0, Qt::AlignHCenter);
    m_waiting = new InkLabel({}, Typeface::system(13), &Color::ink2, this);
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setWordWrap(true);
    column->addWidget(m_waiting, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    m_button = new QPushButton(this);
    m_button->setAutoDefault(false);
    m_button->setFocusPolicy(Qt::NoFocus);
    PrimaryButtonStyle::apply(m_button);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, [this] {
        QPointer<StudyModel> model = m_model;
        if (!model)
            return;
        if (m_first.isNull()) {
            model->setPlace(Place::codebook);
            return;
        }
        // The interview first, so the reader never shows the one before.
        const QUuid interview = m_first;
        model->setOpenInterview(interview);
        model->setPlace(Place::sessions);
    });
    connect(&model, &StudyModel::fileChanged, this, &AllReviewed::refresh);
    refresh();
}

AllReviewed::Summary AllReviewed::summary(const StudyFile &study)
{
    Summary summary;
    for (const InterviewRecord &interview : study.interviews) {
        for (const Excerpt &excerpt : interview.excerpts) {
            if (!excerpt.themeID)
                ++summary.notFiled;
            else if (excerpt.state == ExcerptState::kept)
                ++summary.kept;
        }
        if (interview.heldSuggestions && !interview.heldSuggestions->isEmpty())
            summary.waiting.append(interview);
    }
    return summary;
}

QString AllReviewed::summaryText(const Summary &summary)
{
    return InboxCodebookTr::tr("%1 passages kept, %2 not filed.")
        .arg(QString::number(summary.kept), QString::number(summary.notFiled));
}

QString AllReviewed::waitingText(const Summary &summary)
{
    if (summary.waiting.isEmpty())
        return {};
    QStringList codes;
    for (const InterviewRecord &interview : summary.waiting)
        codes.append(interview.code);
    const QString joined = QLocale().createSeparatedList(codes);
    return codes.size() == 1
               ? InboxCodebookTr::tr("Suggestions for %1 are kept back until you've read it.").arg(joined)
               : InboxCodebookTr::tr("Suggestions for %1 are kept back until you've read them.").arg(joined);
}

void AllReviewed::refresh()
{
    if (!m_model)
        return;
    const Summary now = summary(m_model->file());
    m_summary->setText(summaryText(now));
    m_waiting->setText(waitingText(now));
    m_waiting->setVisible(!now.waiting.isEmpty());
    if (now.waiting.isEmpty()) {
        m_first = QUuid();
        m_button->setText(InboxCodebookTr::tr("Open the Codebook"));
    } else {
        m_first = now.waiting.first().id;
        // A code is data: its "&" must show, not make a mnemonic.
        m_button->setText(InboxCodebookTr::tr("Read %1").arg(QString(now.waiting.first().code).replace(u'&', QStringLiteral("&&"))));
    }
}

QString AllReviewed::summaryLine() const { return m_summary->text(); }
QString AllReviewed::waitingLine() const { return m_waiting->isVisibleTo(this) ? m_waiting->text() : QString(); }

} // namespace velmora
