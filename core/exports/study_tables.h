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

    // What a column's cells hold, for the writers: text, a whole number, or
    // a length of time written as clock text ("4:57", "1:02:05").
    enum class Column { text, count, duration };

    // One row per counted excerpt, by theme, then participant code (P2
    // before P10), then turn; theme, role, quote and code anonymised with
    // the key.
    static Rows excerptRows(const StudyFile &study, const QMap<QString, QString> &anonymiseWith);
    // Theme, Participant, Role, Time (a duration), Quote, Code, State.
    static QList<Column> excerptColumns();
    // One row per theme: name, definition, counted excerpts and people; name
    // and definition anonymised with the key.
    static Rows codebookRows(const StudyFile &study, const QMap<QString, QString> &anonymiseWith);
    // Theme, Definition, and the two counts.
    static QList<Column> codebookColumns();

    // UTF-8 with a byte-order mark, CRLF line ends, cells quoted as needed.
    // Durations are written as h:mm:ss, which spreadsheet programs read as a
    // length of time; text that a spreadsheet would take for a formula gets
    // an apostrophe before it, so it stays text. Columns not listed are text.
    static QByteArray csv(const Rows &rows, const QList<Column> &columns = {});
    // A one-sheet spreadsheet: a bold frozen header row, wrapped top-aligned
    // cells in rows tall enough for their wrapped text, the given column
    // widths in characters, counts as numbers and durations as lengths of
    // time. Columns not listed are text.
    static QByteArray xlsx(const QString &sheet, const Rows &rows, const QList<double> &widths,
                           const QList<Column> &columns = {});
    // Throws what the renderer throws.
    static QByteArray codebookWord(const StudyFile &study, const QMap<QString, QString> &anonymiseWith,
                                   const DocumentRenderer &renderer);
    // The themes as codes, each with the identifier the project archive
    // gives it, names and definitions anonymised with the key; `name` is
    // accepted and written nowhere, since the codebook file names no study.
    static QByteArray codebookQDC(const Codebook &codebook, const QString &name,
                                  const QMap<QString, QString> &anonymiseWith);

    // The one line an export adds when it leaves out suggestions that still
    // wait for review ("Not included: 12 suggested passages still waiting
    // for review."); empty when none wait.
    static QString leftOut(qint64 waiting);
    static qint64 waiting(const StudyFile &study);

    // "1:05" or "1:02:05" for a turn start in seconds, cut to whole seconds;
    // empty for a start that is negative or not a finite number.
    static QString clock(double seconds);
    // Bijective base 26: 1 is A, 27 AA, 703 AAA.
    static QString columnLetters(int column);
};

} // namespace velmora
