#pragma once

#include "core/study/study_file.h"

#include <QPointer>
#include <QUndoCommand>

#include <optional>

namespace velmora {

class StudyModel;

// One undo step of a study: the value to put back and the value it was
// registered against, both without their history (the live study keeps
// that). Undo and redo each run the controller's handler and then hold its
// inverse, so the same step goes back and forth. Steps of one typing
// session in one field merge into the first.
class StudyStep : public QUndoCommand {
public:
    struct Typing {
        QString field;
        quint64 session = 0;
        bool operator==(const Typing &) const = default;
    };

    StudyStep(StudyModel *model, const QString &name, StudyFile restoring, StudyFile registered,
              std::optional<Typing> typing = std::nullopt);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    const StudyFile &restoring() const { return m_restoring; }
    const StudyFile &registered() const { return m_registered; }

private:
    void run(bool undoing);

    QPointer<StudyModel> m_model;
    StudyFile m_restoring;
    StudyFile m_registered;
    // The stack redoes a step as it is pushed; the change is already made.
    bool m_pushed = false;
    std::optional<Typing> m_typing;
};

} // namespace velmora
