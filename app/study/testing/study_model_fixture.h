#pragma once

#include "app/study/study_model.h"
#include "app/study/testing/manual_timer_source.h"
#include "app/study/theme_model_services.h"

#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace velmora::testing_support {

// The same id for the same number in every test.
QUuid id(int n);

// Two ready interviews of four turns each (interviewer, participant, ...),
// themes "Access" (T-ACCESS) and "Cost" (T-COST) at codebook version 3, and
// a report of one finding whose claims cite excerpts of both interviews:
//   interview 100 "P1": excerpt 1 (turn 2, suggested, Access, unconfirmed),
//                       excerpt 2 (turn 4, worth a look, no theme);
//   interview 200 "P2": excerpt 3 (turn 2, kept, Cost, confirmed),
//                       excerpt 4 (turn 4, not filed, no theme).
//   finding 300: claim 301 cites 1 and 3, claim 302 cites 3.
StudyFile smallStudy();

// A real controller and undo stack on a temporary data folder, under faked
// time. Theme work reaches a key store in memory, libcurl, and an on-device
// model that is on but answers nothing, unless a test replaces them.
class StudyModelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens `study` with its file in the temporary studies folder.
    StudyModel &open(const StudyFile &study = smallStudy());
    // Lets faked time pass, then waits for the writes it started to land and
    // report back.
    void pass(std::chrono::milliseconds time);
    // Waits for the writes asked for so far and their outcomes.
    void settle();
    // Runs the event loop until `done` holds or five seconds pass.
    static bool waitUntil(const std::function<bool()> &done);
    QString studiesFolder() const;
    QString path() const { return model->url(); }
    // The study file on disk, or absent when there is none.
    std::optional<StudyFile> onDisk() const;
    const QList<StudyEvent> &history() const { return *model->file().history; }

    QTemporaryDir dir;
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    QUndoStack stack;
    std::unique_ptr<StudyModel> model;
    int writes = 0;
};

} // namespace velmora::testing_support
