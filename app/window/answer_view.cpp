#include "app/window/answer_view.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/study/study_model.h"
#include "app/window/palette_actions.h"
#include "app/window/row_button.h"
#include "app/design/ink_label.h"
#include "app/window/window_tr.h"
#include "core/study/clock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

// The number of a source on its chip.
class NumberChip : public QWidget {
public:
    NumberChip(int number, QWidget *parent) : QWidget(parent), m_number(number)
    {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::chip());
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Color::ink2());
        painter.setFont(Typeface::system(10.5, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

QString AnswerView::notCoveredLine(qsizetype lookedAt, qsizetype interviews)
{
    return WindowTr::tr("Velmora looked through %1 passages in %2 interviews and found nothing on this. "
                        "Nothing was made up to fill the gap.")
        .arg(QString::number(lookedAt), QString::number(interviews));
}

QString AnswerView::quoteCheckLine(int removedQuotes)
{
    const QString head = WindowTr::tr("Every quote found word for word in the transcripts");
    if (removedQuotes == 0)
        return head;
    if (removedQuotes == 1)
        return WindowTr::tr("%1. One quotation that didn't match exactly was put in the participant's exact words, "
                            "or lost its quotation marks.")
            .arg(head);
    return WindowTr::tr("%1. %2 quotations that didn't match exactly were put in the participant's exact words, "
                        "or lost their quotation marks.")
        .arg(head, QString::number(removedQuotes));
}

QString AnswerView::whereFrom(const Passage &passage)
{
    if (!passage.start)
        return passage.participant;
    return WindowTr::tr("%1 · %2").arg(passage.participant, Clock::string(*passage.start));
}

QString AnswerView::sourceLabel(int number, const Passage &passage)
{
    return WindowTr::tr("Source %1, %2: %3").arg(QString::number(number), passage.participant, passage.text);
}

void AnswerView::open(StudyModel &model, const Passage &passage)
{
    const std::optional<InterviewRecord> found = PaletteActions::interviewOf(model.file(), passage.participant);
    if (!found)
        return;
    model.setOpenInterview(found->id);
    std::optional<QUuid> selected;
    for (const Excerpt &excerpt : found->excerpts) {
        if (excerpt.turn == passage.turn) {
            selected = excerpt.id;
            break;
        }
    }
    model.setSelectedExcerpt(selected);
    if (model.place() != Place::sessions)
        model.setPlace(Place::sessions);
    // The query stays, so the palette shows it when opened again.
    model.setShowPalette(false);
}

AnswerView::AnswerView(StudyModel &model, const StudyAnswer &answer, const QString &question, QWidget *parent)
    : QWidget(parent), m_model(&model), m_question(question)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    if (const auto *none = std::get_if<StudyAnswer::NotCovered>(&answer.value)) {
        column->addWidget(new InkLabel(WindowTr::tr("Your interviews don't say."), Typeface::caslon(19, 500),
                                        &Color::ink, this));
        auto *line = new InkLabel(notCoveredLine(none->lookedAt, model.file().interviews.size()),
                                   Typeface::system(13), &Color::ink2, this);
        line->setWordWrap(true);
        column->addWidget(line);
        return;
    }

    const auto &answered = std::get<StudyAnswer::Answered>(answer.value);
    column->addWidget(new InkLabel(WindowTr::tr("Answer from your interviews"),
                                    Typeface::system(11.5, QFont::DemiBold), &Color::muted, this));
    auto *text = new InkLabel(answered.text, Typeface::caslon(17), &Color::ink, this);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(text);

    auto *sources = new QWidget(this);
    auto *sourceColumn = new QVBoxLayout(sources);
    sourceColumn->setContentsMargins(0, 0, 0, 0);
    sourceColumn->setSpacing(2);
    for (qsizetype i = 0; i < answered.sources.size(); ++i) {
        const Passage passage = answered.sources[i];
        auto *row = new RowButton(0, sources);
        row->setAccessibleName(sourceLabel(int(i + 1), passage));
        auto *parts = new QHBoxLayout(row);
        parts->setContentsMargins(0, 6, 0, 6);
        parts->setSpacing(10);
        parts->setAlignment(Qt::AlignTop);
        parts->addWidget(new NumberChip(int(i + 1), row), 0, Qt::AlignTop);
        auto *quote = new InkLabel(QStringLiteral("“%1”").arg(passage.text), Typeface::caslon(14), &Color::ink, row);
        quote->setWordWrap(true);
        quote->setAttribute(Qt::WA_TransparentForMouseEvents);
        parts->addWidget(quote, 1);
        auto *where = new InkLabel(whereFrom(passage), Typeface::system(11.5), &Color::muted, row);
        where->setAttribute(Qt::WA_TransparentForMouseEvents);
        parts->addWidget(where, 0, Qt::AlignTop);
        connect(row, &QAbstractButton::clicked, this, [this, passage] {
            if (m_model)
                open(*m_model, passage);
        });
        sourceColumn->addWidget(row);
        m_sources.append(row);
    }
    column->addWidget(sources);
    auto *check = new InkLabel(quoteCheckLine(answered.removedQuotes), Typeface::system(12), &Color::muted, this);
    check->setWordWrap(true);
    column->addWidget(check);
}

} // namespace velmora
