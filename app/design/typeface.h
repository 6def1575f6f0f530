#pragma once

#include <QFont>
#include <QString>

namespace velmora {

// Velmora's faces: its own serif for reading text and headings, a CJK serif
// for Japanese, Korean and Chinese transcripts, and the system font for
// interface text. Sizes are logical pixels, as every view measures them;
// weights are on the 'wght' scale (400 regular, 700 bold). Nothing is cached:
// each call makes a new font.
namespace Typeface {

inline const QString serifFamily = QStringLiteral("Libre Caslon Text");
// Stands in when the serif face is not registered.
inline const QString fallbackFamily = QStringLiteral("DejaVu Serif");

// Registers the .ttf files of the resource folder's "fonts" folder and of
// the resource folder itself, for this process only. Files that fail to
// register are passed over; the serif face then falls back.
void registerFaces();

// The serif face. Only a regular and a bold face ship, so weights below 600
// take the regular one. Without the face: the fallback serif, regular and
// upright.
QFont caslon(qreal size, int weight = 400, bool italic = false);

// The transcript face for a language code as a transcript stores it.
QFont speech(qreal size, const QString &language, bool italic = false);

// The CJK face a language code calls for, or empty for the serif face.
QString speechFamily(const QString &language);

// The font without historical and rare ligatures, and for an italic without
// common ligatures too (they collide in this face's italic). Qt leaves the
// first two off unless asked, and leaves every ligature off in text with
// letter spacing: the smallest spacing it keeps, 1/64 pixel, does that
// without moving anything visibly.
QFont withoutHistoricalLigatures(QFont font);

// True for Japanese, Korean, Chinese and Cantonese codes.
bool isCJK(const QString &language);

// The system font at a size and weight, for interface text.
QFont system(qreal size, QFont::Weight weight = QFont::Normal);

// Sets a font's size in logical pixels. Fractional sizes (13.5) survive,
// which a pixel size would round away.
void setSize(QFont &font, qreal size);

} // namespace Typeface

} // namespace velmora
