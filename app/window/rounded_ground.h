#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace velmora {

// A widget that lies on a rounded rectangle of one of the view colours,
// asked for at every paint; its children are laid out on top.
class RoundedGround : public QWidget {
    Q_OBJECT

public:
    RoundedGround(qreal radius, std::function<QColor()> fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    std::function<QColor()> m_fill;
};

} // namespace velmora
