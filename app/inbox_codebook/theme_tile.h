#pragma once

#include <QAbstractButton>
#include <QStaticText>
#include <QString>

#include <optional>

namespace velmora {

// One theme of the grid, painted whole: its number in a key chip (the first
// nine only), its name wrapping onto as many lines as it needs, and its
// passage count against the right edge. The whole tile takes the click and
// never the focus.
class ThemeTile : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int padding = 10;
    static constexpr int spacing = 10;
    static constexpr int minimumHeight = 36;

    explicit ThemeTile(QWidget *parent = nullptr);

    void set(const QString &themeID, const QString &name, std::optional<int> number, qsizetype count, bool muted);

    QString themeID() const { return m_themeID; }
    QString name() const { return m_name; }
    std::optional<int> number() const { return m_number; }
    qsizetype count() const { return m_count; }
    bool muted() const { return m_muted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString countText() const;
    // The width left for the name in a tile `width` wide.
    int nameWidth(int width) const;

    // The name laid out at the width it last had, reused by every paint.
    QStaticText &nameText(int width) const;

    // The name's length on one line, and the room the chip, the count and
    // the gaps take, measured once per change.
    int m_nameAdvance = 0;
    int m_reserved = 0;
    mutable QStaticText m_nameText;
    mutable int m_laidOutWidth = -1;
    mutable int m_heightWidth = -1;
    mutable int m_height = 0;
    QString m_themeID;
    QString m_name;
    std::optional<int> m_number;
    qsizetype m_count = 0;
    bool m_muted = false;
};

} // namespace velmora
