#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QTextLayout;

namespace velmora {

// Plain text in one colour, wrapping to its width, with stretches set in
// semibold by position, never by markup, so a text from data shows exactly
// as typed.
class FormattedLabel : public QWidget {
    Q_OBJECT

public:
    struct Stretch {
        qsizetype from = 0;
        qsizetype length = 0;
    };

    FormattedLabel(const QFont &font, std::function<QColor()> ink, QWidget *parent = nullptr);

    void setText(const QString &text, const QList<Stretch> &semibold = {});
    QString text() const { return m_text; }
    const QList<Stretch> &semibold() const { return m_semibold; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out at a width and returns its height.
    qreal layOut(QTextLayout &layout, qreal width) const;

    QFont m_font;
    std::function<QColor()> m_ink;
    QString m_text;
    QList<Stretch> m_semibold;
};

} // namespace velmora
