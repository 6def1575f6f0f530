#pragma once

#include "app/window/row_button.h"

#include <functional>

namespace velmora {

// A card that is a button: a rounded ground in one view colour, an optional
// one-point edge drawn inside it in another, laid out by children that take
// no clicks. It never takes the focus, so the inbox keeps its keys.
class CardButton : public RowButton {
    Q_OBJECT

public:
    CardButton(qreal radius, std::function<QColor()> fill, std::function<QColor()> edge, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cardRadius;
    std::function<QColor()> m_fill;
    std::function<QColor()> m_edge;
};

} // namespace velmora
