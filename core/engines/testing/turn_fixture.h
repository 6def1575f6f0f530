#pragma once

#include "core/study/turn.h"

namespace velmora::testing_support {

// An untimed turn without a voice.
Turn turn(int id, SpeakerRole speaker, const QString &text);

} // namespace velmora::testing_support
