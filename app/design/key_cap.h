#pragma once

#include <QKeySequence>
#include <QString>
#include <QWidget>

class QPainter;

namespace velmora {

// A keyboard shortcut shown as a small chip, at a fixed size that does not
// follow the text size: at least 18 by 18, wider for longer keys.
class KeyCap : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal minimumSide = 18;
    static constexpr qreal padding = 5;
    static constexpr qreal cornerRadius = 5;

    // Shows `key` as given ("↩", "esc").
    explicit KeyCap(const QString &key, QWidget *parent = nullptr);
    // Shows the shortcut in Qt's native text for it ("Ctrl+Shift+0").
    explicit KeyCap(const QKeySequence &shortcut, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The chip drawn by a view of its own (a button that holds one) at the
    // size `size` gives for the key.
    static QSize size(const QString &key);
    static void paint(QPainter &painter, const QRectF &rect, const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
};

} // namespace velmora
