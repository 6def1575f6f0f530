#pragma once

#include "core/study/text_range.h"

#include <QString>

#include <optional>

namespace velmora {

// The gutter label of one turn: its start time and who speaks.
struct TurnLabel {
    qint64 turn = 0;
    // The turn's text in the flat transcript text.
    TextRange range;
    // "1:05"; absent for a turn without a start.
    std::optional<QString> time;
    QString speaker;
    bool isInterviewer = false;

    bool operator==(const TurnLabel &) const = default;
};

} // namespace velmora
