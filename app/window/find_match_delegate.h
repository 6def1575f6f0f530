#pragma once

#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>

namespace velmora {

// Draws one place found: who spoke and when in a narrow column, then the
// context in the serif face with the hit bold in the accent, wrapped over as
// many lines as it needs. The context is laid out as text, never read as
// markup. Heights are kept per row and width until the rows change.
class FindMatchDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int whoWidth = 44;
    static constexpr int spacing = 12;
    static constexpr int paddingX = 8;
    static constexpr int paddingY = 6;

    explicit FindMatchDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets the kept heights; the list calls it whenever its rows change.
    void forget();

private:
    // The context of `index` laid out for a row `width` wide.
    std::unique_ptr<QTextLayout> layout(const QModelIndex &index, int width) const;
    int height(const QModelIndex &index, int width) const;

    mutable QHash<int, int> m_heights;
    mutable int m_heightsWidth = -1;
};

} // namespace velmora
