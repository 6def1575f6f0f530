#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// User-perceived characters (extended grapheme clusters) by ICU's character
// break rules: an emoji made of several scalars is one character.
qsizetype characterCount(const QString &text);
// The characters of `text`, in order.
QStringList characters(const QString &text);

} // namespace velmora
