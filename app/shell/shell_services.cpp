#include "app/shell/shell_services.h"

#include "app/import/languages.h"
#include "app/shell/shell_tr.h"
#include "app/study/study_model.h"
#include "app/study/theme_models.h"
#include "app/study/timer_source.h"
#include "core/engines/sample_study.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace velmora {

ShellServices ShellServices::standard()
{
    ShellServices services;
    services.studiesFolder = &StudyLibrary::folder;
    services.recent = &StudyLibrary::recent;
    services.listing = &StudyLibrary::list;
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
    services.ask = [](const QString &message, const QString &detail, const QStringList &buttons) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), message, QMessageBox::NoButton,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(detail);
        QList<QAbstractButton *> added;
        for (const QString &text : buttons)
            added.append(box.addButton(text, added.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
        QAbstractButton *cancel = box.addButton(QMessageBox::Cancel);
        if (!added.isEmpty())
            box.setDefaultButton(qobject_cast<QPushButton *>(added.first()));
        box.setEscapeButton(cancel);
        box.exec();
        return int(added.indexOf(box.clickedButton()));
    };
    services.chooseCopyPath = [](const QString &name) {
        const QString start = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(name + QStringLiteral(".json"));
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Velmora"), start,
                                            ShellTr::tr("Velmora study (*.json)"));
    };
    services.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    services.quit = [] { QCoreApplication::quit(); };
    services.hasTray = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    services.timers = TimerSource::qt();
    return services;
}

} // namespace velmora
