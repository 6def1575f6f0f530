#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace velmora {

// The find bar over a transcript: a field searched as it is typed, the
// steps to the previous and next match, and a word when nothing matches.
// It finds nothing itself: it says what was asked.
class TranscriptFindBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 40;

    explicit TranscriptFindBar(QWidget *parent = nullptr);

    QString query() const;
    QLineEdit *field() const { return m_field; }
    // Shows whether the last search found anything.
    void setFound(bool found);

signals:
    void queryEdited(const QString &query);
    void next();
    void previous();
    void done();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_field;
    QLabel *m_status;
};

} // namespace velmora
