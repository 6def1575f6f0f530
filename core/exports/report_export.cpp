#include "core/exports/report_export.h"

#include "core/study/text_kit.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace velmora {

// Every whole-word match of `name` in `text` replaced by `code`. The code
// goes in as it stands: a "\1" or "$" in it is no reference to a match.
static QString replaced(const QString &text, const QString &name, const QString &code)
{
    // Word boundaries by Unicode properties, so that a name ending in "ë"
    // or written in another script still has a boundary after it. The
    // engine's own \b leaves combining marks out of words, so a name ending
    // in a vowel sign (Devanagari, Tamil) would never match, and "Anne"
    // would match inside a decomposed "Anné": the word characters here are
    // letters and other alphabetic characters, marks, decimal digits,
    // connectors and the zero-width joiners.
    static const QString word = QStringLiteral("[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\x{200C}\\x{200D}]");
    static const QString boundary = QStringLiteral("(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))").arg(word);
    const QRegularExpression pattern(boundary + QRegularExpression::escape(name) + boundary,
                                     QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += code;
        from = match.capturedEnd();
    }
    if (from == 0)
        return text;
    result += QStringView(text).mid(from);
    return result;
}

QString ReportExport::anonymise(const QString &text, const QMap<QString, QString> &key)
{
    QList<std::pair<QString, QString>> names;
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        // An empty name would match at every word boundary.
        if (!it.key().isEmpty())
            names.append({it.key(), it.value()});
    }
    // The map's order is the names' sorted order, which the stable sort
    // keeps among names of equal length.
    std::stable_sort(names.begin(), names.end(), [](const auto &a, const auto &b) {
        return TextKit::characterCount(a.first) > TextKit::characterCount(b.first);
    });

    QString result = text;
    for (const auto &[name, code] : names) {
        result = replaced(result, name, code);
        result = replaced(result, TextKit::toUpper(name), code);
    }
    return result;
}

} // namespace velmora
