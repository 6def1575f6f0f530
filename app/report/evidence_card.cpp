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
    refresh();
}

void EvidenceCard::refresh()
{
    if (!m_model)
        return;
    const std::optional<InterviewExcerpt> found = m_model->locate(m_passage);
    const QStringList sentences = found ? BestQuote::sentences(found->excerpt.quote) : QStringList();
    m_quote->setText(QStringLiteral("“") + sentences.mid(0, 2).join(QLatin1Char(' ')) + QStringLiteral("”"));
    m_title->setText(found ? found->interview.title() : QString());
    const std::optional<double> start = ReportRules::passageStart(*m_model, m_passage);
    m_time->setText(start ? Clock::string(*start) : QString());
    m_time->setVisible(start.has_value());
    bool cited = false;
    for (const Finding &finding : m_model->file().report.findings) {
        for (const Claim &claim : finding.claims)
            cited = cited || claim.citations.contains(m_passage);
    }
    auto *mark = static_cast<InkLabel *>(m_mark);
    mark->setText(cited ? ReportTr::tr("Cited") : ReportTr::tr("Drag to cite"));
    mark->setInk(cited ? std::function<QColor()>(Color::accentInk) : std::function<QColor()>(Color::muted));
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
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(dragText());
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressed);
    drag->exec(Qt::CopyAction);
}

void EvidenceCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QPointer<StudyModel> model = m_model;
    const QUuid passage = m_passage;
    menu.addAction(ReportTr::tr("Add to Finding"), [model, passage] {
        if (model)
            model->addToCurrentFinding(passage);
    });
    menu.exec(event->globalPos());
}

} // namespace velmora
