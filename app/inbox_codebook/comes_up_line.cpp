/*
 * Draws a small timeline of where one theme comes up in each interview. The geometry turns the
 * records into equal strips with dots, the painter draws them with the interview codes below, and
 * the widget joins the two at its current width. Geometry and painter hold no widget or model, so
 * they can run on any paint device.
 */
#include "app/inbox_codebook/comes_up_line.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/timeline_position.h"
#include "app/study/study_model.h"

#include <QPainter>

namespace velmora {

namespace {

// Shared by the size hint and the painting, so the height reserved is that of the text drawn.
QFont codeFont()
{
    return Typeface::system(10.5);
}

} // namespace

ComesUpLineGeometry::ComesUpLineGeometry(const QList<InterviewRecord> &interviews, const QString &themeID,
                                         qreal width)
{
    const qsizetype count = interviews.size();
    if (count == 0)
        return;
    // Clamped because the gaps alone can exceed the width: four interviews in 20 pixels would give
    // (20 - 24) / 4 = -1.
    const qreal columnWidth =
        std::max<qreal>(0, (width - spacing * static_cast<qreal>(count - 1)) / static_cast<qreal>(count));
    for (qsizetype index = 0; index < count; ++index) {
        const InterviewRecord &interview = interviews[index];
        Column column;
        column.strip = QRectF(static_cast<qreal>(index) * (columnWidth + spacing), 0, columnWidth, stripHeight);
        column.code = interview.code;
        for (const Excerpt &excerpt : interview.excerpts) {
            if (excerpt.themeID != themeID)
                continue;
            // The position is relative to the strip, so its left edge is added. A passage without
            // a position gets no dot.
            if (const std::optional<double> x = TimelinePosition::centre(interview, excerpt, columnWidth))
                column.dots.append(Dot{QPointF(column.strip.left() + *x, column.strip.center().y()),
                                       excerpt.state == ExcerptState::kept});
        }
        // Added even without dots, so an interview keeps the same column for every theme drawn at
        // the same width.
        m_columns.append(column);
    }
}

void ComesUpLinePainter::paint(QPainter &painter, const ComesUpLineGeometry &geometry, bool onAccent,
                               qreal codeBaseline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor baseline = onAccent ? Color::onAccent() : Color::hairline();
    if (onAccent)
        baseline.setAlphaF(0.35f);
    QColor code = onAccent ? Color::onAccent() : Color::muted();
    if (onAccent)
        code.setAlphaF(0.8f);
    painter.setFont(codeFont());
    const QFontMetricsF metrics(painter.font());
    for (const ComesUpLineGeometry::Column &column : geometry.columns()) {
        const QRectF &strip = column.strip;
        painter.fillRect(QRectF(strip.left(), strip.center().y() - 0.5, strip.width(), 1), baseline);
        // Reset for each column, because the code text of the previous one leaves a pen that would
        // outline the dots.
        painter.setPen(Qt::NoPen);
        for (const ComesUpLineGeometry::Dot &dot : column.dots) {
            painter.setBrush(onAccent ? Color::onAccent() : dot.kept ? Color::accentInk() : Color::suggestedInk());
            const qreal radius = ComesUpLineGeometry::dotSize / 2;
            painter.drawEllipse(dot.centre, radius, radius);
        }
        painter.setPen(code);
        // The y given is the text baseline, not its top; long codes are cut to the strip so they
        // don't run into the next.
        painter.drawText(QPointF(strip.left(), codeBaseline),
                         metrics.elidedText(column.code, Qt::ElideRight, strip.width()));
    }
    painter.restore();
}

ComesUpLine::ComesUpLine(StudyModel &model, const QString &themeID, bool onAccent, QWidget *parent)
    : QWidget(parent), m_model(&model), m_themeID(themeID), m_onAccent(onAccent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicks pass through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ComesUpLine::sizeHint() const
{
    const QFontMetrics metrics(codeFont());
    const qreal height = ComesUpLineGeometry::stripHeight + ComesUpLineGeometry::codeGap + metrics.height();
    return {100, static_cast<int>(std::ceil(height))};
}

QSize ComesUpLine::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void ComesUpLine::paintEvent(QPaintEvent *)
{
    // The model may be destroyed before the widget; then nothing is painted.
    if (!m_model)
        return;
    QPainter painter(this);
    const ComesUpLineGeometry geometry(m_model->file().interviews, m_themeID, width());
    const QFontMetricsF metrics(codeFont());
    ComesUpLinePainter::paint(painter, geometry, m_onAccent,
                              ComesUpLineGeometry::stripHeight + ComesUpLineGeometry::codeGap + metrics.ascent());
}

} // namespace velmora
