#include "app/import/pipeline_delegate.h"

namespace velmora {

// Main thread only, like the delegate itself.
static PipelineDelegate *installedDelegate = nullptr;

PipelineDelegate *PipelineDelegate::shared()
{
    return installedDelegate;
}

void PipelineDelegate::setShared(PipelineDelegate *delegate)
{
    installedDelegate = delegate;
}

} // namespace velmora
