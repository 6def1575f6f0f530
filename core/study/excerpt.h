#pragma once

#include "core/study/excerpt_state.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

// One coded passage of a transcript, referred to everywhere by its id.
struct Excerpt {
    QUuid id;
    // The turn in which the passage begins.
    qint64 turn = 0;
    // The short label proposed for it; empty for a passage kept by hand.
    QString code;
    QString quote;
    ExcerptState state = ExcerptState::suggested;
    std::optional<QString> themeID;
    std::optional<qint64> codebookVersion;
    bool confirmed = false;
    std::optional<bool> declined;
    // Where the quote begins in its turn's text, in UTF-16 code units.
    std::optional<qint64> at;
    std::optional<qint64> endTurn;
    // The quote before the first correction that changed it.
    std::optional<QString> before;

    // The turns the passage covers: turn to endTurn when endTurn lies after
    // turn, else turn alone.
    struct TurnRange {
        qint64 first;
        qint64 last;
        bool operator==(const TurnRange &) const = default;
    };
    TurnRange turns() const;

    bool operator==(const Excerpt &) const = default;
};

size_t qHash(const Excerpt &excerpt, size_t seed = 0);
void encode(JsonWriter &w, const Excerpt &excerpt);
void decode(JsonReader &r, Excerpt &excerpt);

} // namespace velmora
