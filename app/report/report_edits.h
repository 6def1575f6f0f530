#pragma once

#include "core/study/report_draft.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace velmora {

// The changes the report page makes to a report, each as one edit of the
// draft in place; the page runs each as one named change of the study.
namespace ReportEdits {

void setTitle(ReportDraft &report, const QString &title);
void setSummary(ReportDraft &report, const QString &summary);
// A finding headed "New finding" with one empty claim.
void addFinding(ReportDraft &report, const QUuid &finding, const QUuid &claim);
// Every finding with that id.
void removeFinding(ReportDraft &report, const QUuid &finding);
// The first finding with that id.
void setHeading(ReportDraft &report, const QUuid &finding, const QString &heading);
void addClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim);
// The first claim with that id in the first finding with that id.
void setClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim, const QString &text);
// Every claim with that id, from the first finding with that id.
void removeClaim(ReportDraft &report, const QUuid &finding, const QUuid &claim);
// Appends each passage the claim does not cite yet, in order.
void cite(ReportDraft &report, const QUuid &finding, const QUuid &claim, const QList<QUuid> &passages);

} // namespace ReportEdits

} // namespace velmora
