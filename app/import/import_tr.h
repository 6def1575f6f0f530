#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the import pipeline's texts, Undo names
// included.
struct ImportTr {
    Q_DECLARE_TR_FUNCTIONS(Import)
};

} // namespace velmora
