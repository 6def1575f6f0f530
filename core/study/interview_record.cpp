#include "core/study/interview_record.h"

#include "core/study/hashing.h"
#include "core/study/json_reader.h"
#include "core/study/json_writer.h"

#include <algorithm>

namespace velmora {

QString InterviewRecord::title() const
{
    if (role.isEmpty())
        return code;
    return code + QStringLiteral(" \u00B7 ") + role;
}

// Whether a confirmed excerpt and a held suggestion cover some of the same
// words: by their first occurrence in the turn's text when both quotes are
// found there, else by equal quotes.
static bool overlaps(const InterviewRecord &interview, const Excerpt &confirmed, const Excerpt &held)
{
    if (interview.transcript) {
        if (const auto turn = interview.transcript->turn(confirmed.turn)) {
            const qsizetype a = turn->text.indexOf(confirmed.quote);
            const qsizetype b = turn->text.indexOf(held.quote);
            if (a >= 0 && b >= 0) {
                const qsizetype aEnd = a + confirmed.quote.size();
                const qsizetype bEnd = b + held.quote.size();
                return aEnd > a && bEnd > b && a < bEnd && b < aEnd;
            }
        }
    }
    return confirmed.quote == held.quote;
}

QList<Excerpt> InterviewRecord::releaseHeldSuggestions()
{
    if (!heldSuggestions)
        return {};
    const QList<Excerpt> held = *heldSuggestions;
    heldSuggestions.reset();

    const QList<Excerpt> existing = excerpts;
    QList<Excerpt> released;
    for (const Excerpt &h : held) {
        const bool blocked = std::any_of(existing.cbegin(), existing.cend(), [&](const Excerpt &e) {
            return e.confirmed && e.turn == h.turn && overlaps(*this, e, h);
        });
        if (!blocked)
            released.append(h);
    }
    excerpts.append(released);
    std::stable_sort(excerpts.begin(), excerpts.end(),
                     [](const Excerpt &a, const Excerpt &b) { return a.turn < b.turn; });
    return released;
}

size_t qHash(const InterviewRecord &i, size_t seed)
{
    return hashing::combine(seed, i.id, i.code, i.role, i.sourceName, i.sourceBookmark, i.duration, i.speakers,
                            i.status, i.transcript, i.excerpts, i.heldSuggestions, i.memo, i.people, i.listening);
}

void encode(JsonWriter &w, const InterviewRecord &i)
{
    w.beginObject();
    field(w, "code", i.code);
    field(w, "duration", i.duration);
    field(w, "excerpts", i.excerpts);
    field(w, "heldSuggestions", i.heldSuggestions);
    field(w, "id", i.id);
    field(w, "listening", i.listening);
    field(w, "memo", i.memo);
    field(w, "people", i.people);
    field(w, "role", i.role);
    field(w, "sourceBookmark", i.sourceBookmark);
    field(w, "sourceName", i.sourceName);
    field(w, "speakers", i.speakers);
    field(w, "status", i.status);
    field(w, "transcript", i.transcript);
    w.endObject();
}

void decode(JsonReader &r, InterviewRecord &i)
{
    unsigned seen = 0;
    i = InterviewRecord{};
    readObject(r, [&](QByteArrayView key) {
        if (key == "id") { decode(r, i.id); seen |= 1; return true; }
        if (key == "code") { decode(r, i.code); seen |= 2; return true; }
        if (key == "role") { decode(r, i.role); seen |= 4; return true; }
        if (key == "sourceName") { decode(r, i.sourceName); seen |= 8; return true; }
        if (key == "status") { decode(r, i.status); seen |= 16; return true; }
        if (key == "excerpts") { decode(r, i.excerpts); seen |= 32; return true; }
        if (key == "sourceBookmark") { decode(r, i.sourceBookmark); return true; }
        if (key == "duration") { decode(r, i.duration); return true; }
        if (key == "speakers") { decode(r, i.speakers); return true; }
        if (key == "transcript") { decode(r, i.transcript); return true; }
        if (key == "heldSuggestions") { decode(r, i.heldSuggestions); return true; }
        if (key == "memo") { decode(r, i.memo); return true; }
        if (key == "people") { decode(r, i.people); return true; }
        if (key == "listening") { decode(r, i.listening); return true; }
        return false;
    });
    r.require(seen, {"id", "code", "role", "sourceName", "status", "excerpts"});
}

} // namespace velmora
