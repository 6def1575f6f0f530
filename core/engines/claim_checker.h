#pragma once

#include "core/engines/cited_excerpt.h"
#include "core/engines/claim_result.h"
#include "core/engines/finding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace velmora {

class ThemeModel;

// Checks a report's claims against the passages they cite: every quotation
// of a claim must stand in a cited passage, and the model is asked, one
// cited passage at a time, whether that person is an example of what the
// claim says. Requests go strictly one after another; a model failure fails
// the whole check.
class ClaimChecker {
public:
    explicit ClaimChecker(std::shared_ptr<const ThemeModel> model);

    const ThemeModel &model() const { return *m_model; }

    // One result per claim, findings in order and claims in order within
    // each; `excerpts` are the study's citable passages by id.
    QList<ClaimResult> check(const QList<Finding> &findings, const QHash<QUuid, CitedExcerpt> &excerpts) const;

    // The one-line account of a finished check.
    static QString summary(const QList<ClaimResult> &results);
    // The texts between curly double quotation marks, then between pairs of
    // straight ones, each as written; those holding only spaces are left out.
    static QStringList quotations(const QString &text);

private:
    ClaimStatus checkClaim(const Claim &claim, const QHash<QUuid, CitedExcerpt> &excerpts) const;

    std::shared_ptr<const ThemeModel> m_model;
};

} // namespace velmora
