#include "core/engines/claim_checker.h"

#include "core/language_models/theme_model.h"
#include "core/study/normalised.h"
#include "core/study/text_kit.h"

#include <algorithm>

namespace velmora {

ClaimChecker::ClaimChecker(std::shared_ptr<const ThemeModel> model) : m_model(std::move(model))
{
    Q_ASSERT(m_model);
}

QList<ClaimResult> ClaimChecker::check(const QList<Finding> &findings,
                                       const QHash<QUuid, CitedExcerpt> &excerpts) const
{
    QList<ClaimResult> results;
    for (const Finding &finding : findings) {
        for (const Claim &claim : finding.claims)
            results.append(ClaimResult{claim, checkClaim(claim, excerpts)});
    }
    return results;
}

ClaimStatus ClaimChecker::checkClaim(const Claim &claim, const QHash<QUuid, CitedExcerpt> &excerpts) const
{
    QList<CitedExcerpt> cited;
    for (const QUuid &id : claim.citations) {
        const auto found = excerpts.constFind(id);
        if (found != excerpts.cend())
            cited.append(*found);
    }
    if (cited.isEmpty())
        return ClaimStatus::uncited();

    QList<Normalised> quotes;
    quotes.reserve(cited.size());
    for (const CitedExcerpt &passage : cited)
        quotes.append(Normalised(passage.excerpt.quote));
    for (const QString &quotation : quotations(claim.text)) {
        const Normalised folded(quotation);
        // A quotation of nothing but marks, such as an ellipsis, holds no
        // words that could be missing.
        if (folded.text().isEmpty())
            continue;
        const bool found = std::any_of(quotes.begin(), quotes.end(),
                                       [&](const Normalised &quote) { return quote.containsWords(folded); });
        if (!found)
            return ClaimStatus::quoteNotFound(quotation);
    }

    bool unchecked = false;
    for (const CitedExcerpt &passage : cited) {
        const ModelRequest request{
            QStringLiteral("You check a user researcher's report against their interview data. A claim sums up "
                           "several interviews; each excerpt is one person's words."),
            QStringLiteral("Claim: ") + claim.text + QStringLiteral("\nExcerpt from one interview: ")
                + passage.excerpt.quote
                + QStringLiteral("\nIs this person an example of what the claim says? Ignore how many people the "
                                 "claim counts. Answer yes, partly or no."),
            AnswerShape::choice({QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")}),
            true,
            {},
        };
        const ModelReply reply = m_model->answer(request);
        const auto *choice = reply.answer ? std::get_if<ModelAnswer::Choice>(&reply.answer->value) : nullptr;
        if (!choice) {
            unchecked = true;
            continue;
        }
        if (choice->word == u"no")
            return ClaimStatus::doesNotSupport(passage.participant, passage.excerpt.code);
    }
    return unchecked ? ClaimStatus::unchecked() : ClaimStatus::holdsUp();
}

QString ClaimChecker::summary(const QList<ClaimResult> &results)
{
    const auto count = [&](ClaimStatus::Kind kind) {
        return std::count_if(results.begin(), results.end(),
                             [&](const ClaimResult &result) { return result.status.kind == kind; });
    };
    const qsizetype n = results.size();
    const qsizetype h = count(ClaimStatus::Kind::holdsUp);
    const qsizetype u = count(ClaimStatus::Kind::unchecked);
    if (u > 0)
        return QStringLiteral("%1 of %2 claims hold up \u00B7 %3 couldn't be checked").arg(h).arg(n).arg(u);
    if (h == n)
        return QStringLiteral("Every claim cited \u00B7 %1 of %1").arg(n);
    return QStringLiteral("%1 of %2 claims hold up").arg(h).arg(n);
}

QStringList ClaimChecker::quotations(const QString &text)
{
    QStringList found;
    const auto scan = [&](QChar open, QChar close) {
        qsizetype from = 0;
        while (true) {
            const qsizetype opening = text.indexOf(open, from);
            if (opening < 0)
                return;
            const qsizetype closing = text.indexOf(close, opening + 1);
            if (closing < 0)
                return;
            found.append(text.sliced(opening + 1, closing - opening - 1));
            from = closing + 1;
        }
    };
    scan(QChar(u'\u201C'), QChar(u'\u201D'));
    scan(QLatin1Char('"'), QLatin1Char('"'));
    found.removeIf([](const QString &quotation) { return TextKit::trimmed(quotation, TextKit::Spaces::spaces).isEmpty(); });
    return found;
}

} // namespace velmora
