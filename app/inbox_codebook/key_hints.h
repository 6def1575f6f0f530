#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

namespace velmora {

// The quiet strip of keyboard hints under the inbox's card: a hairline, then
// one centred row of hints, each its key in semibold and its label muted,
// both shown exactly as given.
class KeyHints : public QWidget {
    Q_OBJECT

public:
    using Hint = std::pair<QString, QString>;
    static constexpr int rowHeight = 46;
    static constexpr int hintGap = 26;

    explicit KeyHints(QList<Hint> items, QWidget *parent = nullptr);

    const QList<Hint> &items() const { return m_items; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowWidth() const;

    QList<Hint> m_items;
};

} // namespace velmora
