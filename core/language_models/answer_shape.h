#pragma once

#include "core/language_models/model_answer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace velmora {

// The form a theme request's answer must take, and the pure operations that
// tell a model that form and read its reply back into a ModelAnswer. The
// parsers give absent, never an error, for a reply they cannot use.
struct AnswerShape {
    // One whole number from 0 (none of them) to `max`.
    struct ThemeNumber {
        int max = 0;
        bool operator==(const ThemeNumber &) const = default;
    };
    // Exactly one of `words`.
    struct Choice {
        QStringList words;
        bool operator==(const Choice &) const = default;
    };
    // A short answer citing the prompt's passages, numbered 1 to `passages`.
    struct CitedAnswer {
        int passages = 0;
        bool operator==(const CitedAnswer &) const = default;
    };
    // A theme's name and a summary of it.
    struct NameAndSummary {
        bool operator==(const NameAndSummary &) const = default;
    };

    std::variant<ThemeNumber, Choice, CitedAnswer, NameAndSummary> value;

    static AnswerShape themeNumber(int max) { return {ThemeNumber{max}}; }
    static AnswerShape choice(const QStringList &words) { return {Choice{words}}; }
    static AnswerShape citedAnswer(int passages) { return {CitedAnswer{passages}}; }
    static AnswerShape nameAndSummary() { return {NameAndSummary{}}; }

    // The answer's JSON schema, sent as the structured-output format. It
    // carries no bounds: the parsers check the ranges.
    QJsonObject jsonSchema() const;
    // A reply written as one JSON object, with nothing around it.
    std::optional<ModelAnswer> parseJSON(const QString &text) const;
    // One sentence telling a model how to answer in plain text.
    QString plainTextHint() const;
    std::optional<ModelAnswer> parsePlainText(const QString &text) const;

    // The numbers a text cites in square brackets, in order of first
    // occurrence, without repeats; zero and negatives included.
    static QList<int> bracketNumbers(const QString &text);

    bool operator==(const AnswerShape &) const = default;
};

} // namespace velmora
