#pragma once

#include <QAbstractButton>

namespace velmora {

// "Do or ask anything" with its key cap on a card-coloured rounded
// rectangle, 30 high; it draws no bezel of its own.
class PaletteButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PaletteButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
