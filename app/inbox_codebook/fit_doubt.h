#pragma once

#include "core/study/codebook.h"
#include "core/study/excerpt.h"
#include "core/study/text_range.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// What the card of a doubted filing shows, from the passage, the codebook,
// the remembered answers of the second look and the card's two flags: the
// status line, which of its buttons and whether the theme grid.
struct FitDoubt {
    enum class State { waiting, checking, betterFound, noBetter, failed };

    State state = State::waiting;
    // The passage's theme and the better one, each only while the codebook
    // holds it.
    std::optional<Theme> current;
    std::optional<Theme> better;
    QString status;
    // The better theme's name within `status`, set in semibold.
    std::optional<TextRange> emphasis;
    bool grid = false;

    static FitDoubt of(const Excerpt &excerpt, const Codebook &codebook,
                       const QHash<QUuid, std::optional<QString>> &betterTheme, bool checking, bool compareFailed);

    // "This reads more like <name>: <definition, first character lower
    // case>", or with a full stop when the definition is empty; the range
    // is the name's.
    static std::pair<QString, TextRange> betterText(const Theme &theme);
    static QString failedText();
    static QString noBetterText();
    static QString checkingText();
    // The labels of the two buttons, shown as plain text.
    static QString moveLabel(const Theme &theme);
    static QString keepLabel(const Theme &theme);

    bool operator==(const FitDoubt &) const = default;
};

} // namespace velmora
