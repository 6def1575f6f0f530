#include "app/shell/testing/delegate_fixture.h"

#include "app/shell/shell_settings.h"
#include "app/shell/study_window.h"
#include "app/study/study_model.h"
#include "app/window/study_sheet_view.h"
#include "app/window/study_sheets.h"
#include "core/study/platform_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace velmora::testing_support {

// The sheets still to come stand as bare pages while a test runs, so that a
// command's sheet stays up as the window will show it.
static QStringList &standIns()
{
    static QStringList views;
    return views;
}

void DelegateTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    QSettings().clear();
    StudySheets::install();
    for (int k = 0; k <= int(StudySheet::Kind::namesAndTerms); ++k) {
        const StudySheet sheet = StudySheet::plain(StudySheet::Kind(k));
        if (StudySheetView::canPresent(sheet))
            continue;
        standIns().append(StudySheetView::route(sheet).view);
        StudySheetView::addBuilder(standIns().last(), [](StudyModel &, const StudySheetView::Arguments &,
                                                         std::function<void()>) { return new QWidget; });
    }
}

void DelegateTest::TearDown()
{
    delegate.reset();
    QSettings().clear();
    for (const QString &view : std::as_const(standIns()))
        StudySheetView::removeBuilder(view);
    standIns().clear();
}

AppDelegate &DelegateTest::make(const LaunchOptions &options)
{
    ShellServices services;
    services.studiesFolder = [folder = folder] { return folder; };
    services.recent = [this] { return recent; };
    services.sample = [this] {
        if (!sample)
            throw PlatformError(QStringLiteral("The sample is missing."));
        return *sample;
    };
    services.makeSample = services.sample;
    services.moveToBin = [this](const QUuid &id) {
        if (binFails)
            throw PlatformError(QStringLiteral("No room."));
        binned.append(id);
        recent.removeIf([&](const StudyLibrary::Entry &entry) { return entry.id == id; });
    };
    services.defaultLanguage = [] { return QStringLiteral("en"); };
    services.processQueue = [this](StudyModel &model) { queued.append(model.file().id); };
    services.checkClaims = [](StudyModel &) {};
    services.alert = [this](const QString &message, const QString &detail) { alerts << message << detail; };
    services.ask = [this](const QString &message, const QString &, const QStringList &offered) {
        questions << message;
        buttons << offered;
        return answer ? answer(message, offered) : -1;
    };
    services.chooseCopyPath = [this](const QString &) { return copyPath; };
    services.openURL = [](const QUrl &) {};
    services.quit = [this] { ++quits; };
    services.hasTray = [this] { return tray; };
    services.timers = timers;
    delegate = std::make_unique<AppDelegate>(options, services);
    return *delegate;
}

void DelegateTest::save(const StudyFile &study, const QDateTime &modified)
{
    study.save(QDir(folder).filePath(study.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json")));
    recent.prepend({study.id, study.name, int(study.interviews.size()), Date::fromDateTime(modified), study.isSample});
}

StudyFile DelegateTest::study(const QString &name, int interviews, const QUuid &id)
{
    StudyFile file(id, name, QString(), QStringLiteral("en"), Date::now(), Codebook{1, {}}, {}, ReportDraft{}, false,
                   {}, false, std::nullopt);
    for (int i = 0; i < interviews; ++i) {
        InterviewRecord interview;
        interview.id = QUuid::createUuid();
        interview.code = QStringLiteral("P%1").arg(i + 1);
        interview.sourceName = interview.code + QStringLiteral(".txt");
        interview.status = InterviewStatus::ready();
        file.interviews.append(interview);
    }
    return file;
}

StudyModel *DelegateTest::modelOf(const QUuid &id) const
{
    return delegate->studies().value(id).model;
}

StudyModel *DelegateTest::closeAllWhileWorking(const StudyFile &study)
{
    delegate->open(study);
    StudyModel *model = modelOf(study.id);
    model->setProcessing(true);
    delegate->studies().value(study.id).window->close();
    EXPECT_TRUE(welcomeShown());
    delegate->welcomeWindow()->close();
    QCoreApplication::processEvents();
    return model;
}

bool DelegateTest::welcomeShown() const
{
    return delegate->welcomeWindow() && delegate->welcomeWindow()->isVisible();
}

} // namespace velmora::testing_support
