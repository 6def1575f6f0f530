#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the shell's texts: windows, menus, alerts.
struct ShellTr {
    Q_DECLARE_TR_FUNCTIONS(Shell)
};

} // namespace velmora
