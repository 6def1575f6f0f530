#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the transcript reader's texts.
struct ReaderTr {
    Q_DECLARE_TR_FUNCTIONS(Reader)
};

} // namespace velmora
