#pragma once

#include "app/design/color_scheme.h"
#include "app/reader/column_geometry.h"
#include "app/reader/passage_mark.h"
#include "app/reader/placed_label.h"
#include "app/reader/turn_label.h"

#include <QColor>
#include <QList>
#include <QUuid>

#include <optional>

namespace velmora {

class TranscriptTextLayout;

// Everything a transcript page shows, as one value for the painter: the
// laid-out text and what is drawn under, beside and over it. Page
// coordinates throughout.
struct TranscriptDrawing {
    const TranscriptTextLayout *text = nullptr;
    ColumnGeometry columns;
    QList<PassageMark> marks;
    QList<TurnLabel> labels;
    std::optional<qint64> currentTurn;
    QList<TextRange> listenWords;
    std::optional<TextRange> currentWord;
    QList<PlacedLabel> placedLabels;
    std::optional<QUuid> marginCardFor;
    // The text selection, and the caret while the view has the focus.
    TextRange selection;
    std::optional<qsizetype> caret;
    // A find hit shown for a moment.
    std::optional<TextRange> flash;
    ColorScheme scheme = ColorScheme::light;
    bool increasedContrast = false;
    QColor selectionColour;
};

} // namespace velmora
