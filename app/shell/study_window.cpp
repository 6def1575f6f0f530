#include "app/shell/study_window.h"

#include "app/study/study_model.h"
#include "app/window/study_window_view.h"

#include <QCloseEvent>
#include <QUndoStack>

namespace velmora {

StudyWindow::StudyWindow(StudyModel &model, QWidget *parent)
    : QMainWindow(parent), m_model(&model), m_undoStack(new QUndoStack(this)), m_view(new StudyWindowView(model))
{
    // Set once: the Window menu and window lists keep the name it opened
    // with, as a renaming is the study's own business.
    setWindowTitle(model.file().name);
    setMinimumSize(minimumSize);
    resize(contentSize);
    // The view hands the stack to the controller when it is first shown.
    m_view->setUndoStack(m_undoStack);
    setCentralWidget(m_view);
}

StudyWindow::~StudyWindow()
{
    // A controller that goes on working must not keep a stack that is gone.
    if (m_model && m_model->undoManager() == m_undoStack)
        m_model->setUndoManager(nullptr);
}

StudyWindowView *StudyWindow::view() const
{
    return m_view;
}

void StudyWindow::closeEvent(QCloseEvent *event)
{
    if (mayClose && !mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closing(this);
}

void StudyWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated(this);
}

} // namespace velmora
