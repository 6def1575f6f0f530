/*
 * Builds the short texts of the codebook place and settles two small questions for its pages:
 * whether a passage has a dashed edge and which theme is open. The functions hold no state of
 * their own and work from their arguments, except the short themesLine, which reads the saved
 * settings and passes them to the full one.
 */
#include "app/inbox_codebook/codebook_texts.h"

#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "app/study/theme_models.h"
#include "core/study/study_file.h"

#include <QSettings>

#include <algorithm>

namespace velmora {

QString CodebookTexts::headerDetail(const StudyFile &study)
{
    const QList<InterviewExcerpt> all = study.allExcerpts();
    // A passage counts by having a theme id; whether the codebook still holds that theme is not
    // checked.
    const auto filed = std::count_if(all.cbegin(), all.cend(),
                                     [](const InterviewExcerpt &item) { return item.excerpt.themeID.has_value(); });
    return InboxCodebookTr::tr("%1 themes · %2 excerpts")
        .arg(study.codebook.themes.size())
        .arg(static_cast<qint64>(filed));
}

QString CodebookTexts::themesLine(ThemeChoice choice, AccountProvider provider,
                                  const std::optional<QString> &localModel)
{
    switch (choice) {
    case ThemeChoice::thisMac:
    // The cloud is not offered here; a stored cloud choice works on device.
    case ThemeChoice::appleCloud:
        return InboxCodebookTr::tr("Themes are grouped and sorted on this computer.");
    case ThemeChoice::localModel:
        // Only a missing name becomes "a model". A stored empty string is a value and is put in as
        // it is, which leaves two spaces in the sentence.
        return InboxCodebookTr::tr("Themes are grouped by %1 on this computer.")
            .arg(localModel.value_or(InboxCodebookTr::tr("a model")));
    case ThemeChoice::ownAccount:
        return InboxCodebookTr::tr("Themes are grouped with your %1 account.").arg(displayName(provider));
    }
    // Each choice returns above; a value outside the enum would be undefined behaviour here.
    Q_UNREACHABLE();
}

QString CodebookTexts::themesLine()
{
    const QSettings settings;
    const QString key = QLatin1String(ThemeModels::localModelKey);
    std::optional<QString> model;
    // contains tells an absent key from a stored empty name; toString would give an empty string
    // for both.
    if (settings.contains(key))
        model = settings.value(key).toString();
    return themesLine(ThemeModels::choice(), ThemeModels::provider(), model);
}

QString CodebookTexts::description(CodebookMode mode)
{
    switch (mode) {
    case CodebookMode::cards:
        return InboxCodebookTr::tr(
            "Sorted by how much was said. Each line shows where a theme comes up in each interview.");
    case CodebookMode::whereItComesUp:
        return InboxCodebookTr::tr("Each row is a theme; each mark is a passage, placed where it was said.");
    }
    Q_UNREACHABLE();
}

QString CodebookTexts::spacedCitation(const QString &citation)
{
    QString spaced = citation;
    // replace changes the string in place, hence the copy.
    return spaced.replace(QLatin1Char(' '), QStringLiteral(" · "));
}

QString CodebookTexts::stateTag(ExcerptState state)
{
    switch (state) {
    case ExcerptState::kept:
        return InboxCodebookTr::tr("Kept");
    case ExcerptState::worthALook:
        return InboxCodebookTr::tr("Worth a look");
    case ExcerptState::suggested:
    case ExcerptState::notFiled:
        return InboxCodebookTr::tr("Suggested");
    }
    Q_UNREACHABLE();
}

bool CodebookTexts::dashedEdge(ExcerptState state)
{
    return state != ExcerptState::kept;
}

std::optional<QString> CodebookTexts::shownTheme(const std::optional<QString> &openTheme,
                                                 const std::optional<QString> &launchTheme,
                                                 const Codebook &codebook)
{
    // An open theme that has left the codebook still hides the launch theme: with a vanished open
    // id and a valid launch id the result is none.
    const std::optional<QString> id = openTheme ? openTheme : launchTheme;
    if (id && codebook.theme(*id))
        return id;
    return std::nullopt;
}

} // namespace velmora
