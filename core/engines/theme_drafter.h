#pragma once

#include "core/engines/draft_theme.h"
#include "core/study/excerpt.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace velmora {

class SentenceEmbedder;
class ThemeModel;

// Drafts a first codebook: groups the excerpts' sentence vectors by average
// linkage, choosing the number of groups by silhouette, and has a model name
// and summarise each group. Creating the themes is the caller's business.
class ThemeDrafter {
public:
    ThemeDrafter(std::shared_ptr<const SentenceEmbedder> embedder, std::shared_ptr<const ThemeModel> namer);

    // The draft themes, largest group first; none for fewer than six
    // excerpts or without sentence vectors. Blocks while the groups are
    // named one after another; throws the namer's ProviderError.
    QList<DraftTheme> draft(const QList<Excerpt> &excerpts, const QString &question, const QString &language) const;
    // The name and summary the namer gives one group; both empty when its
    // reply carries no name. Throws the namer's ProviderError.
    std::pair<QString, QString> name(const QList<Excerpt> &group, const QString &question,
                                     const QString &language) const;

    static QString namingPrompt(const QList<Excerpt> &group, const QString &language);
    // "Trust In The App" becomes "Trust in the app"; a name that is not in
    // title case, or has fewer than two words, stays as it is.
    static QString sentenceCase(const QString &name);

    // The number of groups lies between these; the choice starts at the fewest.
    static constexpr int fewestGroups = 5;
    static constexpr int mostGroups = 12;

private:
    std::shared_ptr<const SentenceEmbedder> m_embedder;
    std::shared_ptr<const ThemeModel> m_namer;
};

} // namespace velmora
