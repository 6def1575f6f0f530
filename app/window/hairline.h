#pragma once

#include <QWidget>

namespace velmora {

// A full-width rule half a point high, in the hairline colour.
class Hairline : public QWidget {
    Q_OBJECT

public:
    explicit Hairline(QWidget *parent = nullptr);

    // How high a half-point rule is painted on `device`: never less than one
    // device pixel, or an unsmoothed fill would cover none.
    static qreal thickness(const QPaintDevice &device);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
