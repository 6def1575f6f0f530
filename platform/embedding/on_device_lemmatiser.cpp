#include "platform/embedding/on_device_lemmatiser.h"

#include "platform/embedding/concept_space.h"
#include "platform/embedding/content_words.h"
#include "platform/embedding/word_tables.h"

namespace velmora {

QStringList OnDeviceLemmatiser::lemmas(QStringView text, const QString &language) const
{
    const ConceptSpace *space = ConceptSpace::english();
    if (!space || ContentWords::primaryLanguage(language) != u"en")
        return ContentWords::lemmas(text, language);
    // English words as the lexical database lists them, so that "manager"
    // and "manage" stay apart where their stems are one; the stem for a
    // word it does not know.
    ContentWords::Analysis analysis = ContentWords::analyse(text, language);
    for (qsizetype i = 0; i < analysis.words.size(); ++i) {
        const QString &lemma = WordTables::remembered<OnDeviceLemmatiser, QString>(
            QStringLiteral("en"), analysis.words[i], [&] { return space->lemma(analysis.words[i]); });
        if (!lemma.isEmpty())
            analysis.lemmas[i] = lemma;
    }
    return analysis.lemmas;
}

} // namespace velmora
