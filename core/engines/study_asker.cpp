#include "core/engines/study_asker.h"

#include "core/engines/clustering.h"
#include "core/engines/lemmatiser.h"
#include "core/engines/sentence_embedder.h"
#include "core/language_models/theme_model.h"
#include "core/study/normalised.h"
#include "core/study/quote_locator.h"
#include "core/study/text_kit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velmora {

StudyAsker::StudyAsker(std::shared_ptr<const ThemeModel> model, std::shared_ptr<const SentenceEmbedder> embedder,
                       std::shared_ptr<const Lemmatiser> lemmatiser)
    : m_model(std::move(model))
    , m_embedder(std::move(embedder))
    , m_lemmatiser(std::move(lemmatiser))
{
    // Our lemmas are stems ("people" gives "peopl"), so the generic words
    // are also left out in the form the lemmatiser gives them.
    for (const QString &word : generic()) {
        m_generic.insert(word);
        for (const QString &lemma : m_lemmatiser->lemmas(word, QStringLiteral("en")))
            m_generic.insert(TextKit::toLower(lemma));
    }
}

const QStringList &StudyAsker::generic()
{
    static const QStringList words = {
        "be",      "have",   "do",      "get",       "go",    "say",  "tell", "make",   "think",  "know",
        "feel",    "want",   "person",  "people",    "someone", "something", "thing", "lot", "way", "time",
        "bit",     "kind",   "sort",    "day",       "really", "just", "also", "very",   "much",   "well",
    };
    return words;
}

QStringList StudyAsker::lemmas(const QString &text, const QString &language) const
{
    QStringList out;
    // The generic words are English: in another language a word spelled the
    // same may carry the topic (German "Kind", a child), and the lemmatiser
    // leaves out that language's own words of talk.
    const bool english = language.isEmpty() || language.compare(QLatin1StringView("en"), Qt::CaseInsensitive) == 0
        || language.startsWith(QLatin1StringView("en-"), Qt::CaseInsensitive)
        || language.startsWith(QLatin1StringView("en_"), Qt::CaseInsensitive);
    // The lemmatiser reads the primary language itself ("pt-BR" as "pt"), so
    // that a three-letter code such as "yue" stays whole.
    for (const QString &lemma : m_lemmatiser->lemmas(text, language)) {
        QString lower = TextKit::toLower(lemma);
        if (!english || !m_generic.contains(lower))
            out.append(std::move(lower));
    }
    return out;
}

static qsizetype wordCount(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
}

QList<Passage> StudyAsker::passages(const QList<StudyInterview> &study)
{
    QList<Passage> out;
    for (const StudyInterview &interview : study) {
        for (const Turn &turn : interview.transcript.turns) {
            if (turn.speaker != SpeakerRole::participant)
                continue;
            QStringList sentences;
            for (const TextRange &range : TextKit::sentences(turn.text))
                sentences.append(TextKit::trimmed(QStringView(turn.text).sliced(range.start, range.length()),
                                                  TextKit::Spaces::spaces));
            for (qsizetype i = 0; i < sentences.size(); i += 2) {
                const QString window = sentences.mid(i, 2).join(QLatin1Char(' '));
                const bool kept = wordCount(window) > 2
                    || (Normalised::holdsCJK(window) && TextKit::characterCount(window) > 5);
                if (!kept)
                    continue;
                out.append({interview.persons.value(turn.id, interview.participant), turn.id, turn.start, window});
            }
        }
    }
    return out;
}

QList<StudyAsker::Scored> StudyAsker::scored(const QString &question, const QList<Passage> &from,
                                             const QString &language) const
{
    const qsizetype n = from.size();
    if (n == 0)
        return {};

    const QStringList questionLemmas = lemmas(question, language);
    const QSet<QString> query(questionLemmas.cbegin(), questionLemmas.cend());

    // Only the query terms' counts matter, so each passage keeps just those.
    QList<QHash<QString, int>> counts(n);
    QList<double> lengths(n);
    QHash<QString, int> documentFrequency;
    double totalLength = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QStringList terms = lemmas(from[i].text, language);
        lengths[i] = double(terms.size());
        totalLength += lengths[i];
        for (const QString &term : terms)
            if (query.contains(term))
                ++counts[i][term];
        for (auto it = counts[i].cbegin(); it != counts[i].cend(); ++it)
            ++documentFrequency[it.key()];
    }
    const double averageLength = std::max(totalLength / double(n), 1.0);

    QList<double> keywords(n, 0.0);
    for (qsizetype i = 0; i < n; ++i) {
        for (auto it = counts[i].cbegin(); it != counts[i].cend(); ++it) {
            const double df = documentFrequency.value(it.key());
            const double idf = std::log((double(n) - df + 0.5) / (df + 0.5) + 1);
            const double tf = it.value();
            keywords[i] += idf * tf * 2.2 / (tf + 1.2 * (0.25 + 0.75 * lengths[i] / averageLength));
        }
    }

    QList<double> combined = keywords;
    QStringList texts;
    texts.reserve(n + 1);
    texts.append(question);
    for (const Passage &passage : from)
        texts.append(passage.text);
    const std::optional<QList<SentenceEmbedder::Vector>> vectors = m_embedder->vectors(texts);
    if (SentenceEmbedder::fits(vectors, n + 1)) {
        const SentenceEmbedder::Vector similarity = Clustering::centredSimilaritiesToFirst(*vectors);
        for (qsizetype i = 0; i < n; ++i)
            combined[i] += 2 * similarity[i + 1];
    }

    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype l, qsizetype r) { return combined[l] > combined[r]; });

    QList<Scored> out;
    const qsizetype count = std::min<qsizetype>(n, std::max(candidates, 0));
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append({from[order[i]], keywords[order[i]]});
    return out;
}

QList<Passage> StudyAsker::shortlist(const QString &question, const QList<Passage> &from,
                                     const QString &language) const
{
    QList<Passage> out;
    for (const Scored &entry : scored(question, from, language))
        out.append(entry.passage);
    return out;
}

StudyAnswer StudyAsker::ask(const QString &question, const QList<StudyInterview> &study) const
{
    const QList<Passage> all = passages(study);
    const StudyAnswer notCovered = StudyAnswer::notCovered(int(all.size()));
    const QString language = study.isEmpty() ? QStringLiteral("en") : study.first().transcript.language;
    const QString researchQuestion = study.isEmpty() ? QString() : study.first().transcript.question;

    const QList<Scored> shortlisted = scored(question, all, language);
    const auto bestKeywords = std::max_element(shortlisted.cbegin(), shortlisted.cend(),
                                               [](const Scored &l, const Scored &r) { return l.keywords < r.keywords; });
    if (shortlisted.isEmpty() || !(bestKeywords->keywords > 0))
        return notCovered;

    QStringList lines;
    for (qsizetype i = 0; i < shortlisted.size(); ++i)
        lines.append(QStringLiteral("[%1] ").arg(i + 1) + shortlisted[i].passage.participant + QStringLiteral(": ")
                     + shortlisted[i].passage.text);

    const QString instructions =
        QStringLiteral("You help a user researcher answer questions about their interviews. The study asks: ")
        + researchQuestion
        + QStringLiteral("\nAnswer the researcher's question, not the study's. Use only the numbered passages; never "
                         "add anything they don't say.\nWrite about the participants in the third person. When you "
                         "use a participant's words, copy them exactly inside curly quotation marks, \u201Clike "
                         "this\u201D; never use their words without the marks.\nIf none of the passages answers the "
                         "question, reply exactly NOT COVERED and cite nothing.");
    const QString prompt = QStringLiteral("Question: ") + question + QStringLiteral("\nPassages:\n")
        + lines.join(QLatin1Char('\n'))
        + QStringLiteral("\nAnswer in two or three sentences, citing the passages you use by number.");
    const ModelReply reply = m_model->answer(
        {instructions, prompt, AnswerShape::citedAnswer(int(shortlisted.size())), true, {}});
    if (!reply.answer)
        return notCovered;
    const auto *cited = std::get_if<ModelAnswer::CitedAnswer>(&reply.answer->value);
    if (!cited || cited->cites.isEmpty() || TextKit::toUpper(cited->text).contains(QStringLiteral("NOT COVERED")))
        return notCovered;

    QList<Passage> sources;
    bool anyOnTopic = false;
    for (int number : cited->cites) {
        if (number < 1 || number > shortlisted.size())
            continue;
        sources.append(shortlisted[number - 1].passage);
        anyOnTopic = anyOnTopic || shortlisted[number - 1].keywords > 0;
    }
    if (!anyOnTopic)
        return notCovered;

    const auto [text, removed] = checkQuotes(cited->text, sources);
    return StudyAnswer::answered(text, sources, removed);
}

std::pair<QString, int> StudyAsker::checkQuotes(const QString &answer, const QList<Passage> &against)
{
    QList<Normalised> folded;
    Transcript sources{QStringLiteral("en"), QString(), {}};
    for (qsizetype i = 0; i < against.size(); ++i) {
        folded.append(Normalised(against[i].text));
        sources.turns.append({int(i), SpeakerRole::participant, against[i].text, std::nullopt, std::nullopt,
                              std::nullopt});
    }
    const QuoteLocator::Index index(sources);

    QString text = answer;
    int removed = 0;
    const std::pair<QChar, QChar> marks[] = {{QChar(0x201C), QChar(0x201D)}, {QLatin1Char('"'), QLatin1Char('"')}};
    for (const auto &[open, close] : marks) {
        qsizetype from = 0;
        while (true) {
            const qsizetype opening = text.indexOf(open, from);
            if (opening < 0)
                break;
            const qsizetype closing = text.indexOf(close, opening + 1);
            if (closing < 0)
                break;
            const QString quotation = text.mid(opening + 1, closing - opening - 1);
            const Normalised foldedQuotation(quotation);
            const bool found = foldedQuotation.text().isEmpty()
                || std::any_of(folded.cbegin(), folded.cend(),
                               [&](const Normalised &source) { return source.containsWords(foldedQuotation); });
            if (found) {
                from = closing + 1;
                continue;
            }
            ++removed;
            const std::optional<LocatedQuote> located = index.locate(quotation, 0);
            const QString replacement =
                located ? QChar(0x201C) + located->words + QChar(0x201D) : quotation;
            text.replace(opening, closing - opening + 1, replacement);
            from = opening + replacement.size();
        }
    }
    return {text, removed};
}

} // namespace velmora
