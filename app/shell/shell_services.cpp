#include "app/shell/shell_services.h"

#include "app/import/languages.h"
#include "app/study/study_model.h"
#include "app/study/theme_models.h"
#include "app/study/timer_source.h"
#include "core/engines/sample_study.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace velmora {

ShellServices ShellServices::standard()
{
    ShellServices services;
    services.studiesFolder = &StudyLibrary::folder;
    services.recent = &StudyLibrary::recent;
    services.sample = [] { return StudyLibrary::sample(); };
    services.makeSample = [] { return SampleStudy::make(); };
    services.moveToBin = &StudyLibrary::moveToBin;
    services.defaultLanguage = [] { return Languages::defaultCode(); };
    services.processQueue = [](StudyModel &model) { model.processQueue(); };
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
    services.hasTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    services.timers = TimerSource::qt();
    return services;
}

} // namespace velmora
