#pragma once

#include "core/study/date.h"

#include <QMap>
#include <QString>

namespace velmora {

class SpeechEngine;

// When each speech locale was last used to transcribe, kept across launches
// so that the reserved speech languages give up the one used least recently.
namespace SpeechModels {

// Speech locale to its last use, read afresh each time; empty when the
// stored record is missing or holds anything but numbers.
QMap<QString, Date> lastUsed();

// Records now as the last use of the speech locale of a study language;
// nothing when the engine has no such locale.
void used(const SpeechEngine &engine, const QString &code);

} // namespace SpeechModels

} // namespace velmora
