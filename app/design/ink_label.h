#pragma once

#include <QLabel>

#include <functional>

namespace velmora {

// A label of plain text whose colour is one of the view colours, read each
// time it paints so that it follows the appearance.
class InkLabel : public QLabel {
    Q_OBJECT

public:
    InkLabel(const QString &text, const QFont &font, std::function<QColor()> ink, QWidget *parent = nullptr);

    void setInk(std::function<QColor()> ink);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> m_ink;
};

} // namespace velmora
