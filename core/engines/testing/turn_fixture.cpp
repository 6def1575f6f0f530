#include "core/engines/testing/turn_fixture.h"

namespace velmora::testing_support {

Turn turn(int id, SpeakerRole speaker, const QString &text)
{
    Turn t;
    t.id = id;
    t.speaker = speaker;
    t.text = text;
    return t;
}

} // namespace velmora::testing_support
