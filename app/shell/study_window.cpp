#include "app/shell/study_window.h"

#include "app/shell/paper_view.h"
#include "app/study/study_model.h"

#include <QCloseEvent>
#include <QUndoStack>

namespace velmora {

StudyWindow::StudyWindow(StudyModel &model, QWidget *parent)
    : QMainWindow(parent), m_model(&model), m_undoStack(new QUndoStack(this))
{
    // Set once: the Window menu and window lists keep the name it opened
    // with, as a renaming is the study's own business.
    setWindowTitle(model.file().name);
    setMinimumSize(minimumSize);
    resize(contentSize);
    model.setUndoManager(m_undoStack);
    connect(&model, &StudyModel::fileChanged, this, &StudyWindow::updateContent);
    connect(&model, &StudyModel::placeChanged, this, &StudyWindow::updateContent);
    connect(&model, &StudyModel::openInterviewChanged, this, &StudyWindow::updateContent);
    updateContent();
}

StudyWindow::~StudyWindow()
{
    // A controller that goes on working must not keep a stack that is gone.
    if (m_model && m_model->undoManager() == m_undoStack)
        m_model->setUndoManager(nullptr);
}

bool StudyWindow::showsNewStudy(const StudyModel &model)
{
    const StudyFile &file = model.file();
    if (model.place() != Place::sessions)
        return false;
    return file.interviews.isEmpty() || (file.setupFinished == false && !model.openInterview());
}

void StudyWindow::updateContent()
{
    if (!m_model)
        return;
    const bool newStudy = showsNewStudy(*m_model);
    if (m_hasContent && newStudy == m_showingNewStudy)
        return;
    m_showingNewStudy = newStudy;
    m_hasContent = true;
    setCentralWidget(makeContent(*m_model, newStudy));
}

QWidget *StudyWindow::makeContent(StudyModel &model, bool newStudy)
{
    if (newStudy && newStudyPage)
        return newStudyPage(model);
    return new PaperView;
}

void StudyWindow::closeEvent(QCloseEvent *event)
{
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
