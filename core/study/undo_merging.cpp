#include "core/study/undo_merging.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace velmora {

static const InterviewRecord *firstWithID(const QList<InterviewRecord> &interviews, const QUuid &id)
{
    for (const InterviewRecord &interview : interviews) {
        if (interview.id == id)
            return &interview;
    }
    return nullptr;
}

static QSet<QUuid> excerptIDs(const StudyFile &study)
{
    QSet<QUuid> ids;
    for (const InterviewRecord &interview : study.interviews) {
        for (const Excerpt &excerpt : interview.excerpts)
            ids.insert(excerpt.id);
    }
    return ids;
}

static QSet<QString> themeIDs(const StudyFile &study)
{
    QSet<QString> ids;
    for (const Theme &theme : study.codebook.themes)
        ids.insert(theme.id);
    return ids;
}

StudyFile undoing(const StudyFile &current, const StudyFile &target, const StudyFile &base)
{
    StudyFile result = target;
    const QSet<QUuid> inBase = excerptIDs(base);
    const QSet<QUuid> inTarget = excerptIDs(target);

    for (InterviewRecord &r : result.interviews) {
        const InterviewRecord *c = firstWithID(current.interviews, r.id);
        if (!c)
            continue;
        const InterviewRecord *b = firstWithID(base.interviews, r.id);
        r.status = c->status;
        r.duration = c->duration;
        r.speakers = c->speakers;
        r.listening = c->listening;
        // `r` still holds the target's transcript and held suggestions here.
        if (!(r.transcript && b && b->transcript))
            r.transcript = c->transcript;
        if (!r.heldSuggestions) {
            if (b && b->heldSuggestions)
                r.heldSuggestions.reset();
            else
                r.heldSuggestions = c->heldSuggestions;
        }
        for (const Excerpt &excerpt : c->excerpts) {
            if (!inBase.contains(excerpt.id) && !inTarget.contains(excerpt.id))
                r.excerpts.append(excerpt);
        }
        std::stable_sort(r.excerpts.begin(), r.excerpts.end(),
                         [](const Excerpt &a, const Excerpt &b) { return a.turn < b.turn; });
    }

    result.history = current.history;
    result.historySince = current.historySince;

    const QSet<QString> knownThemes = themeIDs(base) + themeIDs(target);
    QSet<QString> newThemes;
    for (const Theme &theme : current.codebook.themes) {
        if (!knownThemes.contains(theme.id)) {
            result.codebook.themes.append(theme);
            newThemes.insert(theme.id);
        }
    }
    if (newThemes.isEmpty())
        return result;

    // Excerpts that machine work filed under a drafted theme meanwhile.
    QHash<QUuid, const Excerpt *> now;
    for (const InterviewRecord &interview : current.interviews) {
        for (const Excerpt &excerpt : interview.excerpts) {
            if (!now.contains(excerpt.id))
                now.insert(excerpt.id, &excerpt);
        }
    }
    for (InterviewRecord &interview : result.interviews) {
        for (Excerpt &e : interview.excerpts) {
            const Excerpt *x = now.value(e.id);
            if (x && x->themeID && newThemes.contains(*x->themeID) && !e.themeID && !e.confirmed) {
                e.themeID = x->themeID;
                e.state = x->state;
            }
        }
    }
    return result;
}

} // namespace velmora
