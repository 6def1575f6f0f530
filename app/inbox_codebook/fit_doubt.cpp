/*
 * Decides what to show for an excerpt whose filing is in doubt, from the answers of a theme
 * comparison and two flags on its progress. The result carries the state, the status text and
 * whether to offer the grid; the text helpers supply the wording.
 */
#include "app/inbox_codebook/fit_doubt.h"

#include "app/inbox_codebook/inbox_codebook_tr.h"
#include "core/study/text_kit.h"

namespace velmora {

FitDoubt FitDoubt::of(const Excerpt &excerpt, const Codebook &codebook,
                      const QHash<QUuid, std::optional<QString>> &betterTheme, bool checking, bool compareFailed)
{
    FitDoubt shown;
    shown.current = excerpt.themeID ? codebook.theme(*excerpt.themeID) : std::nullopt;
    // A missing entry means no answer yet, while an entry holding no value means that no theme
    // fits better.
    const auto entry = betterTheme.constFind(excerpt.id);
    const bool answered = entry != betterTheme.cend();
    if (answered && entry->has_value())
        shown.better = codebook.theme(**entry);
    // A found theme wins even if a comparison failed or is running. An answer naming a theme no
    // longer in the codebook counts as none better.
    if (shown.better) {
        shown.state = State::betterFound;
        const auto [text, name] = betterText(*shown.better);
        shown.status = text;
        shown.emphasis = name;
    } else if (compareFailed) {
        shown.state = State::failed;
        shown.status = failedText();
    } else if (!checking && answered) {
        shown.state = State::noBetter;
        shown.status = noBetterText();
    } else {
        shown.state = checking ? State::checking : State::waiting;
        shown.status = checkingText();
    }
    // Stays closed during a check, even when the state is failed.
    shown.grid = !shown.better && !checking && (answered || compareFailed);
    return shown;
}

std::pair<QString, TextRange> FitDoubt::betterText(const Theme &theme)
{
    // The pattern is split at the name so that the name can be set apart
    // as a range of its own, never as markup.
    const QString lead = InboxCodebookTr::tr("This reads more like ");
    QString text = lead + theme.name;
    // Taken before the definition is added, so it covers the name only: for "Cost" in English, 21
    // to 25.
    const TextRange name{lead.size(), text.size()};
    if (theme.definition.isEmpty()) {
        text += InboxCodebookTr::tr(".");
    } else {
        const QList<qsizetype> bounds = TextKit::characterBounds(theme.definition);
        // Lowercases the first whole character, which may span several code units: "Getting care"
        // continues as ": getting care".
        const qsizetype first = bounds.size() > 1 ? bounds[1] : theme.definition.size();
        text += InboxCodebookTr::tr(": ") + TextKit::toLower(QStringView(theme.definition).left(first)) +
                theme.definition.mid(first);
    }
    return {text, name};
}

QString FitDoubt::failedText()
{
    return InboxCodebookTr::tr("Velmora couldn't compare the themes just now. Keep it here, or choose one below.");
}

QString FitDoubt::noBetterText()
{
    return InboxCodebookTr::tr("The fit check doubts this filing, and no other theme fits better. Keep it, or choose "
                               "one below.");
}

QString FitDoubt::checkingText()
{
    return InboxCodebookTr::tr("Checking which theme it reads more like, on this computer.");
}

QString FitDoubt::moveLabel(const Theme &theme)
{
    return InboxCodebookTr::tr("Move to %1").arg(theme.name);
}

QString FitDoubt::keepLabel(const Theme &theme)
{
    return InboxCodebookTr::tr("Keep in %1").arg(theme.name);
}

} // namespace velmora
