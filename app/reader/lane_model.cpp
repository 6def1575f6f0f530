/*
 * Turns one interview into data for drawing lanes: a lane for each chosen theme, a mark for each
 * of its passages that has a time, the timed turns with their word counts, and a spoken
 * description. The constructor does all the work in order: the selected theme first, since it
 * affects which lanes are chosen, then the lanes, the length, the turns and the marks, which refer
 * to lanes by index.
 */
#include "app/reader/lane_model.h"

#include "app/reader/reader_tr.h"
#include "core/study/study_file.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A start that can be placed on the timeline: present, finite and not
// negative, as a citation treats any other as absent.
std::optional<double> placeable(const std::optional<double> &start)
{
    // NaN is not less than 0, so only the finite test keeps it out.
    if (!start || !std::isfinite(*start) || *start < 0)
        return std::nullopt;
    return start;
}

} // namespace

qsizetype LaneModel::wordCount(const QString &text)
{
    // Only the space character separates words, and runs of spaces count once: "a  b" gives 2, but
    // two words joined by a line break give 1.
    return text.split(u' ', Qt::SkipEmptyParts).size();
}

QList<QString> LaneModel::laneThemeIds(const InterviewRecord &interview, const std::optional<QString> &selectedTheme)
{
    struct Count {
        QString id;
        qsizetype count;
    };
    QList<Count> counts;
    for (const Excerpt &excerpt : interview.excerpts) {
        if (!excerpt.themeID)
            continue;
        auto found = std::find_if(counts.begin(), counts.end(), [&](const Count &c) { return c.id == *excerpt.themeID; });
        if (found == counts.end())
            counts.append({*excerpt.themeID, 1});
        else
            ++found->count;
    }
    // The sort is stable, so themes with equal counts keep the order in which their first passages
    // appear.
    std::stable_sort(counts.begin(), counts.end(), [](const Count &a, const Count &b) { return a.count > b.count; });
    QList<QString> ids;
    for (qsizetype i = 0; i < std::min(mostThemes, counts.size()); ++i)
        ids.append(counts[i].id);
    if (selectedTheme && !ids.contains(*selectedTheme)) {
        // A full list gives up its least used theme, so the selected one has a lane even with no
        // passage in this interview.
        if (ids.size() == mostThemes)
            ids.last() = *selectedTheme;
        else
            ids.append(*selectedTheme);
    }
    return ids;
}

LaneModel::LaneModel(const StudyFile &file, const InterviewRecord &interview, const std::optional<QUuid> &selected)
{
    if (selected) {
        // The selected passage may belong to another interview, so all of them are searched.
        for (const InterviewRecord &other : file.interviews) {
            auto found = std::find_if(other.excerpts.cbegin(), other.excerpts.cend(),
                                      [&](const Excerpt &e) { return e.id == *selected; });
            if (found != other.excerpts.cend()) {
                m_selectedTheme = found->themeID;
                break;
            }
        }
    }
    for (const QString &id : laneThemeIds(interview, m_selectedTheme)) {
        // Ids that the codebook doesn't know get no lane, so lane numbers index m_themes and not
        // the list of ids.
        if (std::optional<Theme> theme = file.codebook.theme(id))
            m_themes.append(*theme);
    }
    // A missing duration, or one of 1 or less, leaves m_length at its initial value.
    if (interview.duration && *interview.duration > 1)
        m_length = *interview.duration;

    if (interview.transcript) {
        for (const velmora::Turn &turn : interview.transcript->turns) {
            if (const std::optional<double> start = placeable(turn.start))
                m_turns.append({*start, wordCount(turn.text), turn.speaker});
        }
    }
    QStringList described;
    for (qsizetype lane = 0; lane < m_themes.size(); ++lane) {
        const Theme &theme = m_themes[lane];
        qsizetype count = 0;
        for (const Excerpt &excerpt : interview.excerpts) {
            if (excerpt.themeID != theme.id)
                continue;
            // Counted before the checks for a time, so the description includes passages that get
            // no mark: three passages with one untimed give "3 moments" and two marks.
            ++count;
            if (!interview.transcript)
                continue;
            const std::optional<velmora::Turn> turn = interview.transcript->turn(excerpt.turn);
            if (const std::optional<double> start = turn ? placeable(turn->start) : std::nullopt)
                m_marks.append({excerpt.id, *start, excerpt.state, lane});
        }
        described.append(count == 1 ? ReaderTr::tr("%1: %2 moment in %3").arg(theme.name, QString::number(count), interview.code)
                                    : ReaderTr::tr("%1: %2 moments in %3").arg(theme.name, QString::number(count), interview.code));
    }
    m_description = described.join(QStringLiteral(". "));
}

bool LaneModel::isSelectedLane(qsizetype lane) const
{
    // The bounds are tested before indexing, so any lane number may be asked for; without a
    // selected theme the answer is false.
    return m_selectedTheme && lane >= 0 && lane < m_themes.size() && m_themes[lane].id == *m_selectedTheme;
}

} // namespace velmora
