#pragma once

#include "app/reader/lanes_controller.h"
#include "app/reader/lanes_geometry.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace velmora {

class Playback;
class StudyModel;

// The lanes under the audio bar: the label column and the drawing area, one
// element for assistive technology whose name says what the picture shows.
// The geometry is made again when the study, the selection, the interview
// or the width changes; a playback tick only repaints where the playhead
// was and where it is now.
class LanesView : public QWidget {
    Q_OBJECT

public:
    LanesView(StudyModel &model, const QUuid &interview, Playback &playback, QWidget *parent = nullptr);

    void setInterview(const QUuid &interview);

    const LanesGeometry &geometry() const { return m_geometry; }
    // Where the drawing area starts, right of the labels and their gap.
    double areaLeft() const { return m_labelWidth + LanesGeometry::labelGap; }
    // How many times the geometry was made, for tests and the benchmark.
    qsizetype builds() const { return m_builds; }
    // The playhead's rectangle in this widget's coordinates.
    QRect playheadRect(double time) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void moved();
    QPointF inArea(const QPointF &point) const { return point - QPointF(areaLeft(), 0); }

    QPointer<StudyModel> m_model;
    QUuid m_interview;
    QPointer<Playback> m_playback;
    LanesGeometry m_geometry;
    LanesController m_controller;
    QStringList m_labels;
    double m_labelWidth = LanesGeometry::labelColumnWidth;
    double m_shownTime = 0;
    qsizetype m_builds = 0;
};

} // namespace velmora
