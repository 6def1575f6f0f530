#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace velmora {

// The scrolling list of models a page offers, at most 220 high, one row per
// model: a mark, the model's name with a line under it, and a note at the
// trailing edge. Rows are painted rather than built of widgets, so that a
// server listing hundreds of models shows them at once. A row is marked
// when its name is the chosen one; a click reports the row.
class ModelList : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int maxHeight = 220;

    struct Row {
        QString name;
        QString title;
        bool monospaced = false;
        QString detail;
        std::function<QColor()> detailInk;
        QString trailing;
    };

    explicit ModelList(QWidget *parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }
    void setChosen(const QString &name);
    bool isMarked(qsizetype row) const;
    // The row's rectangle in the viewport, as it now scrolls; for tests.
    QRect rowRect(qsizetype row) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(qsizetype row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont titleFont(const Row &row) const;
    int rowHeight(const Row &row) const;
    int contentHeight() const;
    void relayout();

    QList<Row> m_rows;
    QList<int> m_tops;
    mutable int m_heights[4] = {-1, -1, -1, -1};
    QString m_chosen;
};

} // namespace velmora
