#pragma once

#include "core/study/codebook.h"
#include "core/study/excerpt.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class QKeyEvent;

namespace velmora {

// What a plain key does to the passage at the head of the inbox's queue. The
// decision alone, with no study to change: the inbox carries it out.
class InboxKeys {
public:
    InboxKeys() = delete;

    // A key press as the inbox reads it.
    struct Press {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat = false;

        static Press of(const QKeyEvent &event);
        bool operator==(const Press &) const = default;
    };

    struct Decision {
        enum class Kind {
            ignored,    // left to the window and its menus
            nothing,    // handled, and nothing changes
            accept,
            keep,
            file,       // under `theme`
            notRelevant,
            open,       // in its transcript
            newTheme,   // the sheet that files it under a new theme
        };
        Kind kind = Kind::ignored;
        QString theme;

        bool operator==(const Decision &) const = default;
    };

    // `head` is the queue's first passage, none for an empty queue;
    // `byWeight` the codebook's themes in the grid's order, which the digits
    // number; `betterTheme` the answers of the worth-a-look comparisons.
    static Decision decide(const Press &press, const std::optional<Excerpt> &head,
                           const QHash<QUuid, std::optional<QString>> &betterTheme, const QList<Theme> &byWeight,
                           const Codebook &codebook);
};

} // namespace velmora
