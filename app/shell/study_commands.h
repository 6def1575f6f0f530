#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QAction;
class QMenu;
class QMenuBar;
class QUndoGroup;
class QWidget;

namespace velmora {

class AppDelegate;
class StudyModel;
class StudyWindow;

// The application's menu commands: one set of actions, shown in the menu bar
// of every top-level window. Items about a study act on the delegate's key
// study and do nothing without one; the rest work with no study open. Only
// the text-size items are ever disabled. Undo and Redo follow the key study
// window's own undo stack.
class StudyCommands : public QObject {
    Q_OBJECT

public:
    explicit StudyCommands(AppDelegate &delegate, QObject *parent = nullptr);
    ~StudyCommands() override;

    // A menu bar of the shared actions for `window`, which owns it.
    QMenuBar *menuBar(QWidget *window) const;
    // Follows the window's activation with Undo and Redo.
    void watch(StudyWindow &window);

    // The action of a title, as the menus show it ("Find Next"); for tests.
    QAction *action(const QString &title) const;
    QList<QAction *> actions() const;
    QUndoGroup *undoGroup() const { return m_undoGroup; }

    // The update page for this version: "<endpoint>/update?v=<version>".
    static QUrl updateURL(const QString &endpoint, const QString &version);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Menu {
        QString title;
        QList<QAction *> items; // nullptr for a separator
    };

    QAction *add(Menu &menu, const QString &title, const QKeySequence &key, std::function<void()> run);
    // For items that act on a study: nothing without one.
    std::function<void()> onStudy(std::function<void(StudyModel &)> run) const;
    void updateTextSize();

    AppDelegate &m_delegate;
    QUndoGroup *m_undoGroup;
    QList<Menu> m_menus;
    QAction *m_bigger = nullptr;
    QAction *m_smaller = nullptr;
    QAction *m_actualSize = nullptr;
    QAction *m_palette = nullptr;
};

} // namespace velmora
