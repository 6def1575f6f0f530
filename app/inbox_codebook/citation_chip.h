#pragma once

#include <QAbstractButton>
#include <QString>

namespace velmora {

// A small accent pill with a citation ("P3 12:05"); a click opens the
// passage. Screen readers hear it in words.
class CitationChip : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 18;
    static constexpr int sidePadding = 7;

    explicit CitationChip(const QString &text, QWidget *parent = nullptr);

    // "P3 at 12 minutes 5" for "P3 12:05"; anything but a person and a time
    // separated by spaces, or a time too large to reckon, as written.
    static QString spoken(const QString &text);

    QString citation() const { return m_citation; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Kept apart from the button's text, where an "&" in a person code
    // would make a shortcut.
    QString m_citation;
};

} // namespace velmora
