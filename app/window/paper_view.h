#pragma once

#include <QWidget>

namespace velmora {

// A study screen's bare ground in the paper colour, read at paint time.
class PaperView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmora
