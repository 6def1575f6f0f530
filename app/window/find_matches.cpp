#include "app/window/find_matches.h"

#include "app/window/window_tr.h"
#include "core/study/clock.h"
#include "core/study/study_file.h"
#include "core/study/text_kit.h"

#include <QPoint>

namespace velmora {

void FindMatches::setMatches(QList<StudyMatch> matches, const StudyFile &study)
{
    beginResetModel();
    m_matches = std::move(matches);
    m_rows.clear();
    m_rows.reserve(m_matches.size());
    for (const StudyMatch &match : std::as_const(m_matches)) {
        const QString code = match.interview >= 0 && match.interview < study.interviews.size()
                                 ? study.interviews[match.interview].code
                                 : QString();
        Row row;
        row.who = match.speaker == SpeakerRole::interviewer ? WindowTr::tr("Q") : code;
        if (match.start)
            row.time = Clock::string(*match.start);
        row.label = label(match, code);
        const TextRange hit = TextKit::charactersToUtf16(match.context, match.contextRange);
        row.hitStart = int(hit.start);
        row.hitEnd = int(hit.end);
        m_rows.append(row);
    }
    endResetModel();
}

int FindMatches::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FindMatches::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return m_matches[index.row()].context;
    case Qt::AccessibleTextRole:
        return row.label;
    case whoRole:
        return row.who;
    case timeRole:
        return row.time;
    case hitRole:
        return QPoint(row.hitStart, row.hitEnd);
    default:
        return {};
    }
}

QString FindMatches::label(const StudyMatch &match, const QString &code)
{
    QString label = match.speaker == SpeakerRole::interviewer ? WindowTr::tr("Interviewer") : code;
    if (match.start)
        label += WindowTr::tr(", at %1").arg(Clock::string(*match.start));
    return label + QStringLiteral(": ") + match.context;
}

} // namespace velmora
