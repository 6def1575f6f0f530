#pragma once

#include "app/study/testing/study_model_fixture.h"

#include <QMap>
#include <QVariant>

#include <functional>

namespace velmora::testing_support {

// The small study with `filed` more passages kept and filed in P2, their
// themes alternating Access and Cost, each quoting Jonas, whose name the
// study's anonymising list turns into P2.
StudyFile filedStudy(int filed);

// The controller fixture with the settings emptied before and after each
// test, and the settings store read whole for comparisons.
class ModelChoiceTest : public StudyModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every stored setting, key to value.
    static QMap<QString, QVariant> storedSettings();
    // The keys `action` adds, changes or removes.
    static QStringList keysWrittenBy(const std::function<void()> &action);
};

// Runs the event loop until `done` holds; a busy machine may take its time
// over loopback requests and keyring calls. A continuation may also run at
// once, inside the action that started it, so callers look at what has
// arrived rather than wait for a signal still to come.
bool waitFor(const std::function<bool()> &done, int milliseconds = 30000);

// Whether the private keyring session of the test run is up; the reason
// when it is not.
std::optional<QString> missingKeyring();

} // namespace velmora::testing_support
