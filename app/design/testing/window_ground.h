#pragma once

#include <QtGlobal>

class QWidget;

namespace velmora::testing_support {

// How many pixels of `widget` come from a fill in the palette's window
// colour: the view colours paint every ground Velmora shows, so any such
// fill is a slab of the toolkit's grey. The widget is laid out at its
// current size and drawn with that colour marked.
qsizetype windowColouredPixels(QWidget &widget);

} // namespace velmora::testing_support
