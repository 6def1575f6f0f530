/*
 * Tallies a study's passages by whether they still wait for a decision, and words the result for
 * the inbox. `of` walks the interviews once; the texts and the share then read just the stored
 * counts, so they need no model.
 */
#include "app/inbox_codebook/inbox_counts.h"

#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/study/study_model.h"

namespace velmora {

InboxCounts InboxCounts::of(const StudyModel &model)
{
    InboxCounts counts;
    for (const InterviewRecord &interview : model.file().interviews) {
        counts.passages += interview.excerpts.size();
        for (const Excerpt &excerpt : interview.excerpts) {
            // A passage in some other state matches neither branch, so it adds to `passages` alone
            // and counts as reviewed.
            if (excerpt.state == ExcerptState::suggested || excerpt.state == ExcerptState::notFiled)
                ++counts.suggestions;
            else if (excerpt.state == ExcerptState::worthALook)
                ++counts.worthALook;
        }
    }
    return counts;
}

QString InboxCounts::detail() const
{
    // QString::number: plain digits, never grouped.
    if (waiting() > 0)
        return InboxCodebookTr::tr("%1 of %2 reviewed").arg(QString::number(reviewed()), QString::number(passages));
    return InboxCodebookTr::tr("All %1 reviewed").arg(QString::number(passages));
}

std::optional<double> InboxCounts::progress() const
{
    // 0 / 0 in doubles would give NaN, not a share.
    if (passages == 0)
        return std::nullopt;
    return static_cast<double>(reviewed()) / static_cast<double>(passages);
}

QString InboxCounts::suggestionsLabel() const
{
    return InboxCodebookTr::tr("Suggestions %1").arg(QString::number(suggestions));
}

QString InboxCounts::worthALookLabel() const
{
    return InboxCodebookTr::tr("Worth a look %1").arg(QString::number(worthALook));
}

} // namespace velmora
