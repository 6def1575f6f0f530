#pragma once

#include "core/study/excerpt.h"
#include "core/study/transcript.h"
#include "core/transcripts/timed_word.h"
#include "core/transcripts/turn_edit.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace velmora {

// Corrects the words of one turn and keeps in step everything that points
// into the text: the turn's timed words and the passages placed in the
// transcript. Positions count UTF-16 code units.
class TranscriptEditor {
public:
    TranscriptEditor() = delete;

    // The old text's units prefix..<oldEnd were replaced by the new text's
    // units prefix..<newEnd; either stretch may be empty.
    struct Stretch {
        qsizetype prefix = 0;
        qsizetype oldEnd = 0;
        qsizetype newEnd = 0;
        bool operator==(const Stretch &) const = default;
    };

    // The changed words of each text with some unchanged words around them.
    struct Context {
        QString before;
        QString now;
        bool operator==(const Context &) const = default;
    };

    static TurnEdit edit(const Transcript &transcript, const QList<Excerpt> &excerpts, qint64 turn, const QString &text);

    static Stretch changedStretch(QStringView before, QStringView after);

    // The timed words of the new text: words outside the change keep their
    // times; the words of the changed stretch share the time between their
    // neighbours evenly.
    static QList<TimedWord> realign(const QList<TimedWord> &words, const QString &before, const QString &after,
                                    Stretch stretch);

    static Context changeInContext(const QString &before, const QString &now, int context);
};

} // namespace velmora
