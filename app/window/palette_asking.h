#pragma once

#include "core/engines/study_answer.h"
#include "core/engines/study_interview.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

struct StudyFile;

// How the palette answers a question asked of the whole study. The engine
// is made on the main thread from value copies, and both of its calls run
// on a worker: each may block (the on-device server's health check waits up
// to its timeout).
struct PaletteAsking {
    struct Engine {
        // The answer; throws on any failure.
        std::function<StudyAnswer()> ask;
        // Whether the on-device model can be used now; words a failure.
        std::function<bool()> available;
    };
    using Maker = std::function<Engine(const QString &question, const QList<StudyInterview> &interviews,
                                       const QString &language)>;

    // What asking one question ends in: an answer or a message.
    struct Outcome {
        std::optional<StudyAnswer> answer;
        std::optional<QString> problem;
    };

    // `StudyAsker` on the on-device model, with 15 candidates and sentence
    // vectors of this computer for `language`.
    static Maker standard();
    // The maker in use: the standard one until a test replaces it.
    static const Maker &current();
    static void replace(Maker maker);

    // The interviews the engine reads: those with a transcript, in order.
    static QList<StudyInterview> interviews(const StudyFile &study);
    // The first interview's transcript language, else "en".
    static QString language(const StudyFile &study);
    // Runs the engine, on a worker: never throws.
    static Outcome run(const Engine &engine);

    static QString busyMessage();
    static QString offMessage();
};

} // namespace velmora
