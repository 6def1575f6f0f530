#pragma once

#include <QWidget>

namespace velmora {

// A full-width rule half a point high, in the hairline colour.
class Hairline : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
