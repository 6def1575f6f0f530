/*
 * Draws themes against interviews and answers clicks and hovers on the rows. WhereItComesUp stacks
 * a header and one WhereRow per theme; both take their column positions from WhereColumns, which
 * keeps the titles above their timelines. A row builds a WhereRowGeometry from the model's current
 * interviews whenever it paints or handles the mouse, so the marks drawn and the marks hit are
 * worked out alike. The painter and the controller are handed that geometry and keep no layout of
 * their own.
 */
#include "app/inbox_codebook/where_it_comes_up.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/inbox_codebook/theme_detail.h"
#include "app/inbox_codebook/timeline_position.h"
#include "app/study/study_model.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmora {

// Each interview costs one gap as well as its cell. With a width of 1000 and four interviews, 1000
// - 220 - 48 leaves 732, so a cell is 183 wide. A width too small for the names and gaps gives
// cells of width 0 rather than negative ones, and no interviews skips the division.
WhereColumns::WhereColumns(qsizetype interviews, qreal width)
    : m_count(interviews)
{
    const qreal left = width - nameWidth - gap * static_cast<qreal>(interviews);
    m_cellWidth = interviews > 0 ? std::max<qreal>(0, left / static_cast<qreal>(interviews)) : 0;
}

// The gap comes before each cell, so the last one ends at the full width: with cells 183 wide,
// index 0 starts at 232 and index 3 at 817, ending at 1000.
QRectF WhereColumns::cell(qsizetype index, qreal top, qreal height) const
{
    return {nameWidth + gap + static_cast<qreal>(index) * (m_cellWidth + gap), top, m_cellWidth, height};
}

WhereRowGeometry::WhereRowGeometry(const QList<InterviewRecord> &interviews, const QString &themeID, qreal width)
{
    const WhereColumns columns(interviews.size(), width);
    for (qsizetype index = 0; index < interviews.size(); ++index) {
        const InterviewRecord &interview = interviews[index];
        const QRectF cell = columns.cell(index, 0, height);
        // Half a unit above the middle centres the line of height 1: in a row of 40 it runs from
        // 19.5 to 20.5.
        m_timelines.append(QRectF(cell.left(), cell.center().y() - 0.5, cell.width(), 1));
        for (const Excerpt &excerpt : interview.excerpts) {
            if (excerpt.themeID != themeID)
                continue;
            const std::optional<double> x = TimelinePosition::centre(interview, excerpt, cell.width());
            // A passage that cannot be placed in time gets no mark, though its interview still has
            // its timeline.
            if (!x)
                continue;
            // In a cell starting at 232 and 183 wide, a share of 0.25 puts the centre at 277.75
            // and the mark's left edge at 273.75; vertically it spans 14 to 26.
            const QRectF mark(cell.left() + *x - markWidth / 2, cell.center().y() - markHeight / 2, markWidth,
                              markHeight);
            m_marks.append(Mark{mark, InterviewExcerpt{interview, excerpt}});
        }
    }
}

std::optional<WhereRowGeometry::Mark> WhereRowGeometry::markAt(const QPointF &point) const
{
    // Searched from the end because later marks are painted over earlier ones: where two overlap,
    // the one seen is the one found.
    for (auto mark = m_marks.crbegin(); mark != m_marks.crend(); ++mark) {
        if (mark->rect.contains(point))
            return *mark;
    }
    return std::nullopt;
}

static QFont nameFont()
{
    return Typeface::system(13, QFont::DemiBold);
}

static QFont countFont()
{
    return Typeface::system(11.5);
}

void WhereRowPainter::paint(QPainter &painter, const WhereRowGeometry &geometry, const QString &name,
                            const QString &countLine)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF label = geometry.label();
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF countMetrics(countFont());
    // The name, a gap of 2 and the count line are centred as one block, so top is where the name's
    // line begins.
    const qreal top = label.center().y() - (nameMetrics.height() + 2 + countMetrics.height()) / 2;
    painter.setFont(nameFont());
    painter.setPen(Color::ink());
    // Drawing at a point places the text's baseline there, hence the ascent added to the top of
    // the line.
    painter.drawText(QPointF(0, top + nameMetrics.ascent()), nameMetrics.elidedText(name, Qt::ElideRight, label.width()));
    painter.setFont(countFont());
    painter.setPen(Color::muted());
    painter.drawText(QPointF(0, top + nameMetrics.height() + 2 + countMetrics.ascent()),
                     countMetrics.elidedText(countLine, Qt::ElideRight, label.width()));
    for (const QRectF &line : geometry.timelines())
        painter.fillRect(line, Color::hairline());
    painter.setPen(Qt::NoPen);
    for (const WhereRowGeometry::Mark &mark : geometry.marks()) {
        QPainterPath shape;
        shape.addRoundedRect(mark.rect, WhereRowGeometry::markRadius, WhereRowGeometry::markRadius);
        painter.fillPath(shape,
                         mark.passage.excerpt.state == ExcerptState::kept ? Color::accentInk() : Color::suggestedInk());
    }
    painter.restore();
}

WhereRowController::WhereRowController(StudyModel &model, std::function<void(const QString &)> open)
    : m_model(&model), m_open(std::move(open))
{
}

bool WhereRowController::click(const WhereRowGeometry &geometry, const QString &themeID, const QPointF &point) const
{
    if (const std::optional<WhereRowGeometry::Mark> mark = geometry.markAt(point)) {
        // A hit counts as handled even if the model is gone, so the click is not passed on.
        if (m_model)
            ThemeDetail::open(*m_model, mark->passage);
        return true;
    }
    // The label ends at 220 and the leftmost a mark can begin is 228, four before the first cell,
    // so a point is not on both.
    if (geometry.label().contains(point)) {
        if (m_open)
            m_open(themeID);
        return true;
    }
    return false;
}

QString WhereRowController::tooltip(const WhereRowGeometry &geometry, const QPointF &point)
{
    const std::optional<WhereRowGeometry::Mark> mark = geometry.markAt(point);
    if (!mark)
        return {};
    // Always rich text, escaped, so a citation that looks like markup shows
    // as typed.
    const QString citation = StudyModel::citation(mark->passage.excerpt, mark->passage.interview);
    return QStringLiteral("<span>%1</span>").arg(citation.toHtmlEscaped());
}

WhereRow::WhereRow(StudyModel &model, const Theme &theme, std::function<void(const QString &)> open,
                   QWidget *parent)
    : QWidget(parent), m_model(&model), m_theme(theme), m_controller(model, std::move(open))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change on a plain hover.
    setMouseTracking(true);
    setAccessibleName(theme.name + QStringLiteral(", ") + model.themeLine(theme.id));
}

// Hides QWidget::geometry(), which is not virtual: called through a QWidget pointer, the same name
// gives the widget's rectangle instead. The result is computed anew on each call, so it follows
// the current width and interviews.
WhereRowGeometry WhereRow::geometry() const
{
    return WhereRowGeometry(m_model ? m_model->file().interviews : QList<InterviewRecord>{}, m_theme.id, width());
}

QSize WhereRow::sizeHint() const
{
    return {static_cast<int>(WhereColumns::nameWidth), static_cast<int>(WhereRowGeometry::height)};
}

bool WhereRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = WhereRowController::tooltip(geometry(), help->pos());
        // Moving from a mark to an empty part of the row must take down the tip still showing for
        // that mark.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPointF at = static_cast<QMouseEvent *>(event)->position();
        const WhereRowGeometry shape = geometry();
        setCursor(shape.markAt(at) || shape.label().contains(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // Mouse moves reach the base class too; setting the cursor does not consume them.
    return QWidget::event(event);
}

void WhereRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_controller.click(geometry(), m_theme.id, event->position()))
        return;
    QWidget::mouseReleaseEvent(event);
}

void WhereRow::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    QPainter painter(this);
    WhereRowPainter::paint(painter, geometry(), m_theme.name, m_model->themeLine(m_theme.id));
}

namespace {

// The interview titles over their columns.
class WhereHeader : public QWidget {
public:
    explicit WhereHeader(StudyModel &model)
        : m_model(&model)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        return {static_cast<int>(WhereColumns::nameWidth),
                static_cast<int>(std::ceil(QFontMetricsF(font()).height())) + 8};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_model)
            return;
        QPainter painter(this);
        const QFont titles = Typeface::system(11.5, QFont::DemiBold);
        painter.setFont(titles);
        painter.setPen(Color::muted());
        const QFontMetricsF metrics(titles);
        const QList<InterviewRecord> &interviews = m_model->file().interviews;
        const WhereColumns columns(interviews.size(), width());
        for (qsizetype index = 0; index < interviews.size(); ++index) {
            // The 8 left out here is the 8 that sizeHint adds, which keeps a gap between the
            // titles and the first row.
            const QRectF cell = columns.cell(index, 0, height() - 8);
            painter.drawText(QPointF(cell.left(), cell.center().y() - metrics.height() / 2 + metrics.ascent()),
                             metrics.elidedText(interviews[index].title(), Qt::ElideRight, cell.width()));
        }
    }

private:
    QPointer<StudyModel> m_model;
};

class Divider : public QWidget {
public:
    Divider()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The line fills the upper half of a widget 1 high, since a widget cannot have a
        // fractional height.
        painter.fillRect(QRectF(0, 0, width(), 0.5), Color::hairline());
    }
};

} // namespace

WhereItComesUp::WhereItComesUp(StudyModel &model, std::function<void(const QString &)> open, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new WhereHeader(model));
    // The rows are made here once, in the order the model gives now, and each keeps its own copy
    // of the theme and of the callback.
    for (const Theme &theme : model.themesByWeight()) {
        column->addWidget(new WhereRow(model, theme, open));
        // Created without a parent; adding it to this widget's layout makes this widget its owner,
        // as with the header and rows.
        column->addWidget(new Divider);
    }
}

QList<WhereRow *> WhereItComesUp::rows() const
{
    // Children are listed in the order they were added, so the rows come back from top to bottom.
    return findChildren<WhereRow *>();
}

} // namespace velmora
