/*
 * Shows the lanes of one interview beside their labels and hands left clicks to the controller,
 * whose callbacks set the study's selected passage or seek the playback. rebuild makes the labels
 * and geometry again when the study, the selection, the interview or the size changes the result,
 * and otherwise returns early. Playback ticks go to moved, which keeps the geometry and repaints
 * only the strips around the playhead.
 */
#include "app/reader/lanes_view.h"

#include "app/design/color.h"
#include "app/design/typeface.h"
#include "app/reader/lanes_painter.h"
#include "app/reader/playback.h"
#include "app/reader/reader_tr.h"
#include "app/study/study_model.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velmora {

namespace {

QFont labelFont(bool bold)
{
    return Typeface::system(12, bold ? QFont::DemiBold : QFont::Normal);
}

} // namespace

LanesView::LanesView(StudyModel &model, const QUuid &interview, Playback &playback, QWidget *parent)
    : QWidget(parent), m_model(&model), m_interview(interview), m_playback(&playback),
      m_controller({[this](const QUuid &excerpt) {
                        if (m_model)
                            m_model->setSelectedExcerpt(excerpt);
                    },
                    [this](double time) {
                        if (m_playback)
                            m_playback->seek(time);
                    }})
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&model, &StudyModel::fileChanged, this, &LanesView::rebuild);
    connect(&model, &StudyModel::selectedExcerptChanged, this, &LanesView::rebuild);
    connect(&playback, &Playback::timeChanged, this, &LanesView::moved);
    m_shownTime = playback.time();
    rebuild();
}

void LanesView::setInterview(const QUuid &interview)
{
    if (interview == m_interview)
        return;
    m_interview = interview;
    rebuild();
}

void LanesView::rebuild()
{
    LaneModel lanes;
    if (m_model) {
        if (const std::optional<InterviewRecord> interview = m_model->interview(m_interview))
            lanes = LaneModel(m_model->file(), *interview, m_model->selectedExcerpt());
    }
    // Most changes of the study, such as a stretch heard, leave the lanes
    // as they were.
    if (m_builds > 0 && lanes == m_geometry.model() && width() - areaLeft() == m_geometry.width())
        return;
    m_labels = {ReaderTr::tr("Who is speaking")};
    double widest = QFontMetricsF(labelFont(false)).horizontalAdvance(m_labels.first());
    for (const Theme &theme : lanes.themes()) {
        m_labels.append(theme.name);
        // The selected theme's label is drawn bold, so it is measured in that font; the normal one
        // could leave the column too narrow.
        widest = std::max(widest, QFontMetricsF(labelFont(theme.id == lanes.selectedTheme())).horizontalAdvance(theme.name));
    }
    m_labelWidth = std::max(LanesGeometry::labelColumnWidth, std::ceil(widest));
    m_geometry = LanesGeometry(lanes, width() - areaLeft());
    m_controller.setGeometry(&m_geometry);
    // Raised before setFixedHeight, which can bring a resize event and so call rebuild again; with
    // the geometry and count in place, that inner call can return early.
    ++m_builds;
    setAccessibleName(lanes.description());
    setFixedHeight(static_cast<int>(std::ceil(m_geometry.height())));
    updateGeometry();
    update();
}

QRect LanesView::playheadRect(double time) const
{
    const QRectF head = m_geometry.playhead(time);
    if (head.isEmpty())
        return {};
    // Rounded outwards to whole pixels, with one more on each side: leaving areaLeft aside, 150 to
    // 151.5 becomes 149 to 153.
    return head.translated(areaLeft(), 0).toAlignedRect().adjusted(-1, 0, 1, 0);
}

void LanesView::moved()
{
    if (!m_playback)
        return;
    const double time = m_playback->time();
    if (time == m_shownTime)
        return;
    const QRect was = playheadRect(m_shownTime);
    const QRect now = playheadRect(time);
    // Stored even when the pixel strips are equal, so the next paint, whatever its cause, uses the
    // latest time.
    m_shownTime = time;
    if (was == now)
        return;
    update(was);
    update(now);
}

QSize LanesView::sizeHint() const
{
    return {static_cast<int>(areaLeft()) + 400, static_cast<int>(std::ceil(m_geometry.height()))};
}

QSize LanesView::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the view below its label column; the geometry then places
    // nothing.
    return {0, static_cast<int>(std::ceil(m_geometry.height()))};
}

void LanesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const LaneModel &lanes = m_geometry.model();
    for (qsizetype row = 0; row < m_labels.size(); ++row) {
        // Row 0 is the speakers' label, so row 1 belongs to lane 0.
        const bool bold = row > 0 && lanes.isSelectedLane(row - 1);
        painter.setFont(labelFont(bold));
        painter.setPen(bold ? Color::ink() : Color::ink2());
        const QRectF cell(0, static_cast<double>(row) * LanesGeometry::rowHeight, m_labelWidth, LanesGeometry::rowHeight);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_labels[row]);
    }
    painter.translate(areaLeft(), 0);
    // The clip leaves room for the playhead at the very end, which starts on the right edge; at
    // later times it is cut off. A negative width counts as 0.
    painter.setClipRect(QRectF(0, 0, std::max(0.0, m_geometry.width()) + LanesGeometry::playheadWidth, height()));
    LanesPainter::paint(painter, m_geometry, m_shownTime);
}

void LanesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void LanesView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || event->position().x() < areaLeft())
        return QWidget::mousePressEvent(event);
    m_controller.press(inArea(event->position()));
}

void LanesView::mouseReleaseEvent(QMouseEvent *event)
{
    // Unlike the press, a release is not tested against areaLeft: a drag begun in the area may end
    // over the labels, and a press on the labels never reached the controller.
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_controller.release(inArea(event->position()));
}

} // namespace velmora
