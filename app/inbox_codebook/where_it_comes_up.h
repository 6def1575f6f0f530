#pragma once

#include "core/study/interview_excerpt.h"
#include "core/study/theme.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class StudyModel;

// The columns of the grid: the theme names, then one column per interview
// sharing what is left of the width.
class WhereColumns {
public:
    static constexpr qreal nameWidth = 220;
    static constexpr qreal gap = 12;

    WhereColumns(qsizetype interviews, qreal width);
    qsizetype count() const { return m_count; }
    QRectF cell(qsizetype index, qreal top, qreal height) const;

private:
    qsizetype m_count;
    qreal m_cellWidth;
};

// One theme's row: its label, a timeline per interview and a mark per
// placed passage, centred at its turn's start. Marks are not clipped: one at
// the start overhangs its cell by half its width.
class WhereRowGeometry {
public:
    static constexpr qreal height = 40;
    static constexpr qreal markWidth = 8;
    static constexpr qreal markHeight = 12;
    static constexpr qreal markRadius = 2;

    struct Mark {
        QRectF rect;
        InterviewExcerpt passage;
    };

    WhereRowGeometry(const QList<InterviewRecord> &interviews, const QString &themeID, qreal width);

    QRectF label() const { return {0, 0, WhereColumns::nameWidth, height}; }
    const QList<QRectF> &timelines() const { return m_timelines; }
    // In the interviews' order and each one's passage order: later marks
    // draw over earlier ones.
    const QList<Mark> &marks() const { return m_marks; }
    // The topmost mark under `point`.
    std::optional<Mark> markAt(const QPointF &point) const;

private:
    QList<QRectF> m_timelines;
    QList<Mark> m_marks;
};

class WhereRowPainter {
public:
    static void paint(QPainter &painter, const WhereRowGeometry &geometry, const QString &name,
                      const QString &countLine);
};

// What a click or a hover over a row does: the label opens the theme, a mark
// opens its passage in the reader, a hover over a mark tells its citation.
class WhereRowController {
public:
    WhereRowController(StudyModel &model, std::function<void(const QString &)> open);

    // Answers whether the click landed on something.
    bool click(const WhereRowGeometry &geometry, const QString &themeID, const QPointF &point) const;
    // The tooltip for the point, escaped; empty away from the marks.
    static QString tooltip(const WhereRowGeometry &geometry, const QPointF &point);

private:
    QPointer<StudyModel> m_model;
    std::function<void(const QString &)> m_open;
};

class WhereRow : public QWidget {
    Q_OBJECT

public:
    WhereRow(StudyModel &model, const Theme &theme, std::function<void(const QString &)> open,
             QWidget *parent = nullptr);

    QString themeID() const { return m_theme.id; }
    WhereRowGeometry geometry() const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<StudyModel> m_model;
    Theme m_theme;
    WhereRowController m_controller;
};

// Themes against interviews: a header of interview titles, then a row for
// each theme by weight, each under a hairline divider. It never scrolls
// sideways: titles that do not fit their column are elided.
class WhereItComesUp : public QWidget {
    Q_OBJECT

public:
    WhereItComesUp(StudyModel &model, std::function<void(const QString &)> open, QWidget *parent = nullptr);

    QList<WhereRow *> rows() const;
};

} // namespace velmora
