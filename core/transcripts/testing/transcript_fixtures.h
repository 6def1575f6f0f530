#pragma once

#include "core/study/transcript.h"

#include <QStringList>

namespace velmora::testing_support {

// A transcript of untimed participant turns numbered from 1, one per text.
Transcript transcriptOf(const QStringList &texts, const QString &language = QStringLiteral("en"));

} // namespace velmora::testing_support
