#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QUndoStack;

namespace velmora {

class StudyModel;
class StudyWindowView;

// The window of one open study, whose whole content is the study's
// `StudyWindowView`. It owns the study's undo stack while it is open; closing
// it tells its owner before it goes.
class StudyWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize minimumSize{1100, 700};
    static constexpr QSize contentSize{1280, 800};

    explicit StudyWindow(StudyModel &model, QWidget *parent = nullptr);
    ~StudyWindow() override;

    StudyModel &model() const { return *m_model; }
    QUndoStack *undoStack() const { return m_undoStack; }

    StudyWindowView *view() const;

    // Asked before the window closes; a false answer keeps it open.
    std::function<bool()> mayClose;

signals:
    void closing(StudyWindow *window);
    void activated(StudyWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<StudyModel> m_model;
    QUndoStack *m_undoStack;
    QPointer<StudyWindowView> m_view;
};

} // namespace velmora
