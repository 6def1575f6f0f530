#include "app/shell/shell_services.h"

#include "app/shell/shell_tr.h"
#include "app/study/study_model.h"
#include "app/study/theme_models.h"
#include "app/study/timer_source.h"
#include "core/study/platform_error.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

namespace velmora {

static QString folder()
{
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("Studies"));
    QDir().mkpath(path);
    return path;
}

ShellServices ShellServices::standard()
{
    ShellServices services;
    services.studiesFolder = folder;
    services.recent = [] { return QList<RecentStudy>(); };
    services.sample = []() -> StudyFile {
        throw PlatformError(ShellTr::tr("The sample study isn't part of this build."));
    };
    services.makeSample = services.sample;
    services.moveToBin = [](const QUuid &id) {
        QFile file(QDir(folder()).filePath(id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json")));
        if (!file.moveToTrash())
            throw PlatformError(file.errorString());
    };
    services.defaultLanguage = [] { return QStringLiteral("en"); };
    services.checkClaims = [](StudyModel &model) { model.checkClaims(ThemeModels::onDevice()); };
    services.alert = [](const QString &message, const QString &detail) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(detail);
        box.exec();
    };
    services.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    services.quit = [] { QCoreApplication::quit(); };
    services.timers = TimerSource::qt();
    return services;
}

} // namespace velmora
