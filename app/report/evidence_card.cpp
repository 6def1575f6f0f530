/*
 * Draws one passage as a rounded card that can be dragged out or added to the current finding from
 * a menu. The labels start blank and are filled by refresh(), either from a passage the caller has
 * already looked up or by asking the study model. A drag hands over the passage's id, not its
 * quote.
 */
#include "app/report/evidence_card.h"

#include "core/study/clock.h"
#include "app/design/color.h"
#include "app/design/ink_label.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/best_quote.h"
#include "app/report/report_rules.h"
#include "app/report/report_tr.h"
#include "app/study/study_model.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

EvidenceCard::EvidenceCard(StudyModel &model, const QUuid &passage, QWidget *parent)
    : QWidget(parent), m_model(&model), m_passage(passage)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(14, 14, 14, 14);
    rows->setSpacing(8);
    m_quote = new InkLabel(QString(), Typeface::caslon(14 * TextSize::shared().scale()), Color::ink, this);
    m_quote->setTextFormat(Qt::PlainText);
    m_quote->setWordWrap(true);
    rows->addWidget(m_quote);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_title = new InkLabel(QString(), Typeface::system(11, QFont::DemiBold), Color::ink2, this);
    m_title->setTextFormat(Qt::PlainText);
    QFont digits = Typeface::system(11);
    m_time = new InkLabel(QString(), digits, Color::muted, this);
    m_mark = new InkLabel(QString(), Typeface::system(11), Color::muted, this);
    footer->addWidget(m_title);
    footer->addWidget(m_time);
    footer->addStretch();
    footer->addWidget(m_mark);
    rows->addLayout(footer);
}

// Looks the passage up and scans the claims of the findings for a citation of it, then passes both
// to the other overload. A caller with many cards can gather the citations once and call that
// overload directly.
void EvidenceCard::refresh()
{
    if (!m_model)
        return;
    const std::optional<InterviewExcerpt> found = m_model->locate(m_passage);
    bool cited = false;
    for (const Finding &finding : m_model->file().report.findings) {
        for (const Claim &claim : finding.claims)
            cited = cited || claim.citations.contains(m_passage);
    }
    refresh(found ? &*found : nullptr, cited);
}

void EvidenceCard::refresh(const InterviewExcerpt *found, bool cited)
{
    const QString quote = found ? found->excerpt.quote : QString();
    // m_split tells a card never filled from one filled with an empty quote. Without it, a first
    // refresh with no passage would match the empty m_splitQuote and leave out the quotation
    // marks.
    if (!m_split || quote != m_splitQuote) {
        m_split = true;
        m_splitQuote = quote;
        const QStringList sentences = found ? BestQuote::sentences(quote) : QStringList();
        // Five sentences show the first two, a single one shows alone, and none leaves just the
        // pair of marks.
        m_quote->setText(QStringLiteral("“") + sentences.mid(0, 2).join(QLatin1Char(' ')) + QStringLiteral("”"));
    }
    const QString title = found ? found->interview.title() : QString();
    if (m_title->text() != title)
        m_title->setText(title);
    const std::optional<double> start = found ? ReportRules::passageStart(*found) : std::nullopt;
    const QString time = start ? Clock::string(*start) : QString();
    if (m_time->text() != time)
        m_time->setText(time);
    // The test is on the optional and not on its number, so a passage starting at 0 still shows
    // its time, and only one without a start hides the label.
    m_time->setVisible(start.has_value());
    // The member is typed QLabel, but the constructor made an InkLabel, which this cast relies on
    // to reach setInk().
    auto *mark = static_cast<InkLabel *>(m_mark);
    const QString markText = cited ? ReportTr::tr("Cited") : ReportTr::tr("Drag to cite");
    // Words and ink change together, so one test covers both. The label starts empty, so the first
    // refresh always sets them.
    if (mark->text() != markText) {
        mark->setText(markText);
        mark->setInk(cited ? std::function<QColor()>(Color::accentInk) : std::function<QColor()>(Color::muted));
    }
}

QString EvidenceCard::dragText() const
{
    return m_passage.toString(QUuid::WithoutBraces).toUpper();
}

QString EvidenceCard::quote() const { return m_quote->text(); }
QString EvidenceCard::title() const { return m_title->text(); }
QString EvidenceCard::time() const { return m_time->text(); }
QString EvidenceCard::mark() const { return m_mark->text(); }

void EvidenceCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset keeps the 1 wide outline inside the widget: on a card 200 wide its
    // sides are centred on 0.5 and 199.5.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, Color::card());
    painter.setPen(QPen(Color::hairline(), 1));
    painter.drawPath(shape);
}

void EvidenceCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void EvidenceCard::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes. With a start distance of 10, a move of 6 across and 5
    // down gives 11 and starts the drag, while 4 and 5 gives 9 and does not.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(dragText());
    drag->setMimeData(data);
    // The picture is the card itself and the hot spot is the press point, so the image hangs from
    // the cursor where it was grabbed.
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressed);
    // This returns only when the drag has ended, and events are handled meanwhile, so the card has
    // to outlive the drag.
    drag->exec(Qt::CopyAction);
}

void EvidenceCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The action holds a guarded pointer and a copy of the id, so it does nothing once the model
    // is gone.
    QPointer<StudyModel> model = m_model;
    const QUuid passage = m_passage;
    menu.addAction(ReportTr::tr("Add to Finding"), [model, passage] {
        if (model)
            model->addToCurrentFinding(passage);
    });
    menu.exec(event->globalPos());
}

} // namespace velmora
