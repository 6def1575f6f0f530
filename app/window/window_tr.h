#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the study window's texts.
struct WindowTr {
    Q_DECLARE_TR_FUNCTIONS(Window)
};

} // namespace velmora
