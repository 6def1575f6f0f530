#include "app/shell/study_commands.h"

#include "app/design/text_size.h"
#include "app/model_choice/settings_window.h"
#include "app/shell/app_delegate.h"
#include "app/shell/shell_tr.h"
#include "app/shell/study_window.h"
#include "app/study/study_model.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrlQuery>

#ifndef VELMORA_UPDATE_ENDPOINT
#define VELMORA_UPDATE_ENDPOINT "https://velmora.invalid"
#endif

namespace velmora {

QUrl StudyCommands::updateURL(const QString &endpoint, const QString &version)
{
    QUrl url(endpoint + QStringLiteral("/update"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QString::fromUtf8(QUrl::toPercentEncoding(version)));
    url.setQuery(query);
    return url;
}

static void sendToFocus(const char *slot)
{
    // Only text widgets have these slots; elsewhere the command does nothing.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

StudyCommands::StudyCommands(AppDelegate &delegate, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_undoGroup(new QUndoGroup(this))
{
    AppDelegate *d = &delegate;
    using Action = TextFinder::Action;

    Menu file{ShellTr::tr("&File"), {}};
    add(file, ShellTr::tr("New Study"), QKeySequence(Qt::CTRL | Qt::Key_N), [d] { d->newStudy(); });
    add(file, ShellTr::tr("Open the Sample Study"), {}, [d] { d->openSample(); });
    add(file, ShellTr::tr("Welcome to Velmora"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0),
        [d] { d->showWelcome(); });
    file.items.append(nullptr);
    const auto sheet = [this](StudySheet::Kind kind) {
        return onStudy([kind](StudyModel &m) { m.setSheet(StudySheet::plain(kind)); });
    };
    add(file, ShellTr::tr("Export…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
        sheet(StudySheet::Kind::exportStudy));
    add(file, ShellTr::tr("Methods Record…"), {}, sheet(StudySheet::Kind::methodsRecord));
    add(file, ShellTr::tr("Journal…"), QKeySequence(Qt::CTRL | Qt::Key_J), sheet(StudySheet::Kind::journal));
    add(file, ShellTr::tr("Names and Terms…"), {}, sheet(StudySheet::Kind::namesAndTerms));
    file.items.append(nullptr);
    add(file, ShellTr::tr("Move Study to Bin…"), {}, sheet(StudySheet::Kind::moveToBin));
    file.items.append(nullptr);
    add(file, ShellTr::tr("Close Window"), QKeySequence::Close, [] {
        if (QWidget *window = QApplication::activeWindow())
            window->close();
    });
    add(file, ShellTr::tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [d] { d->quit(); });

    Menu edit{ShellTr::tr("&Edit"), {}};
    QAction *undo = m_undoGroup->createUndoAction(this, ShellTr::tr("Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undoGroup->createRedoAction(this, ShellTr::tr("Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit.items << undo << redo << nullptr;
    add(edit, ShellTr::tr("Cut"), QKeySequence::Cut, [] { sendToFocus("cut"); });
    add(edit, ShellTr::tr("Copy"), QKeySequence::Copy, [] { sendToFocus("copy"); });
    add(edit, ShellTr::tr("Paste"), QKeySequence::Paste, [] { sendToFocus("paste"); });
    add(edit, ShellTr::tr("Select All"), QKeySequence::SelectAll, [] { sendToFocus("selectAll"); });
    edit.items.append(nullptr);
    add(edit, ShellTr::tr("Find in This Interview…"), QKeySequence(Qt::CTRL | Qt::Key_F),
        [d] { d->find(Action::showFindInterface); });
    add(edit, ShellTr::tr("Find Next"), QKeySequence(Qt::CTRL | Qt::Key_G), [d] { d->find(Action::nextMatch); });
    add(edit, ShellTr::tr("Find Previous"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
        [d] { d->find(Action::previousMatch); });
    add(edit, ShellTr::tr("Find in Study…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
        sheet(StudySheet::Kind::findInStudy));
    edit.items.append(nullptr);
    add(edit, ShellTr::tr("Correct This Turn"), {}, onStudy([](StudyModel &m) {
            if (m.editTurnAtCaret)
                m.editTurnAtCaret();
        }));
    add(edit, ShellTr::tr("Next Word Worth a Listen"), {}, onStudy([](StudyModel &m) {
            if (m.nextWorthAListen)
                m.nextWorthAListen();
        }));
    const auto move = [this](bool start, bool forward) {
        return onStudy([start, forward](StudyModel &m) {
            if (const auto excerpt = m.selectedExcerpt())
                m.moveEnd(*excerpt, start, forward);
        });
    };
    add(edit, ShellTr::tr("Move Passage End Later"), {}, move(false, true));
    add(edit, ShellTr::tr("Move Passage End Earlier"), {}, move(false, false));
    add(edit, ShellTr::tr("Move Passage Start Later"), {}, move(true, true));
    add(edit, ShellTr::tr("Move Passage Start Earlier"), {}, move(true, false));
    // The palette's hint names this key: it files the selected passage in
    // the finding being written.
    add(edit, ShellTr::tr("Add Passage to Finding"), QKeySequence(Qt::CTRL | Qt::Key_E), onStudy([](StudyModel &m) {
            if (const auto excerpt = m.selectedExcerpt())
                m.addToCurrentFinding(*excerpt);
        }));
    edit.items.append(nullptr);
    add(edit, ShellTr::tr("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), [] {
        SettingsWindow::showShared([] {
            const AppDelegate *delegate = AppDelegate::shared();
            return delegate ? delegate->openStudyLanguages() : QSet<QString>();
        });
    });

    Menu view{ShellTr::tr("&View"), {}};
    TextSize *size = &TextSize::shared();
    m_bigger = add(view, ShellTr::tr("Make Text Bigger"), QKeySequence(Qt::CTRL | Qt::Key_Plus), [size] { size->bigger(); });
    // Ctrl+= reaches the same item: "+" needs Shift on most keyboards.
    m_bigger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_smaller = add(view, ShellTr::tr("Make Text Smaller"), QKeySequence(Qt::CTRL | Qt::Key_Minus), [size] { size->smaller(); });
    m_actualSize = add(view, ShellTr::tr("Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), [size] { size->set(1); });
    view.items.append(nullptr);
    connect(size, &TextSize::scaleChanged, this, &StudyCommands::updateTextSize);
    updateTextSize();

    Menu go{ShellTr::tr("&Go"), {}};
    for (qsizetype i = 0; i < allPlaces().size(); ++i) {
        const Place place = allPlaces()[i];
        QString title = rawValue(place);
        title[0] = title[0].toUpper();
        add(go, title, QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)), onStudy([place](StudyModel &m) {
                if (m.place() != place)
                    m.setPlace(place);
            }));
    }
    go.items.append(nullptr);
    m_palette = add(go, ShellTr::tr("Do or Ask Anything"), QKeySequence(Qt::CTRL | Qt::Key_K),
                    onStudy([](StudyModel &m) { m.setShowPalette(!m.showPalette()); }));

    Menu help{ShellTr::tr("&Help"), {}};
    add(help, ShellTr::tr("About Velmora"), {}, [] {
        QMessageBox::about(QApplication::activeWindow(), ShellTr::tr("About Velmora"),
                           ShellTr::tr("Velmora %1").arg(QCoreApplication::applicationVersion()));
    });
    add(help, ShellTr::tr("Check for Updates…"), {}, [d] {
        d->services().openURL(updateURL(QStringLiteral(VELMORA_UPDATE_ENDPOINT), QCoreApplication::applicationVersion()));
    });

    m_menus = {file, edit, view, go, help};
    // Ctrl+K toggles the palette even where a text field would take the key.
    qApp->installEventFilter(this);
}

StudyCommands::~StudyCommands()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QAction *StudyCommands::add(Menu &menu, const QString &title, const QKeySequence &key, std::function<void()> run)
{
    // "&" would become a mnemonic: a title shows as written.
    auto *action = new QAction(QString(title).replace(u'&', QStringLiteral("&&")), this);
    action->setObjectName(title);
    if (!key.isEmpty())
        action->setShortcut(key);
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    menu.items.append(action);
    return action;
}

std::function<void()> StudyCommands::onStudy(std::function<void(StudyModel &)> run) const
{
    AppDelegate *d = &m_delegate;
    return [d, run = std::move(run)] {
        if (StudyModel *model = d->keyStudy())
            run(*model);
    };
}

void StudyCommands::updateTextSize()
{
    const double scale = TextSize::shared().scale();
    m_bigger->setEnabled(scale < 2);
    m_smaller->setEnabled(scale > 0.875);
    m_actualSize->setEnabled(scale != 1);
}

QMenuBar *StudyCommands::menuBar(QWidget *window) const
{
    auto *bar = new QMenuBar(window);
    for (const Menu &menu : m_menus) {
        QMenu *shown = bar->addMenu(menu.title);
        for (QAction *item : menu.items) {
            if (item)
                shown->addAction(item);
            else
                shown->addSeparator();
        }
    }
    return bar;
}

void StudyCommands::watch(StudyWindow &window)
{
    m_undoGroup->addStack(window.undoStack());
    connect(&window, &StudyWindow::activated, this,
            [this](StudyWindow *w) { m_undoGroup->setActiveStack(w->undoStack()); });
    if (window.isActiveWindow())
        m_undoGroup->setActiveStack(window.undoStack());
}

QAction *StudyCommands::action(const QString &title) const
{
    for (const Menu &menu : m_menus) {
        for (QAction *item : menu.items) {
            if (item && (item->objectName() == title || item->text() == title))
                return item;
        }
    }
    return nullptr;
}

QList<QAction *> StudyCommands::actions() const
{
    QList<QAction *> all;
    for (const Menu &menu : m_menus) {
        for (QAction *item : menu.items) {
            if (item)
                all.append(item);
        }
    }
    return all;
}

bool StudyCommands::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_K)
        || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return QObject::eventFilter(watched, event);
    // A text field would take Ctrl+K as delete-to-end-of-line. The palette's
    // key wins everywhere: it is run here when the key is first offered, and
    // the key press that follows is dropped.
    if (type == QEvent::ShortcutOverride)
        m_palette->trigger();
    event->accept();
    return true;
}

} // namespace velmora
