#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QUndoStack;

namespace velmora {

class StudyModel;

// The window of one open study. Its main area shows the new-study page while
// the study asks for it (`showsNewStudy`) and the study's paper otherwise.
// It owns the study's undo stack while it is open; closing it tells its
// owner before it goes.
class StudyWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumSize{1100, 700};
    static constexpr QSize contentSize{1280, 800};

    explicit StudyWindow(StudyModel &model, QWidget *parent = nullptr);
    ~StudyWindow() override;

    StudyModel &model() const { return *m_model; }
    QUndoStack *undoStack() const { return m_undoStack; }

    // The new-study page: on Sessions, while the study has no interviews, or
    // while its setup is not finished and no interview is open.
    static bool showsNewStudy(const StudyModel &model);
    // Makes the new-study page for a study; set once at start-up. Without
    // it the window shows its paper.
    static inline std::function<QWidget *(StudyModel &)> newStudyPage;

signals:
    void closing(StudyWindow *window);
    void activated(StudyWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateContent();
    static QWidget *makeContent(StudyModel &model, bool newStudy);

    QPointer<StudyModel> m_model;
    QUndoStack *m_undoStack;
    bool m_showingNewStudy = false;
    bool m_hasContent = false;
};

} // namespace velmora
