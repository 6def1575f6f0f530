#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class DocumentRenderer;
struct Codebook;
struct StudyFile;

// The study's tables and codebook files: the excerpt and codebook tables as
// CSV or a one-sheet spreadsheet, the codebook as a Word document and as a
// REFI-QDA codebook. Only counted excerpts (any state but suggested) appear.
// Stateless.
class StudyTables {
public:
    StudyTables() = delete;

    // Rows of plain text cells, the header first.
    using Rows = QList<QStringList>;

    // One row per counted excerpt, by theme, then participant code (P2
    // before P10), then turn; role and quote anonymised with the key.
    static Rows excerptRows(const StudyFile &study, const QMap<QString, QString> &anonymiseWith);
    // One row per theme: name, definition, counted excerpts and people.
    static Rows codebookRows(const StudyFile &study);

    // UTF-8 with a byte-order mark, CRLF line ends, cells quoted as needed.
    static QByteArray csv(const Rows &rows);
    // A one-sheet spreadsheet: a bold frozen header row, wrapped top-aligned
    // cells, and the given column widths in characters.
    static QByteArray xlsx(const QString &sheet, const Rows &rows, const QList<double> &widths);
    // Throws what the renderer throws.
    static QByteArray codebookWord(const StudyFile &study, const QMap<QString, QString> &anonymiseWith,
                                   const DocumentRenderer &renderer);
    // The themes as codes with fresh identifiers; `name` is accepted and
    // written nowhere, since the codebook file names no study.
    static QByteArray codebookQDC(const Codebook &codebook, const QString &name);

    // "1:05" or "1:02:05" for a turn start in seconds, cut to whole seconds;
    // empty for a start that is negative or not a finite number.
    static QString clock(double seconds);
    // Bijective base 26: 1 is A, 27 AA, 703 AAA.
    static QString columnLetters(int column);
};

} // namespace velmora
