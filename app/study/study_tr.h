#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the study controller's texts, Undo names
// included.
struct StudyTr {
    Q_DECLARE_TR_FUNCTIONS(Study)
};

} // namespace velmora
