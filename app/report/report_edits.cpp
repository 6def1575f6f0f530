/*
 * Changes a report draft in place, looking up findings and claims by id on each call. Edits to
 * something that exists do nothing when the id is unknown. When an id occurs twice, the setters
 * and adders touch the first match, while the removals take every match in the list they work on.
 * New entries get their ids from the caller, and nothing here checks that they are unused.
 */
#include "app/report/report_edits.h"

#include "app/report/report_tr.h"

namespace velmora {

// The pointer leads into the draft's own list, so use it before findings are added or removed.
static Finding *firstFinding(ReportDraft &report, const QUuid &finding)
{
    for (Finding &f : report.findings) {
        if (f.id == finding)
            return &f;
    }
    return nullptr;
}

// Looks only in the first finding with the id: a claim held just by a second finding of the same
// id is not found.
static Claim *firstClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim)
{
    Finding *f = firstFinding(report, finding);
    if (!f)
        return nullptr;
    for (Claim &c : f->claims) {
        if (c.id == claim)
            return &c;
    }
    return nullptr;
}

void ReportEdits::setTitle(ReportDraft &report, const QString &title)
{
    report.title = title;
}

void ReportEdits::setSummary(ReportDraft &report, const QString &summary)
{
    report.summary = summary;
}

void ReportEdits::addFinding(ReportDraft &report, const QUuid &finding, const QUuid &claim)
{
    // The heading is translated now and stored as plain text, so it stays as it is if the language
    // changes later.
    report.findings << Finding{finding, ReportTr::tr("New finding"), {Claim{claim, {}, {}}}};
}

void ReportEdits::removeFinding(ReportDraft &report, const QUuid &finding)
{
    report.findings.removeIf([&](const Finding &f) { return f.id == finding; });
}

void ReportEdits::setHeading(ReportDraft &report, const QUuid &finding, const QString &heading)
{
    if (Finding *f = firstFinding(report, finding))
        f->heading = heading;
}

void ReportEdits::addClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim)
{
    if (Finding *f = firstFinding(report, finding))
        f->claims << Claim{claim, {}, {}};
}

void ReportEdits::setClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim, const QString &text)
{
    if (Claim *c = firstClaim(report, finding, claim))
        c->text = text;
}

void ReportEdits::removeClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim)
{
    if (Finding *f = firstFinding(report, finding))
        f->claims.removeIf([&](const Claim &c) { return c.id == claim; });
}

void ReportEdits::cite(ReportDraft &report, const QUuid &finding, const QUuid &claim, const QList<QUuid> &passages)
{
    Claim *c = firstClaim(report, finding, claim);
    if (!c)
        return;
    // The check sees what the loop has already added, so repeats within `passages` are dropped
    // too: citing A, B, A on a claim that has B leaves B, A.
    for (const QUuid &passage : passages) {
        if (!c->citations.contains(passage))
            c->citations << passage;
    }
}

} // namespace velmora
