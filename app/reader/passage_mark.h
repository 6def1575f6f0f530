#pragma once

#include "core/study/excerpt_state.h"
#include "core/study/text_range.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// One passage marked in the transcript text, by its state; its range counts
// UTF-16 units of the flat transcript text.
struct PassageMark {
    QUuid excerptID;
    TextRange range;
    ExcerptState state = ExcerptState::suggested;
    // The name of its theme, absent without one in the codebook.
    std::optional<QString> themeName;
    // How many excerpts and people that theme has, absent without a theme.
    std::optional<QString> themeLine;
    bool selected = false;

    bool operator==(const PassageMark &) const = default;
};

} // namespace velmora
