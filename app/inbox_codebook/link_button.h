#pragma once

#include <QAbstractButton>

#include <functional>

namespace velmora {

// A button drawn as its text alone, in one view colour, with no bezel; the
// back form leads with a small left chevron.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    LinkButton(const QString &text, const QFont &font, std::function<QColor()> ink, bool back = false,
               QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal chevronWidth() const;

    std::function<QColor()> m_ink;
    bool m_back;
};

} // namespace velmora
