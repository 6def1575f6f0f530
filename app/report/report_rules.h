#pragma once

#include "core/engines/claim_status.h"
#include "core/study/date.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velmora {

class StudyModel;
struct InterviewExcerpt;

// The texts and decisions of the report page and the record sheets that need
// no widget: worked out from values, so each is tested on its own.
namespace ReportRules {

// "just now" under a minute (and for a time ahead of `now`), "<m> min ago"
// under an hour, else the date and time in the user's locale.
QString relative(const Date &edited, const Date &now);
// The header's detail line: "Draft", or "Draft · edited <age>".
QString draftDetail(const std::optional<Date> &edited, const Date &now);

// The note under a claim that needs a look; empty for one that holds up.
QString problem(const ClaimStatus &status);

// A citation as it stands after a claim: narrow no-break spaces around the
// label, whose spaces never break.
QString chipText(const QString &citation);

// "velmora-cite://<ID>", the id upper case.
QUrl citeLink(const QUuid &passage);
// The passage a link cites: only the cite scheme with a host of exactly
// 8-4-4-4-12 hexadecimal digits, either case.
std::optional<QUuid> citedPassage(const QUrl &link);
// The same strict reading of a bare id.
std::optional<QUuid> passageID(QStringView text);
// The passage ids of a drop's text, one a line, in order; lines that are no
// id are skipped.
QList<QUuid> droppedPassages(const QString &text);

// The theme the evidence drawer shows for the current finding: the one its
// citations are filed under most often (a tie goes to the tied theme met
// first by weight), else the heaviest theme; absent with no themes.
std::optional<QString> suggestedTheme(const StudyModel &model);

// A card's time: the start of the passage's turn, absent when untimed,
// negative or not finite.
std::optional<double> passageStart(const StudyModel &model, const QUuid &passage);
std::optional<double> passageStart(const InterviewExcerpt &found);

// A record line as shown: "- item" becomes "·  item", inset.
struct RecordLine {
    QString text;
    bool item = false;
    bool operator==(const RecordLine &) const = default;
};
RecordLine recordLine(const QString &line);

// The file name offered for the record: "<study> methods record.<ext>",
// with "/" and NUL in the name made "-".
QString recordFileName(const QString &study, const QString &extension);

// The pieces of the terms editor, cut at every line-break character (CRLF
// counts as one), empty pieces kept.
QStringList splitTerms(const QString &terms);

// A journal entry's date line: the day made, then ", edited " and the day
// and month of the edit.
QString entryDate(const Date &created, const std::optional<Date> &edited);

} // namespace ReportRules

} // namespace velmora
