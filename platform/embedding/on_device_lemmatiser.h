#pragma once

#include "core/engines/lemmatiser.h"

namespace velmora {

// The lemmatiser of this computer: Snowball stems of the content words, with
// per-language function-word lists in place of lexical classes.
class OnDeviceLemmatiser : public Lemmatiser {
public:
    QStringList lemmas(QStringView text, const QString &language) const override;
};

} // namespace velmora
