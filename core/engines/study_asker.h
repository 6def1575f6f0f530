#pragma once

#include "core/engines/passage.h"
#include "core/engines/study_answer.h"
#include "core/engines/study_interview.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace velmora {

class Lemmatiser;
class SentenceEmbedder;
class ThemeModel;

// Answers a question asked of the whole study: cuts the participants' words
// into short passages, ranks them by keywords and sentence vectors, puts the
// best before the model to answer from with numbered citations, and checks
// every quotation of the answer against the passages it cites.
class StudyAsker {
public:
    StudyAsker(std::shared_ptr<const ThemeModel> model, std::shared_ptr<const SentenceEmbedder> embedder,
               std::shared_ptr<const Lemmatiser> lemmatiser);

    // How many passages go before the model; a negative count means none.
    int candidates = 15;

    // Blocks on one model request; throws its ProviderError unchanged.
    StudyAnswer ask(const QString &question, const QList<StudyInterview> &study) const;

    struct Scored {
        Passage passage;
        // The keyword score alone, without the sentence vectors' part.
        double keywords = 0;
        bool operator==(const Scored &) const = default;
    };
    // The best passages for the question, best first, at most `candidates`.
    QList<Scored> scored(const QString &question, const QList<Passage> &from, const QString &language) const;
    QList<Passage> shortlist(const QString &question, const QList<Passage> &from, const QString &language) const;

    // The lower-case lemmas of the text's content words, generic words such
    // as "thing" or "people" left out.
    QStringList lemmas(const QString &text, const QString &language) const;

    // Every participant turn cut into passages of two sentences.
    static QList<Passage> passages(const QList<StudyInterview> &study);
    // The answer with every quotation that is not word for word in a source
    // corrected to the first source's own words, when it is close to them, or
    // else stripped of its marks; and how many were changed.
    static std::pair<QString, int> checkQuotes(const QString &answer, const QList<Passage> &against);

    // The lemmas that carry no topic.
    static const QStringList &generic();

private:
    std::shared_ptr<const ThemeModel> m_model;
    std::shared_ptr<const SentenceEmbedder> m_embedder;
    std::shared_ptr<const Lemmatiser> m_lemmatiser;
    // The generic words and their lemmas as this lemmatiser gives them.
    QSet<QString> m_generic;
};

} // namespace velmora
