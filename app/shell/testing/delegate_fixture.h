#pragma once

#include "app/shell/app_delegate.h"
#include "app/study/testing/manual_timer_source.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::testing_support {

// A delegate on a temporary studies folder, under faked time, with a library
// listing what the test saved and an alert, queue and quit that only count.
class DelegateTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    AppDelegate &make(const LaunchOptions &options = {});
    // Writes the study into the folder and lists it as the newest.
    void save(const StudyFile &study, const QDateTime &modified = QDateTime::currentDateTimeUtc());
    // A study of `interviews` ready interviews, "P1", "P2", ...
    static StudyFile study(const QString &name, int interviews, const QUuid &id = QUuid::createUuid());
    StudyModel *modelOf(const QUuid &id) const;
    bool welcomeShown() const;
    // Opens `study` processing, then closes its window and the welcome
    // window that shows in its place; the study's controller.
    StudyModel *closeAllWhileWorking(const StudyFile &study);

    QTemporaryDir dir;
    // The studies folder; the temporary folder unless a test points it
    // elsewhere before `make`.
    QString folder;
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    QList<StudyLibrary::Entry> recent;
    std::optional<StudyFile> sample;
    QStringList alerts;
    // Each question asked, as its sentence; `answer` picks the button.
    QStringList questions;
    QList<QStringList> buttons;
    std::function<int(const QString &message, const QStringList &buttons)> answer;
    QString copyPath;
    QList<QUuid> queued;
    QList<QUuid> binned;
    bool binFails = false;
    int quits = 0;
    bool tray = true;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace velmora::testing_support
