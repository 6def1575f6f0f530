#pragma once

#include "app/reader/column_geometry.h"
#include "app/reader/passage_mark.h"
#include "app/reader/placed_label.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <optional>

namespace velmora {

// The right margin of a transcript page: one label per passage from top to
// bottom, each as high as its words wrap to and never over the one before,
// and the frames of the views hosted beside the text (the margin card, the
// turn editor and the coding bar). Keeps the heights it has measured, so a
// margin laid out again costs little.
class MarginLayout {
public:
    // The room kept for a card that is not made yet.
    static constexpr double cardPlaceholder = 162;

    struct Input {
        QList<PassageMark> marks;
        ColumnGeometry columns;
        // The passage whose card stands in the margin, and the card's
        // fitting height when its view is set.
        std::optional<QUuid> cardFor;
        std::optional<double> cardHeight;
        // The turn under the inline editor and the editor's fitting height.
        std::optional<TextRange> editorRange;
        std::optional<double> editorHeight;
        // The coding bar's fitting size, and the text selection it follows.
        std::optional<QSizeF> barSize;
        TextRange selection;
    };
    struct Result {
        QList<PlacedLabel> labels;
        std::optional<QRectF> card;
        std::optional<QRectF> editor;
        std::optional<QRectF> bar;
        // The lowest point of a label or a hosted view, for the page height.
        double bottom = 0;
        bool operator==(const Result &) const = default;
    };
    // Page rectangles of a text range, as the text layout gives them.
    using Rects = std::function<QList<QRectF>(TextRange)>;

    Result lay(const Input &input, const Rects &rects);

    // The label's three styles; their sizes never follow the text scale.
    static QFont nameFont();
    static QFont lineFont();
    static QFont statusFont();
    // "Worth a look: Cost", for a passage that is not kept.
    static QString statusText(const PassageMark &mark);
    // The theme's name, or the words for none.
    static QString nameText(const PassageMark &mark);
    // How far below the label's top a kept passage's theme line starts:
    // under its name as wrapped.
    double lineOffset(const PassageMark &mark, double width);
    // The label's height as wrapped in the margin's width.
    double labelHeight(const PassageMark &mark, double width);

private:
    double measure(int style, const QString &text, double width);

    struct Key {
        int style;
        QString text;
        double width;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) { return qHashMulti(seed, key.style, key.text, key.width); }
    QHash<Key, double> m_heights;
};

} // namespace velmora
