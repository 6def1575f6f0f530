#pragma once

#include "app/window/palette_action.h"
#include "core/engines/passage.h"
#include "core/engines/study_answer.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

namespace velmora {

class StudyModel;
struct InterviewRecord;
struct StudyFile;

// The palette's command table: which commands the window's state offers, and
// which of them a typed query shows.
namespace PaletteActions {

// What of the palette the table reads.
struct State {
    QString query;
    std::optional<StudyAnswer> answer;
    QString askedQuestion;
};

// Every command for the controller's state and the palette's, in order.
// `close` hides the palette and empties its query; every command calls it.
QList<PaletteAction> all(StudyModel &model, const State &state, const std::function<void()> &close);
// The rows shown: those whose title holds the trimmed, lower-case query;
// or, with no query or with an answer on screen, the first eight (three
// while an answer is shown).
QList<PaletteAction> shown(StudyModel &model, const State &state, const std::function<void()> &close);
// The stored passage a cited one stands for, by participant, turn and
// quote; a passage the study lacks is kept as a new one (one undo step
// "Keep Passage"). Absent when no interview has the participant.
std::optional<QUuid> excerptID(StudyModel &model, const Passage &passage);
// The first interview whose code is `participant` or that holds a person of
// that code, in study order.
std::optional<InterviewRecord> interviewOf(const StudyFile &study, const QString &participant);
// The query without surrounding spaces and tabs; line breaks stay.
QString trimmed(const QString &query);

} // namespace PaletteActions

} // namespace velmora
