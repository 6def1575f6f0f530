#include "core/engines/theme_drafter.h"

#include "core/engines/clustering.h"
#include "core/engines/sentence_embedder.h"
#include "core/language_models/theme_model.h"
#include "core/study/text_kit.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace velmora {

ThemeDrafter::ThemeDrafter(std::shared_ptr<const SentenceEmbedder> embedder, std::shared_ptr<const ThemeModel> namer)
    : m_embedder(std::move(embedder))
    , m_namer(std::move(namer))
{
}

QList<DraftTheme> ThemeDrafter::draft(const QList<Excerpt> &excerpts, const QString &question,
                                      const QString &language) const
{
    const qsizetype n = excerpts.size();
    if (n < fewestGroups + 1)
        return {};

    QStringList texts;
    texts.reserve(n);
    for (const Excerpt &excerpt : excerpts)
        texts.append(excerpt.code + QStringLiteral(": ") + excerpt.quote);
    const std::optional<QList<SentenceEmbedder::Vector>> vectors = m_embedder->vectors(texts);
    if (!SentenceEmbedder::fits(vectors, n))
        return {};

    const Clustering::Matrix similarity = Clustering::cosine(Clustering::centred(*vectors));
    QList<int> ks;
    for (int k = fewestGroups; k <= std::min<qsizetype>(n - 1, mostGroups); ++k)
        ks.append(k);
    const QList<Clustering::Labels> labelsPerK = Clustering::average(similarity, ks);

    // Six excerpts leave five groups without a score; otherwise a larger k
    // wins only with a strictly higher silhouette, so ties go to fewer groups.
    qsizetype best = 0;
    if (n > fewestGroups + 1) {
        double bestScore = Clustering::silhouette(similarity, labelsPerK[0]);
        for (qsizetype i = 1; i < ks.size(); ++i) {
            const double score = Clustering::silhouette(similarity, labelsPerK[i]);
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
    }
    const Clustering::Labels &labels = labelsPerK[best];

    QList<int> distinct = labels;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    QList<DraftTheme> drafts;
    for (int label : distinct) {
        QList<Excerpt> members;
        DraftTheme theme;
        for (qsizetype i = 0; i < n; ++i) {
            if (labels[i] == label) {
                members.append(excerpts[i]);
                theme.excerptIDs.append(excerpts[i].id);
            }
        }
        const auto [groupName, summary] = name(members, question, language);
        theme.name = sentenceCase(groupName);
        theme.summary = summary;
        drafts.append(std::move(theme));
    }
    std::stable_sort(drafts.begin(), drafts.end(), [](const DraftTheme &l, const DraftTheme &r) {
        return l.excerptIDs.size() > r.excerptIDs.size();
    });
    return drafts;
}

std::pair<QString, QString> ThemeDrafter::name(const QList<Excerpt> &group, const QString &question,
                                               const QString &language) const
{
    ModelRequest request{
        QStringLiteral("You help a user researcher name themes in interview data. The study asks: ") + question,
        namingPrompt(group, language), AnswerShape::nameAndSummary(), false, {}};
    for (qsizetype i = 0; i < std::min<qsizetype>(group.size(), 4); ++i)
        request.passages.append(group[i].id);

    const ModelReply reply = m_namer->answer(request);
    if (reply.answer) {
        if (const auto *named = std::get_if<ModelAnswer::NameAndSummary>(&reply.answer->value))
            return {named->name, named->summary};
    }
    return {};
}

// The English name of a language from Qt's locale data, or absent.
static std::optional<QString> englishLanguageName(const QString &code)
{
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return std::nullopt;
    return QLocale::languageToString(language);
}

QString ThemeDrafter::namingPrompt(const QList<Excerpt> &group, const QString &language)
{
    const QString languageName = englishLanguageName(language.left(2)).value_or(language);

    QStringList codes;
    QSet<QString> seen;
    for (const Excerpt &excerpt : group) {
        if (!excerpt.code.isEmpty() && !seen.contains(excerpt.code)) {
            seen.insert(excerpt.code);
            codes.append(excerpt.code);
        }
    }
    // Unicode order is the order of scalars, which UTF-16 comparison does
    // not keep around surrogates.
    std::sort(codes.begin(), codes.end(), [](const QString &l, const QString &r) {
        return l.toUcs4() < r.toUcs4();
    });
    codes = codes.mid(0, 12);

    QStringList quoteLines;
    for (qsizetype i = 0; i < std::min<qsizetype>(group.size(), 4); ++i) {
        const QStringList words = group[i].quote.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        quoteLines.append(QStringLiteral("- ") + words.mid(0, 30).join(QLatin1Char(' ')));
    }

    return QStringLiteral("These codes and quotes come from one group in an interview analysis.\nCodes: ")
        + codes.join(QStringLiteral("; ")) + QStringLiteral("\nQuotes:\n") + quoteLines.join(QLatin1Char('\n'))
        + QStringLiteral("\nName the theme they share. Be specific: the name must say what is particular to this "
                         "group,\nso it can't be confused with other themes. Avoid generic words like challenges, "
                         "management, issues, money or finances.\nWrite in ")
        + languageName + QStringLiteral(".");
}

static bool isUppercaseCharacter(char32_t scalar)
{
    const QString one = QString::fromUcs4(&scalar, 1);
    return TextKit::toLower(one) != one && TextKit::toUpper(one) == one;
}

QString ThemeDrafter::sentenceCase(const QString &name)
{
    QStringList words = name.split(QLatin1Char(' '));
    int letterWords = 0;
    for (const QString &word : std::as_const(words)) {
        const char32_t first = TextKit::firstScalar(word);
        if (first == 0 || !TextKit::isAlphabetic(first))
            continue;
        ++letterWords;
        if (!isUppercaseCharacter(first))
            return name;
    }
    if (letterWords < 2)
        return name;

    for (qsizetype i = 1; i < words.size(); ++i) {
        QString &word = words[i];
        if (TextKit::characterCount(word) < 2)
            continue;
        const QList<uint> scalars = word.toUcs4();
        const bool hasLowerLetter = std::any_of(scalars.cbegin(), scalars.cend(), [](uint s) {
            return TextKit::isAlphabetic(s) && !isUppercaseCharacter(s);
        });
        if (!hasLowerLetter)
            continue;
        const char32_t first = TextKit::firstScalar(word);
        const qsizetype firstLength = QChar::requiresSurrogates(first) ? 2 : 1;
        word = TextKit::toLower(QString::fromUcs4(&first, 1)) + word.mid(firstLength);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace velmora
