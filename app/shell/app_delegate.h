#pragma once

#include "app/import/pipeline_delegate.h"
#include "app/shell/launch_options.h"
#include "app/shell/shell_services.h"
#include "app/study/text_finder.h"

#include <QHash>
#include <QLockFile>
#include <QMainWindow>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUuid>

#include <memory>

namespace velmora {

class StudyCommands;
class StudyModel;
class StudyWindow;

// The one controller of the application: applies the launch options, decides
// what opens at launch, owns every study window with its controller, keeps
// the controllers of closed windows whose processing still runs, shows the
// welcome window when nothing else is open, and saves the open studies at
// quit. Main thread only.
class AppDelegate : public QObject, public PipelineDelegate {
    Q_OBJECT

public:
    struct OpenStudy {
        StudyWindow *window = nullptr;
        StudyModel *model = nullptr;
    };

    static inline const QString welcomeTitle = QStringLiteral("Welcome to Velmora");
    static constexpr QSize welcomeSize{760, 540};

    AppDelegate(LaunchOptions options, ShellServices services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The one delegate while it lives.
    static AppDelegate *shared();

    const LaunchOptions &options() const { return m_options; }
    ShellServices &services() { return m_services; }
    StudyCommands &commands() const { return *m_commands; }

    // --- Life cycle -------------------------------------------------------

    // Typefaces, appearance and text size for this run, and the "showWelcome"
    // default; before any window.
    void willFinishLaunching();
    // Opens what the launch rules choose.
    void didFinishLaunching();
    // A second launch or a click on the tray item: the study window the
    // menus act on, else the welcome window, raised and activated.
    void reopen();
    // Saves every study open in a window; at quit.
    void willTerminate();
    // The Quit command: asks first about every open study that cannot be
    // saved, and quits only when each is settled.
    void quit();
    // Saves the study now and, when that fails, asks what to do until the
    // researcher settles it; false to keep the study open.
    bool settleBeforeClosing(StudyModel &model);
    // The processing queue of `model` has emptied.
    void finishedWorking(StudyModel &model) override;
    QSet<QString> openStudyLanguages() const override;

    // --- Studies ----------------------------------------------------------

    const QMap<QUuid, OpenStudy> &studies() const { return m_studies; }
    const QMap<QUuid, StudyModel *> &working() const { return m_working; }
    // Every controller open in a window or still working.
    QList<StudyModel *> liveStudies() const;
    // The study the menus act on: the key study window's, else any open one.
    StudyModel *keyStudy() const;
    QMainWindow *welcomeWindow() const { return m_welcome; }
    // The studies folder's file of a study.
    QString studyPath(const QUuid &id) const;

    void open(const QUuid &id);
    void open(const StudyFile &file);
    // The study in this file, saved back to it: a copy under another name
    // opens as itself.
    void openFile(const QString &path);
    // Shows the folder of a file in the file manager.
    void showInFolder(const QString &path);
    // The staged copy of the sample study; false when it cannot be built.
    bool openStaged();
    void newStudy();
    void openSample();
    void showWelcome();
    void moveToBin(StudyModel &model);
    void find(TextFinder::Action action);
    // The open action of the tray menu.
    void bringForward();

signals:
    // The welcome window became key: its list is read again.
    void welcomeActivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowClosing(StudyWindow *window);
    void quitWhenIdle();
    // The welcome window stays while work runs that no tray item shows.
    bool holdsWelcome() const;
    static void bringToFront(QWidget *window);
    void placeWindow(StudyWindow &window, const QUuid &id) const;
    void forget(StudyModel *model);
    // Takes the lock beside the study's file; false, having said so, when
    // another copy of Velmora holds it.
    bool lockStudy(const StudyFile &file, const QString &path);
    void open(const StudyFile &file, const QString &path);
    // Another program changed or removed the study's file.
    void resolveConflict(StudyModel *model);
    // Writes the study as a new study of its own, and opens it.
    bool keepAsNewStudy(StudyModel &model);
    // Writes a copy of the study where the researcher chooses.
    bool saveCopy(StudyModel &model);

    LaunchOptions m_options;
    ShellServices m_services;
    QPointer<QMainWindow> m_welcome;
    QMap<QUuid, OpenStudy> m_studies;
    QMap<QUuid, StudyModel *> m_working;
    std::unique_ptr<StudyCommands> m_commands;
    // The lock beside each study file a controller here can write.
    QHash<QUuid, std::shared_ptr<QLockFile>> m_locks;
    // A study being settled asks its own question.
    bool m_settling = false;
    bool m_staging = false;
    bool m_quitting = false;
};

} // namespace velmora
