#pragma once

#include "core/study/codebook.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// What the suggester knows about code labels and languages: the languages
// it can ask labels in, the line that tells the coding model which one, and
// the clean-up of the labels the model returns.
class Labels {
public:
    Labels() = delete;

    // A label language: its name in itself and two example labels.
    struct Language {
        QString name;
        QStringList examples;

        bool operator==(const Language &) const = default;
    };

    // Language code to its entry; fifteen entries, never changed.
    static const QMap<QString, Language> &languages();

    // The instruction line naming the language labels are written in, with
    // an example: the first theme of a codebook that has one, else an example
    // of the table that does not echo the question. None for English and for
    // a language the table lacks.
    static std::optional<QString> languageInstruction(const QString &language, const QString &question,
                                                      const std::optional<Codebook> &codebook);

    // A label with "_" and "|" as spaces, white space collapsed, and
    // punctuation and quotation marks trimmed from both ends.
    static QString tidy(const QString &label);
    // Whether a label says too little to keep: fewer than two words, or
    // fewer than three characters in Chinese, Japanese or Korean.
    static bool isVague(const QString &label);
    // Whether a label with letters but no CJK characters came back for a
    // CJK transcript.
    static bool isWrongScript(const QString &label, bool transcriptIsCJK);
    // Each distinct label mapped to the label that stands for it: labels are
    // taken most frequent first, and each joins the first representative
    // with the same folded words or at least 0.85 alike, else stands for
    // itself.
    static QHash<QString, QString> mergeNearDuplicates(const QStringList &labels);

    static constexpr double nearDuplicate = 0.85;
};

} // namespace velmora
