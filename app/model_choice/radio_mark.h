#pragma once

#include <QWidget>

class QPainter;

namespace velmora {

// The round mark in front of a choice: a filled ring in the accent ink when
// the choice is taken, a plain ring in the muted colour when not.
class RadioMark : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 16;

    explicit RadioMark(QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    // Draws the mark in `rect`, for lists that paint their own rows.
    static void paint(QPainter &painter, const QRectF &rect, bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};

} // namespace velmora
