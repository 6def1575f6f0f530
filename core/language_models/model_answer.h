#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace velmora {

// A model's answer once it has been read against the shape that was asked
// for: a theme number, one of the offered words, a theme's name with a
// summary, or a short answer with the passage numbers it cites.
struct ModelAnswer {
    struct ThemeNumber {
        int number = 0;
        bool operator==(const ThemeNumber &) const = default;
    };
    struct Choice {
        QString word;
        bool operator==(const Choice &) const = default;
    };
    struct NameAndSummary {
        QString name;
        QString summary;
        bool operator==(const NameAndSummary &) const = default;
    };
    struct CitedAnswer {
        QString text;
        QList<int> cites;
        bool operator==(const CitedAnswer &) const = default;
    };

    std::variant<ThemeNumber, Choice, NameAndSummary, CitedAnswer> value;

    static ModelAnswer themeNumber(int number) { return {ThemeNumber{number}}; }
    static ModelAnswer choice(const QString &word) { return {Choice{word}}; }
    static ModelAnswer nameAndSummary(const QString &name, const QString &summary)
    {
        return {NameAndSummary{name, summary}};
    }
    static ModelAnswer citedAnswer(const QString &text, const QList<int> &cites)
    {
        return {CitedAnswer{text, cites}};
    }

    bool operator==(const ModelAnswer &) const = default;
};

} // namespace velmora
