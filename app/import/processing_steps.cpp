#include "app/import/processing_steps.h"

namespace velmora {

static std::shared_ptr<ProcessingSteps> &slot()
{
    static std::shared_ptr<ProcessingSteps> steps;
    return steps;
}

std::shared_ptr<ProcessingSteps> ProcessingSteps::installed()
{
    return slot();
}

void ProcessingSteps::install(std::shared_ptr<ProcessingSteps> steps)
{
    slot() = std::move(steps);
}

} // namespace velmora
