#pragma once

#include <QStringList>
#include <QStringView>

namespace velmora {

// A passage's words by the sentence, and the choice of a theme's showcase
// sentence. Pure functions over values.
namespace BestQuote {

// The sentences of `text` in order, as the sentence rules of the text kit
// find them, each trimmed of spaces and tabs (never of line breaks), empty
// ones left out.
QStringList sentences(QStringView text);

} // namespace BestQuote

} // namespace velmora
