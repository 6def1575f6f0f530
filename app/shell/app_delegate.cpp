/*
 * Decides what opens at launch, and opens, shows, saves and closes studies. A study with a window
 * sits in m_studies; when the window closes, its controller either moves to m_working, while it is
 * still processing or held, or is let go. Opening takes a lock file, builds the controller and
 * window, and wires the close path: mayClose settles unsaved changes, then windowClosing() takes
 * the study out of m_studies. The lock stays in m_locks until the controller goes. With m_working
 * empty and no main window visible, quitWhenIdle() asks for the quit.
 */
#include "app/shell/app_delegate.h"

#include "app/design/appearance.h"
#include "app/design/application_look.h"
#include "app/import/activity.h"
#include "app/design/text_size.h"
#include "app/design/typeface.h"
#include "app/shell/shell_settings.h"
#include "app/shell/shell_tr.h"
#include "app/shell/soak.h"
#include "app/shell/study_commands.h"
#include "app/shell/study_opening.h"
#include "app/shell/study_window.h"
#include "app/shell/welcome_view.h"
#include "app/study/stored_settings.h"
#include "app/study/study_model.h"
#include "app/study/timer_source.h"
#include "core/study/decoding_error.h"
#include "core/study/platform_error.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace velmora {

// A QPointer, so shared() returns null again once the delegate is destroyed.
static QPointer<AppDelegate> s_shared;

static QString uuidText(const QUuid &id)
{
    // This exact form names the study's file and is what the launch option is matched against, so
    // both must go through here: {3f2a...} becomes 3F2A...
    return id.toString(QUuid::WithoutBraces).toUpper();
}

AppDelegate::AppDelegate(LaunchOptions options, ShellServices services, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_services(std::move(services)),
      m_commands(std::make_unique<StudyCommands>(*this))
{
    // open() hands the timers to the controllers and moveToBin() calls them directly, so they are
    // filled in before either can run.
    if (!m_services.timers)
        m_services.timers = TimerSource::qt();
    s_shared = this;
    PipelineDelegate::setShared(this);
    // Sees the quit before the windows close, and the welcome window's events.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

AppDelegate::~AppDelegate()
{
    // Cleared only if this delegate is still the registered one; another may have taken its place.
    if (PipelineDelegate::shared() == this)
        PipelineDelegate::setShared(nullptr);
    for (const OpenStudy &open : std::as_const(m_studies)) {
        // Cut off first: a closing signal arriving here would run windowClosing(), which erases
        // from the map this loop is walking.
        open.window->disconnect(this);
        // The window was built on a reference to the model, so it goes before the model.
        delete open.window;
        delete open.model;
    }
    qDeleteAll(m_working);
    // Not watched while it is destroyed: its events would be compared with a
    // window that is no longer one.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    delete m_welcome;
}

AppDelegate *AppDelegate::shared()
{
    return s_shared;
}

void AppDelegate::willFinishLaunching()
{
    Typeface::registerFaces();
    Appearance::shared().watchPortal(QDBusConnection::sessionBus());
    Appearance::shared().force(m_options.appearance);
    ApplicationLook::install();
    // For this run only: the stored scale is what the next launch starts from.
    if (m_options.textSize)
        TextSize::shared().setScale(*m_options.textSize);
    // The "showWelcome" default lives with its key (ShellSettings).
}

// The first rule that applies wins: the staged import, the demo sample, the study asked for, the
// welcome window, the first recent study. With none of them, the welcome window is shown.
void AppDelegate::didFinishLaunching()
{
    // The pause switch and the lines exist before any study starts working.
    Activity::shared();
    if (m_options.stage == u"import" && openStaged())
        return;
    if (m_options.demo) {
        openSample();
        return;
    }
    if (m_options.study) {
        // The start of an id is enough: 3f2a becomes 3F2A and opens the first recent study whose
        // id begins with it. Without a match the rules below decide.
        const QString start = m_options.study->toUpper();
        for (const StudyLibrary::Entry &entry : m_services.recent()) {
            if (uuidText(entry.id).startsWith(start)) {
                open(entry.id);
                return;
            }
        }
    }
    if (m_options.welcome || ShellSettings::showWelcome()) {
        showWelcome();
        return;
    }
    const QList<StudyLibrary::Entry> recent = m_services.recent();
    if (!recent.isEmpty()) {
        open(recent.first().id);
        return;
    }
    showWelcome();
}

void AppDelegate::reopen()
{
    // Raised and activated even when another application covers it.
    if (StudyModel *model = keyStudy()) {
        bringToFront(m_studies.value(model->file().id).window);
        return;
    }
    showWelcome();
}

void AppDelegate::willTerminate()
{
    // Two passes, so that waiting for one study's write does not hold back the start of the next
    // one's.
    for (const OpenStudy &open : std::as_const(m_studies))
        open.model->saveNow();
    // The writes run off the main thread: they must land before the process
    // ends.
    for (const OpenStudy &open : std::as_const(m_studies))
        open.model->waitForWrites();
}

void AppDelegate::quit()
{
    // Settling one study may open another (a version kept as a new study).
    const QList<OpenStudy> open = m_studies.values();
    for (const OpenStudy &study : open) {
        // One refusal calls off the whole quit, and the studies after it are not asked about.
        if (!settleBeforeClosing(*study.model))
            return;
    }
    if (m_services.quit)
        m_services.quit();
}

void AppDelegate::finishedWorking(StudyModel &model)
{
    const auto found = m_working.constFind(model.file().id);
    // Only a controller whose window has closed is in m_working, so a study with a window is left
    // alone here. The pointer is compared too, because the id alone does not show that the entry
    // is this controller.
    if (found == m_working.cend() || *found != &model || model.isHeld())
        return;
    m_working.erase(found);
    m_locks.remove(model.file().id);
    // This can run from the model's own holdsEnded signal, so the deletion waits for the event
    // loop.
    model.deleteLater();
    quitWhenIdle();
}

QSet<QString> AppDelegate::openStudyLanguages() const
{
    QSet<QString> languages;
    for (const StudyModel *model : liveStudies())
        languages.insert(model->file().language);
    return languages;
}

// A controller is in one map at a time: open() takes it out of m_working before adding it to
// m_studies, and windowClosing() does the reverse. The list therefore holds no controller twice.
QList<StudyModel *> AppDelegate::liveStudies() const
{
    QList<StudyModel *> models;
    for (const OpenStudy &open : m_studies)
        models.append(open.model);
    models.append(m_working.values());
    return models;
}

StudyModel *AppDelegate::keyStudy() const
{
    const QWidget *active = QApplication::activeWindow();
    for (const OpenStudy &open : m_studies) {
        if (open.window == active)
            return open.model;
    }
    // With the welcome window or another application in front, no study window matches and the
    // map's first study stands in. Null means that no study has a window.
    return m_studies.isEmpty() ? nullptr : m_studies.first().model;
}

QString AppDelegate::studyPath(const QUuid &id) const
{
    return QDir(m_services.studiesFolder()).filePath(uuidText(id) + QStringLiteral(".json"));
}

void AppDelegate::open(const QUuid &id)
{
    if (const auto found = m_studies.constFind(id); found != m_studies.cend()) {
        bringToFront(found->window);
        return;
    }
    // The working controller's own file is passed on, not the one on disk, which may lag behind
    // it. The inner open() then takes that same controller back and gives it a new window.
    if (StudyModel *model = m_working.value(id)) {
        open(model->file());
        return;
    }
    openFile(studyPath(id));
}

void AppDelegate::openFile(const QString &path)
{
    StudyFile file;
    try {
        file = StudyFile::load(path);
    } catch (const DecodingError &error) {
        // The error's path is a place inside the file, so it is added after the file's own path
        // when there is one.
        const QString where = error.path().isEmpty()
                                  ? path
                                  : ShellTr::tr("%1, at %2").arg(QDir::toNativeSeparators(path), error.path());
        m_services.alert(ShellTr::tr("Velmora couldn't open this study."),
                         ShellTr::tr("%1\n%2").arg(error.description(), where));
        return;
    } catch (const PlatformError &error) {
        m_services.alert(ShellTr::tr("Velmora couldn't open this study."),
                         ShellTr::tr("%1\n%2").arg(error.description(), QDir::toNativeSeparators(path)));
        return;
    }
    // The id is known only once the file is read. A copy of an open study stored elsewhere carries
    // the same id, and brings up the window already open.
    if (const auto found = m_studies.constFind(file.id); found != m_studies.cend()) {
        bringToFront(found->window);
        return;
    }
    open(file, path);
}

void AppDelegate::showInFolder(const QString &path)
{
    // Opens the folder that holds the file, not the file: /a/b/X.json opens /a/b.
    if (m_services.openURL)
        m_services.openURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void AppDelegate::open(const StudyFile &file)
{
    open(file, studyPath(file.id));
}

void AppDelegate::open(const StudyFile &file, const QString &path)
{
    if (const auto found = m_studies.constFind(file.id); found != m_studies.cend()) {
        found->window->raise();
        found->window->activateWindow();
        if (m_welcome)
            m_welcome->hide();
        return;
    }
    // take() also removes the entry, so the controller is not in both maps. Its lock is still in
    // m_locks from the first opening, which is why only a new controller asks for one.
    StudyModel *model = m_working.take(file.id);
    if (!model) {
        // A staged study takes no lock. When the lock is refused, lockStudy() has already told the
        // user.
        if (!m_staging && !lockStudy(file, path))
            return;
        model = new StudyModel(file, path, m_services.timers, this);
        QPointer<StudyModel> weakModel = model;
        connect(model, &StudyModel::saveConflict, this, [this, weakModel] {
            // Asked once the save's own call has returned.
            QTimer::singleShot(0, this, [this, weakModel] {
                // Things may have changed by the time the timer fires: the model may be gone or
                // the conflict over. While settleBeforeClosing() is asking about the same
                // conflict, a second question must not appear.
                if (weakModel && !m_settling && weakModel->hasConflict())
                    resolveConflict(weakModel);
            });
        });
        // A closed window's controller kept for a task is let go, saved, once
        // the task ends.
        connect(model, &StudyModel::holdsEnded, this, [this, model] {
            // With a window open again the study is no longer in m_working, and nothing is let go.
            // A controller that is still processing stays too.
            if (m_working.value(model->file().id) != model || model->isProcessing())
                return;
            model->saveNow();
            finishedWorking(*model);
        });
    }

    StudyOpening::applyOptions(*model, m_options);
    if (m_options.check && m_services.checkClaims)
        m_services.checkClaims(*model);
    if (m_options.soak)
        Soak::start(*model, m_services.timers);

    auto *window = new StudyWindow(*model);
    window->setMenuBar(m_commands->menuBar(window));
    m_commands->watch(*window);
    placeWindow(*window, file.id);
    QPointer<StudyModel> settled = model;
    // The window asks this before it closes; false keeps it open. With the controller already gone
    // there is nothing to settle.
    window->mayClose = [this, settled] { return !settled || settleBeforeClosing(*settled); };
    QPointer<StudyWindow> weak = window;
    // The controller can outlive its window in m_working, so it holds the window weakly. Reopening
    // the study replaces this callback with one for the new window.
    model->onClose = [weak] {
        if (weak)
            weak->close();
    };
    connect(window, &StudyWindow::closing, this, &AppDelegate::windowClosing);
    // Entered before the window is shown, because keyStudy() recognises an active window only
    // through this map.
    m_studies.insert(file.id, {window, model});

    bringToFront(window);
    if (m_welcome)
        m_welcome->hide();

    // Work left unfinished in the file is taken up again on opening, except in a run started with
    // a stage option.
    if (!m_options.stage && StudyOpening::hasUnfinished(model->file()) && m_services.processQueue)
        m_services.processQueue(*model);
}

void AppDelegate::placeWindow(StudyWindow &window, const QUuid &id) const
{
    // Runs for a shot or a film neither read a stored frame nor, lacking the property set below,
    // store one on closing.
    const bool keepsFrame = !m_options.shot && !m_options.film;
    if (keepsFrame) {
        const QByteArray frame = QSettings().value(ShellSettings::frameKey(id)).toByteArray();
        if (!frame.isEmpty())
            window.restoreGeometry(frame);
    }
    // Only the size of the stored frame survives, since the position is always replaced by the
    // centre of the primary screen. A 1000 by 700 frame on a 1920 by 1040 area starting at 0,0
    // lands at 460,170.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    // windowClosing() reads this property and saves the geometry only if it is set.
    if (keepsFrame)
        window.setProperty("velmoraFrameKey", ShellSettings::frameKey(id));
}

bool AppDelegate::openStaged()
{
    if (!m_services.makeSample)
        return false;
    StudyFile staged;
    try {
        staged = StudyOpening::staged(m_services.makeSample(), m_options.film.has_value());
    } catch (const std::exception &) {
        // Staging is a demonstration: without a sample the normal rules open.
        return false;
    }
    // Lets open() skip the lock for this one call.
    m_staging = true;
    open(staged);
    m_staging = false;
    // Marked as removed once it is open, so that the staged study is not written to disk.
    if (StudyModel *model = m_studies.value(staged.id).model)
        model->setRemoved(true);
    return true;
}

void AppDelegate::newStudy()
{
    // An empty study is reused before another is made: the first recent one that is not the sample
    // and has no interviews opens instead.
    for (const StudyLibrary::Entry &entry : m_services.recent()) {
        if (!entry.isSample && entry.interviews == 0) {
            open(entry.id);
            return;
        }
    }
    StudyFile file(QUuid::createUuid(), ShellTr::tr("Untitled study"), QString(), m_services.defaultLanguage(),
                   Date::now(), Codebook{1, {}}, {}, ReportDraft{}, true, {}, false, false);
    try {
        file.save(studyPath(file.id));
    } catch (const std::exception &) {
        // The controller's own saving writes it later and reports a failure.
    }
    open(file);
}

void AppDelegate::openSample()
{
    StudyFile sample;
    try {
        sample = m_services.sample();
    } catch (const PlatformError &error) {
        m_services.alert(ShellTr::tr("Velmora couldn't open this study."), error.description());
        return;
    } catch (const DecodingError &error) {
        m_services.alert(ShellTr::tr("Velmora couldn't open this study."), error.description());
        return;
    } catch (const std::exception &error) {
        // The two error types above bring their own description; for other exceptions what() is
        // all there is.
        m_services.alert(ShellTr::tr("Velmora couldn't open this study."), QString::fromUtf8(error.what()));
        return;
    }
    open(sample);
}

void AppDelegate::showWelcome()
{
    // Built once and kept. Opening a study only hides it, so later calls show the same window
    // again.
    if (!m_welcome) {
        auto *window = new QMainWindow;
        window->setWindowTitle(welcomeTitle);
        window->setCentralWidget(new WelcomeView(*this));
        window->setMenuBar(m_commands->menuBar(window));
        // The menu bar takes its height from the window, so that height is added to leave the view
        // its full size: a bar of 24 makes the window 24 taller.
        window->setFixedSize(welcomeSize + QSize(0, window->menuBar()->sizeHint().height()));
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_welcome = window;
    }
    bringToFront(m_welcome);
}

void AppDelegate::moveToBin(StudyModel &model)
{
    const auto found = m_studies.constFind(model.file().id);
    // Only a study with a window can be moved from here.
    if (found == m_studies.cend())
        return;
    try {
        m_services.moveToBin(model.file().id);
    } catch (const std::exception &) {
        m_services.alert(ShellTr::tr("Velmora couldn't move “%1” to the Bin.").arg(model.file().name),
                         ShellTr::tr("It's still here, unchanged. Try again, or check there's room on the disk."));
        return;
    }
    // Set only after the move has worked, so a failed move leaves the study open and still saving.
    model.setRemoved(true);
    QPointer<StudyWindow> window = found->window;
    // The pending close lives on the window, so it goes with it.
    auto pending = std::shared_ptr<TimerSource::Pending>(
        m_services.timers->start(std::chrono::milliseconds(400), [window] {
            // The user may close the window within the 400 milliseconds.
            if (window)
                window->close();
        }));
    window->setProperty("velmoraPendingClose", QVariant::fromValue(pending));
}

void AppDelegate::find(TextFinder::Action action)
{
    StudyModel *model = keyStudy();
    if (!model)
        return;
    auto *view = qobject_cast<QWidget *>(model->transcriptText.data());
    // The same object is needed twice, as a widget for the focus and as a TextFinder for the
    // action. TextFinder is reached with dynamic_cast, and either result may be null.
    auto *finder = dynamic_cast<TextFinder *>(model->transcriptText.data());
    // The transcript handles the action only when it is really on screen. Otherwise just
    // showFindInterface has a substitute, the sheet that searches the study; the other actions do
    // nothing.
    if (model->place() == Place::sessions && model->openInterview() && view && finder && view->window()
        && view->window()->isVisible()) {
        view->setFocus();
        if (action == TextFinder::Action::showFindInterface)
            finder->collapseSelectionToStart();
        finder->performFind(action);
        return;
    }
    if (action == TextFinder::Action::showFindInterface)
        model->setSheet(StudySheet::plain(StudySheet::Kind::findInStudy));
}

// Looks for work in progress first: a window whose study is processing, then a working study
// without a window, which gets a new one. Failing that, it shows any open study, or the welcome
// window.
void AppDelegate::bringForward()
{
    for (const OpenStudy &open : std::as_const(m_studies)) {
        if (open.model->isProcessing()) {
            bringToFront(open.window);
            return;
        }
    }
    if (!m_working.isEmpty()) {
        open(m_working.first()->file());
        return;
    }
    if (!m_studies.isEmpty()) {
        bringToFront(m_studies.first().window);
        return;
    }
    showWelcome();
}

void AppDelegate::windowClosing(StudyWindow *window)
{
    for (auto it = m_studies.begin(); it != m_studies.end(); ++it) {
        if (it->window != window)
            continue;
        StudyModel *model = it->model;
        // Copied now, because the erase below ends the iterator and the id is needed after it.
        const QUuid id = it.key();
        // Settings that cannot be read are not written over for a frame.
        if (const QVariant key = window->property("velmoraFrameKey"); key.isValid()) {
            if (StoredSettings::readable())
                QSettings().setValue(key.toString(), window->saveGeometry());
        }
        // Settled before the window agreed to close: this writes only what
        // changed since.
        model->saveNow();
        m_studies.erase(it);
        window->disconnect(this);
        // This runs inside the window's own closing signal, so the window must live until that
        // call returns.
        window->deleteLater();
        // A removed study is let go even while it is processing, since its results are no longer
        // to be written.
        if ((model->isProcessing() || model->isHeld()) && !model->isRemoved())
            m_working.insert(id, model);
        else
            forget(model);
        // Closing the last study window brings up the welcome window, even when a controller goes
        // on working without one.
        if (m_studies.isEmpty())
            showWelcome();
        return;
    }
}

void AppDelegate::forget(StudyModel *model)
{
    model->onClose = {};
    // Its last write must land before the controller goes.
    model->waitForWrites();
    // Given up only after the wait above, or another copy of the application could open the file
    // while the last write is still on its way.
    m_locks.remove(model->file().id);
    model->deleteLater();
}

bool AppDelegate::lockStudy(const StudyFile &file, const QString &path)
{
    // The lock lies beside the study: X.json gets X.json.lock.
    auto lock = std::make_shared<QLockFile>(path + QStringLiteral(".lock"));
    // Held as long as the study is open; only a lock whose process is gone
    // is stale.
    lock->setStaleLockTime(0);
    // Zero means no waiting: the lock is had at once or the open is refused.
    if (lock->tryLock(0)) {
        // Destroying the QLockFile releases the lock, so the study stays locked for as long as
        // this entry exists, and removing the entry is the unlock.
        m_locks.insert(file.id, lock);
        return true;
    }
    if (lock->error() != QLockFile::LockFailedError)
        // No lock can be made here (a read-only folder): saving says why.
        return true;
    qint64 pid = 0;
    QString host;
    QString application;
    // If the lock file cannot be read, the values above stand: the process shows as 0 and the host
    // as "this computer".
    lock->getLockInfo(&pid, &host, &application);
    m_services.alert(ShellTr::tr("Velmora couldn't open “%1”: another copy of Velmora has it open.").arg(file.name),
                     ShellTr::tr("It is open in the Velmora running as process %1 on %2. Close the study there, "
                                 "then open it here.")
                         .arg(pid)
                         .arg(host.isEmpty() ? ShellTr::tr("this computer") : host));
    return false;
}

// True means the window may close, either because the save left nothing to ask about or because
// the user chose what happens to the changes. False keeps it open with the changes in it.
bool AppDelegate::settleBeforeClosing(StudyModel &model)
{
    // Holds back the conflict question queued by open(). The earlier value returns on every way
    // out.
    const QScopedValueRollback settling(m_settling, true);
    for (;;) {
        const StudyWriter::Outcome outcome = model.saveAndWait();
        const QString name = model.file().name;
        QString message;
        QString detail;
        QStringList buttons;
        enum class Choice { retry, keepNew, copy, discard };
        // Runs parallel to buttons: the index of the button pressed picks the choice, so both
        // lists must keep the same order. Button 0 is Retry after a failure, Keep as New Study
        // after a conflict and Save a Copy for a read-only study.
        QList<Choice> choices;
        switch (outcome) {
        case StudyWriter::Outcome::written:
        case StudyWriter::Outcome::unchanged:
        case StudyWriter::Outcome::skipped:
            return true;
        case StudyWriter::Outcome::failed:
            message = ShellTr::tr("Velmora couldn't save “%1”.").arg(name);
            detail = ShellTr::tr("Your latest changes are only in this window. Make room on the disk and choose "
                                 "Retry, or save a copy somewhere else.\n%1")
                         .arg(model.saveFailure());
            buttons = {ShellTr::tr("Retry"), ShellTr::tr("Save a Copy…"), ShellTr::tr("Close Without Saving")};
            choices = {Choice::retry, Choice::copy, Choice::discard};
            break;
        case StudyWriter::Outcome::conflict:
            message = ShellTr::tr("Velmora didn't save “%1”: its file was changed or removed outside Velmora.")
                          .arg(name);
            detail = ShellTr::tr("Your version is only in this window. Keep it as a new study, save a copy "
                                 "somewhere else, or close without saving.");
            buttons = {ShellTr::tr("Keep as New Study"), ShellTr::tr("Save a Copy…"),
                       ShellTr::tr("Close Without Saving")};
            choices = {Choice::keepNew, Choice::copy, Choice::discard};
            break;
        case StudyWriter::Outcome::readOnly:
            message = ShellTr::tr("Velmora didn't save your changes to “%1”: a newer Velmora made it.").arg(name);
            detail = ShellTr::tr("Your changes are only in this window. Save a copy somewhere else, or close "
                                 "without saving.");
            buttons = {ShellTr::tr("Save a Copy…"), ShellTr::tr("Close Without Saving")};
            choices = {Choice::copy, Choice::discard};
            break;
        }
        // A dismissed question, or no way to ask one, counts as a refusal, so unsaved changes are
        // not dropped silently.
        const int chosen = m_services.ask ? m_services.ask(message, detail, buttons) : -1;
        if (chosen < 0 || chosen >= choices.size())
            return false;
        switch (choices[chosen]) {
        // continue goes back to the loop and saves again, while break leaves only the switch and
        // settles the study.
        case Choice::retry:
            continue;
        case Choice::keepNew:
            // If the new study could not be written, the changes still exist only here, so the
            // save is tried again and the question returns if that fails.
            if (!keepAsNewStudy(model))
                continue;
            break;
        case Choice::copy:
            if (!saveCopy(model))
                continue;
            break;
        case Choice::discard:
            break;
        }
        // Settled: nothing of this controller is written from now on, and
        // its processing stops.
        model.setRemoved(true);
        return true;
    }
}

bool AppDelegate::saveCopy(StudyModel &model)
{
    const QString path = m_services.chooseCopyPath ? m_services.chooseCopyPath(model.file().name) : QString();
    // No path chosen is no copy made: the caller goes back to its question.
    if (path.isEmpty())
        return false;
    try {
        // The copy keeps the study's id, so opening it while the original is open only raises the
        // original's window.
        model.file().save(path);
    } catch (const std::exception &error) {
        m_services.alert(ShellTr::tr("Velmora couldn't save a copy of “%1”.").arg(model.file().name),
                         ShellTr::tr("%1\nChoose another place, or make room on the disk.")
                             .arg(QString::fromUtf8(error.what())));
        return false;
    }
    return true;
}

bool AppDelegate::keepAsNewStudy(StudyModel &model)
{
    StudyFile copy = model.file();
    // The new id also gives a new file name through studyPath(), so the file changed on disk is
    // left as it is. A study named Pilot becomes "Pilot (your version)".
    copy.id = QUuid::createUuid();
    copy.name = ShellTr::tr("%1 (your version)").arg(copy.name);
    copy.isSample = false;
    try {
        copy.save(studyPath(copy.id));
    } catch (const std::exception &error) {
        m_services.alert(ShellTr::tr("Velmora couldn't keep your version of “%1”.").arg(model.file().name),
                         ShellTr::tr("%1\nMake room on the disk, or save a copy somewhere else.")
                             .arg(QString::fromUtf8(error.what())));
        return false;
    }
    // Written first, so the new controller starts from a file that exists. This adds to m_studies,
    // which is why quit() walks a copy.
    open(copy);
    return true;
}

void AppDelegate::resolveConflict(StudyModel *model)
{
    // This comes from a timer, so the window may have closed since, or the study may have been
    // opened again with another controller.
    const auto found = m_studies.constFind(model->file().id);
    if (found == m_studies.cend() || found->model != model)
        return;
    // Reload is offered only when there is a file to read, so an answer of 1 below implies that it
    // existed.
    const bool onDisk = QFile::exists(model->url());
    QStringList buttons{ShellTr::tr("Keep as New Study")};
    if (onDisk)
        buttons << ShellTr::tr("Reload");
    const QString detail = onDisk ? ShellTr::tr("Velmora has written nothing over it. Keep your version as a new "
                                                "study, or reload the file and leave your changes.")
                                  : ShellTr::tr("Velmora has written nothing in its place. Keep your version as a "
                                                "new study, or close it later without saving.");
    const QString message =
        ShellTr::tr("“%1” was changed or removed outside Velmora.").arg(model->file().name);
    const int chosen = m_services.ask ? m_services.ask(message, detail, buttons) : -1;
    if (chosen < 0)
        return;
    // Copied before the close, which hands the model over for deletion.
    const QUuid id = model->file().id;
    QPointer<StudyWindow> window = found->window;
    // The version is kept before anything is given up: if that fails, the old window stays open
    // with its changes.
    if (chosen == 0 && !keepAsNewStudy(*model))
        return;
    // The old window goes without writing anything.
    model->setRemoved(true);
    if (window)
        window->close();
    // Relies on the close having run windowClosing(), which takes the study out of m_studies and
    // releases its lock. Otherwise open() would only raise the old window instead of loading the
    // file from disk.
    if (chosen == 1)
        open(id);
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        // The windows are closed within the quit; a quit that is refused
        // ends the moment.
        m_quitting = true;
        QTimer::singleShot(0, this, [this] { m_quitting = false; });
    }
    if (watched == m_welcome) {
        if (event->type() == QEvent::WindowActivate)
            emit welcomeActivated();
        else if (event->type() == QEvent::Close && holdsWelcome()) {
            // Without a tray nothing would show the work that goes on.
            event->ignore();
            // ignore() tells Qt that the close is refused, and true keeps the event from the
            // window, which would otherwise handle it and could accept it.
            return true;
        } else if (event->type() == QEvent::Close)
            // After the close has taken the window off the screen.
            QTimer::singleShot(0, this, &AppDelegate::quitWhenIdle);
    }
    return QObject::eventFilter(watched, event);
}

// The welcome window may not close while studies work without a window, unless a tray shows them
// or the application is quitting. A missing hasTray counts as no tray.
bool AppDelegate::holdsWelcome() const
{
    return !m_quitting && !m_working.isEmpty() && !(m_services.hasTray && m_services.hasTray());
}

void AppDelegate::quitWhenIdle()
{
    // No Dock to run on unseen: with nothing shown and nothing working, quit.
    if (!m_working.isEmpty())
        return;
    // Only visible main windows count, so a hidden welcome window or a leftover popup does not
    // keep the application running.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow *>(window))
            return;
    }
    if (m_services.quit)
        m_services.quit();
}

void AppDelegate::bringToFront(QWidget *window)
{
    // Clears the minimized flag alone, so a maximized window comes back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // The native handle may not exist before show(), so it is looked up only here.
    if (QWindow *handle = window->windowHandle())
        handle->requestActivate();
}

} // namespace velmora
