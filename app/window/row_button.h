#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace velmora {

// A borderless button laid out by its children, which take no clicks of
// their own: the whole rounded rectangle takes the click. Its ground is
// asked for at every paint; a transparent colour draws none.
class RowButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RowButton(qreal radius, QWidget *parent = nullptr);

    void setGround(std::function<QColor()> ground);
    // Selected rows are checked, so accessibility reads them as selected;
    // a click never changes it, only the row's owner does.
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    qreal m_radius;
    std::function<QColor()> m_ground;
};

} // namespace velmora
