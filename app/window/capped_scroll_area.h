#pragma once

#include <QScrollArea>

namespace velmora {

// A vertical scroll area as tall as its content, up to a cap; beyond the
// cap it scrolls, showing its indicator.
class CappedScrollArea : public QScrollArea {
    Q_OBJECT

public:
    CappedScrollArea(int cap, QWidget *parent = nullptr);

    // Sets what scrolls, on no ground of its own: the sheet's shows through.
    void setContent(QWidget *content);

    int cap() const { return m_cap; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_cap;
};

} // namespace velmora
