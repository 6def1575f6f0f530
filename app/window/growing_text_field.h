#pragma once

#include <QTextEdit>

namespace velmora {

// A multi-line field of plain text that grows downwards with its text from
// `minimumLines` to `maximumLines`, then scrolls. Return and Enter go on to
// the sheet, which presses its primary button; Shift or Alt with Return
// breaks the line. Tab moves on to the next field.
class GrowingTextField : public QTextEdit {
    Q_OBJECT

public:
    GrowingTextField(int minimumLines, int maximumLines, const QString &placeholder, QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int heightFor(qreal documentHeight) const;

    int m_minimumLines;
    int m_maximumLines;
};

} // namespace velmora
