#pragma once

#include <QRectF>

class QPainter;

namespace velmora {

struct TranscriptDrawing;

// Paints a transcript page from a snapshot, back to front: the paper, words
// worth a listen, the word now playing, the passages by state and the
// selected one, the text with its selection and caret, the gutter labels
// and the margin. Only what crosses `dirty` is drawn.
namespace TranscriptPainter {
void paint(QPainter &painter, const TranscriptDrawing &drawing, const QRectF &dirty);
}

} // namespace velmora
