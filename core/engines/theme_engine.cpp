#include "core/engines/theme_engine.h"

#include "core/language_models/theme_model.h"

#include <QStringList>

namespace velmora {

ThemeEngine::ThemeEngine(std::shared_ptr<const ThemeModel> model) : m_model(std::move(model))
{
    Q_ASSERT(m_model);
}

QString ThemeEngine::sortInstructions(const QString &question, const QList<Theme> &themes)
{
    QStringList lines;
    for (qsizetype i = 0; i < themes.size(); ++i)
        lines.append(QString::number(i + 1) + QStringLiteral(". ") + themes[i].promptLine());
    return QStringLiteral("You help a user researcher sort interview excerpts into the researcher's themes. The "
                          "study asks: ")
        + question + QStringLiteral("\nThemes:\n") + lines.join(QLatin1Char('\n'))
        + QStringLiteral("\n0. None of these");
}

ThemeEngine::Sorted ThemeEngine::sort(const Excerpt &excerpt, const QList<Theme> &themes,
                                      const QString &question) const
{
    const ModelRequest request{
        sortInstructions(question, themes),
        QStringLiteral("Code: ") + excerpt.code + QStringLiteral("\nQuote: ") + excerpt.quote
            + QStringLiteral("\nWhich theme number does this excerpt belong to?"),
        AnswerShape::themeNumber(int(themes.size())),
        true,
        {excerpt.id},
    };
    Sorted sorted{std::nullopt, m_model->answer(request)};
    if (sorted.reply.answer) {
        if (const auto *number = std::get_if<ModelAnswer::ThemeNumber>(&sorted.reply.answer->value)) {
            if (number->number >= 1 && number->number <= themes.size())
                sorted.themeID = themes[number->number - 1].id;
        }
    }
    return sorted;
}

ThemeEngine::Fitted ThemeEngine::fit(const Excerpt &excerpt, const Theme &theme, const QString &question) const
{
    const ModelRequest request{
        QStringLiteral("You check a user researcher's coding of interview excerpts. The study asks: ") + question
            + QStringLiteral(" Be strict: only say yes if the excerpt is clearly about what the theme describes."),
        QStringLiteral("Theme: ") + theme.promptLine() + QStringLiteral("\nCode: ") + excerpt.code
            + QStringLiteral("\nQuote: ") + excerpt.quote
            + QStringLiteral("\nDoes this excerpt clearly fit the theme? Answer yes, partly or no."),
        AnswerShape::choice({QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")}),
        true,
        {excerpt.id},
    };
    Fitted fitted{std::nullopt, m_model->answer(request)};
    if (fitted.reply.answer) {
        if (const auto *choice = std::get_if<ModelAnswer::Choice>(&fitted.reply.answer->value))
            fitted.fit = fitFromRawValue(choice->word);
    }
    return fitted;
}

ThemeEngine::Preferred ThemeEngine::prefersNew(const Excerpt &excerpt, const Theme &current, const Theme &next,
                                               const QString &question) const
{
    Sorted sorted = sort(excerpt, {current, next}, question);
    return Preferred{sorted.themeID == next.id, std::move(sorted.reply)};
}

static double costOf(const ModelReply &reply)
{
    return reply.costUSD.value_or(0);
}

ThemeEngine::Filed ThemeEngine::file(const QList<Excerpt> &excerpts, const Codebook &codebook,
                                     const QString &question) const
{
    Filed filed{excerpts, 0};
    for (Excerpt &excerpt : filed.excerpts) {
        if (excerpt.confirmed)
            continue;
        const Sorted sorted = sort(excerpt, codebook.themes, question);
        filed.costUSD += costOf(sorted.reply);
        excerpt.themeID = sorted.themeID;
        excerpt.codebookVersion = codebook.version;
        if (!sorted.themeID) {
            excerpt.state = ExcerptState::notFiled;
        } else if (const std::optional<Theme> theme = codebook.theme(*sorted.themeID)) {
            const Fitted fitted = fit(excerpt, *theme, question);
            filed.costUSD += costOf(fitted.reply);
            excerpt.state = fitted.fit == Fit::no ? ExcerptState::worthALook : ExcerptState::suggested;
        }
    }
    return filed;
}

ThemeEngine::Updated ThemeEngine::update(const QList<Excerpt> &excerpts, const Codebook &from, const Codebook &to,
                                         const CodebookChange &change, const QString &question) const
{
    Q_UNUSED(from);
    Updated updated{excerpts, {}};
    UpdateReport &report = updated.report;

    for (Excerpt &excerpt : updated.excerpts) {
        if (!excerpt.themeID)
            continue;
        const auto mapped = change.mapping.constFind(*excerpt.themeID);
        if (mapped != change.mapping.cend() && *mapped != *excerpt.themeID) {
            excerpt.themeID = *mapped;
            ++report.relabelled;
        }
    }

    QList<Theme> kept;
    for (const Theme &theme : to.themes) {
        if (!change.added.contains(theme.id))
            kept.append(theme);
    }
    for (Excerpt &excerpt : updated.excerpts) {
        if (excerpt.confirmed || !excerpt.themeID)
            continue;
        const std::optional<Theme> theme = to.theme(*excerpt.themeID);
        if (!theme)
            continue;
        ++report.checked;
        const Fitted fitted = fit(excerpt, *theme, question);
        report.costUSD += costOf(fitted.reply);
        if (fitted.fit != Fit::no)
            continue;
        ++report.flagged;
        ++report.reSorted;
        const Sorted sorted = sort(excerpt, kept, question);
        report.costUSD += costOf(sorted.reply);
        if (!sorted.themeID)
            excerpt.state = ExcerptState::notFiled;
        else if (sorted.themeID == excerpt.themeID)
            excerpt.state = ExcerptState::worthALook;
        else
            excerpt.state = ExcerptState::suggested;
        excerpt.themeID = sorted.themeID;
    }

    for (const QString &addedID : change.added) {
        const std::optional<Theme> added = to.theme(addedID);
        if (!added)
            continue;
        for (Excerpt &excerpt : updated.excerpts) {
            if (excerpt.confirmed || excerpt.themeID == addedID)
                continue;
            if (!excerpt.themeID) {
                const Fitted fitted = fit(excerpt, *added, question);
                report.costUSD += costOf(fitted.reply);
                if (fitted.fit != Fit::yes)
                    continue;
            } else {
                const std::optional<Theme> current = to.theme(*excerpt.themeID);
                if (!current || change.added.contains(current->id))
                    continue;
                const Preferred preferred = prefersNew(excerpt, *current, *added, question);
                report.costUSD += costOf(preferred.reply);
                if (!preferred.prefersNew)
                    continue;
            }
            excerpt.themeID = added->id;
            excerpt.state = ExcerptState::suggested;
            ++report.movedToAdded;
        }
    }

    for (Excerpt &excerpt : updated.excerpts)
        excerpt.codebookVersion = to.version;
    return updated;
}

} // namespace velmora
