#pragma once

#include <QSet>
#include <QString>

namespace velmora {

class StudyModel;

// What the pipeline needs of the application's delegate, which implements
// it and installs itself for as long as it lives.
class PipelineDelegate {
public:
    virtual ~PipelineDelegate() = default;

    // The study's run has ended: a controller kept only because it was
    // working can be let go.
    virtual void finishedWorking(StudyModel &model) = 0;
    // The languages of every study open in a window or still working.
    virtual QSet<QString> openStudyLanguages() const = 0;

    // The installed delegate, or none.
    static PipelineDelegate *shared();
    static void setShared(PipelineDelegate *delegate);
};

} // namespace velmora
