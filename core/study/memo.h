#pragma once

#include "core/study/date.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velmora {

class JsonReader;
class JsonWriter;

// A dated note with its text and the excerpts it cites: a journal entry, or
// the memo of a theme or an interview.
struct Memo {
    QUuid id;
    Date created;
    std::optional<Date> edited;
    QString text;
    std::optional<QList<QUuid>> citations;

    // True when the trimmed text is empty and nothing is cited.
    bool isEmpty() const;

    bool operator==(const Memo &) const = default;
};

size_t qHash(const Memo &memo, size_t seed = 0);
void encode(JsonWriter &w, const Memo &memo);
void decode(JsonReader &r, Memo &memo);

} // namespace velmora
