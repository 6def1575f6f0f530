#include "app/study/study_step.h"

#include "app/study/study_model.h"

namespace velmora {

// The one kind of step that merges; the field and session decide which do.
static constexpr int typingId = 1;

StudyStep::StudyStep(StudyModel *model, const QString &name, StudyFile restoring, StudyFile registered,
                     std::optional<Typing> typing)
    : QUndoCommand(name), m_model(model), m_restoring(std::move(restoring)), m_registered(std::move(registered)),
      m_typing(std::move(typing))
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

int StudyStep::id() const
{
    return m_typing ? typingId : -1;
}

bool StudyStep::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const StudyStep *>(other);
    if (!later || !m_typing || later->m_typing != m_typing || later->m_model != m_model)
        return false;
    m_registered = later->m_registered;
    // Typing that put the text back as it was leaves nothing to undo.
    setObsolete(m_registered == m_restoring);
    return true;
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
