#pragma once

#include <QString>

namespace velmora::testing_support {

// Compares a text with a committed golden file below the source folder.
// With VELMORA_WRITE_GOLDEN=1 in the environment it writes the file
// instead, for a deliberate change of the format; review the diff.
void expectGolden(const QString &actual, const QString &relativePath);

} // namespace velmora::testing_support
