#pragma once

#include "core/study/interview_record.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace velmora {

class StudyModel;

// Where a theme's passages come up along each interview: one strip per
// interview sharing the width, a dot at each passage's turn.
class ComesUpLineGeometry {
public:
    static constexpr qreal spacing = 8;
    static constexpr qreal stripHeight = 6;
    static constexpr qreal dotSize = 5;
    static constexpr qreal codeGap = 5;

    struct Dot {
        QPointF centre;
        bool kept = false;
    };
    struct Column {
        QRectF strip;
        QString code;
        QList<Dot> dots;
    };

    ComesUpLineGeometry(const QList<InterviewRecord> &interviews, const QString &themeID, qreal width);

    const QList<Column> &columns() const { return m_columns; }

private:
    QList<Column> m_columns;
};

class ComesUpLinePainter {
public:
    static void paint(QPainter &painter, const ComesUpLineGeometry &geometry, bool onAccent, qreal codeBaseline);
};

// The thin widget: it reads the study at each paint.
class ComesUpLine : public QWidget {
    Q_OBJECT

public:
    ComesUpLine(StudyModel &model, const QString &themeID, bool onAccent, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<StudyModel> m_model;
    QString m_themeID;
    bool m_onAccent;
};

} // namespace velmora
