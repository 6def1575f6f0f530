#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the chooser of where theme work runs and
// of the settings window.
struct ModelChoiceTr {
    Q_DECLARE_TR_FUNCTIONS(ModelChoice)
};

} // namespace velmora
