#pragma once

#include "core/engines/passage.h"

#include <QList>
#include <QString>

#include <variant>

namespace velmora {

// What asking the whole study gives: an answer with the passages it cites,
// or word that the study does not cover the question.
struct StudyAnswer {
    struct Answered {
        // The model's answer once its quotations have been checked.
        QString text;
        // The cited passages in the order cited; one cited twice is here twice.
        QList<Passage> sources;
        // Quotations that did not stand word for word in the sources.
        int removedQuotes = 0;
        bool operator==(const Answered &) const = default;
    };
    struct NotCovered {
        // How many passages the study was cut into.
        int lookedAt = 0;
        bool operator==(const NotCovered &) const = default;
    };

    std::variant<Answered, NotCovered> value;

    static StudyAnswer answered(const QString &text, const QList<Passage> &sources, int removedQuotes)
    {
        return {Answered{text, sources, removedQuotes}};
    }
    static StudyAnswer notCovered(int lookedAt) { return {NotCovered{lookedAt}}; }

    bool operator==(const StudyAnswer &) const = default;
};

} // namespace velmora
