#pragma once

#include <QCoreApplication>

namespace velmora {

// The one translation context of the inbox's and the codebook's texts.
struct InboxCodebookTr {
    Q_DECLARE_TR_FUNCTIONS(InboxCodebook)
};

} // namespace velmora
