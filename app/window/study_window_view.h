#pragma once

#include "app/study/place.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QPropertyAnimation;
class QUndoStack;

namespace velmora {

class CommandPalette;
class Sidebar;
class StudyModel;
class StudySheetView;

// The whole content of a study window: the sidebar, a hairline and the main
// area with the current place's screen, the command palette laid over that
// area while it is asked for, and the one sheet the controller names. It
// keeps nothing of its own: every pass reads the controller, which it
// changes only by handing it the window's undo stack and by clearing the
// sheet once the sheet has closed.
class StudyWindowView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 1100;
    static constexpr int minimumHeight = 700;
    // The palette's fade, unless the system asks for reduced motion.
    static constexpr int fadeMilliseconds = 150;

    explicit StudyWindowView(StudyModel &model, QWidget *parent = nullptr);
    ~StudyWindowView() override;

    // The screens of the main area.
    enum class Screen { inbox, newStudy, reader, sessions, codebook, report };
    struct Choice {
        Screen screen = Screen::sessions;
        // The reader's interview.
        std::optional<QUuid> interview;
        bool operator==(const Choice &) const = default;
    };
    // Which screen the controller's state calls for.
    static Choice choose(const StudyModel &model);

    // The screens still to come, each set once by its own folder. A screen
    // without its maker shows bare paper.
    static inline std::function<QWidget *(StudyModel &, const QUuid &)> readerPage;
    static inline std::function<QWidget *(StudyModel &)> inboxPage;
    static inline std::function<QWidget *(StudyModel &)> codebookPage;
    static inline std::function<QWidget *(StudyModel &)> reportPage;

    // The window's undo stack; the controller is given it once the view is
    // first shown, and again whenever it is replaced.
    void setUndoStack(QUndoStack *stack);

    // For tests: what is on screen.
    Sidebar *sidebar() const { return m_sidebar; }
    QWidget *mainArea() const { return m_main; }
    QWidget *screen() const { return m_screen; }
    Screen shownScreen() const { return m_shown.screen; }
    CommandPalette *palette() const;
    StudySheetView *sheetView() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateScreen();
    void updatePalette();
    void updateSheet();
    QWidget *makeScreen(const Choice &choice);

    QPointer<StudyModel> m_model;
    QPointer<QUndoStack> m_undoStack;
    bool m_shownOnce = false;
    Sidebar *m_sidebar;
    QWidget *m_main;
    QWidget *m_screen = nullptr;
    Choice m_shown;
    bool m_hasScreen = false;
    QPointer<CommandPalette> m_palette;
    QPointer<QPropertyAnimation> m_fade;
    QPointer<StudySheetView> m_sheet;
};

} // namespace velmora
