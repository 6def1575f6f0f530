#pragma once

#include <QUuid>

#include <functional>
#include <memory>

namespace velmora {

class StudyModel;

// The work a study's processing run hands each interview to, and the theme
// drafting at its end. Both run on the main thread and call `done` there
// exactly once, when the work is over, whatever its outcome. Installed once
// by the application; a study's run starts only while steps are installed.
class ProcessingSteps {
public:
    virtual ~ProcessingSteps() = default;

    // Takes the interview to a finished status, or leaves it removed.
    virtual void process(StudyModel &model, const QUuid &interview, std::function<void()> done) = 0;
    // Drafts a first set of themes when the codebook is still empty.
    virtual void draftThemesIfNeeded(StudyModel &model, std::function<void()> done) = 0;

    static std::shared_ptr<ProcessingSteps> installed();
    static void install(std::shared_ptr<ProcessingSteps> steps);
};

} // namespace velmora
