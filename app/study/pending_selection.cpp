#include "app/study/pending_selection.h"

namespace velmora {

size_t qHash(const PendingSelection &selection, size_t seed)
{
    return qHashMulti(seed, selection.interview, selection.turn, selection.quote, selection.at.value_or(-1),
                      selection.at.has_value(), selection.endTurn.value_or(-1), selection.endTurn.has_value());
}

} // namespace velmora
