#include "app/study/study_step.h"

#include "app/study/study_model.h"

namespace velmora {

StudyStep::StudyStep(StudyModel *model, const QString &name, StudyFile restoring, StudyFile registered)
    : QUndoCommand(name), m_model(model), m_restoring(std::move(restoring)), m_registered(std::move(registered))
{
    m_restoring.history.reset();
    m_registered.history.reset();
}

void StudyStep::undo()
{
    run(true);
}

void StudyStep::redo()
{
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    run(false);
}

void StudyStep::run(bool undoing)
{
    // A step outliving its study does nothing.
    if (!m_model)
        return;
    StudyFile inverse = m_model->runStep(text(), undoing, m_restoring, m_registered);
    inverse.history.reset();
    m_restoring = std::move(inverse);
    m_registered = m_model->file();
    m_registered.history.reset();
}

} // namespace velmora
