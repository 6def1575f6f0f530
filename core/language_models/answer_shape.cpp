#include "core/language_models/answer_shape.h"

#include "core/language_models/lenient_json.h"
#include "core/study/text_kit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace velmora {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

static QJsonObject typed(const char *type)
{
    return QJsonObject{{QStringLiteral("type"), QString::fromLatin1(type)}};
}

static QJsonObject objectSchema(const QJsonObject &properties, const QStringList &required)
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"), properties},
        {QStringLiteral("required"), QJsonArray::fromStringList(required)},
        {QStringLiteral("additionalProperties"), false},
    };
}

QJsonObject AnswerShape::jsonSchema() const
{
    return std::visit(
        Overloaded{
            [](const ThemeNumber &) {
                return objectSchema({{QStringLiteral("theme"), typed("integer")}}, {QStringLiteral("theme")});
            },
            [](const Choice &c) {
                QJsonObject answer = typed("string");
                answer.insert(QStringLiteral("enum"), QJsonArray::fromStringList(c.words));
                return objectSchema({{QStringLiteral("answer"), answer}}, {QStringLiteral("answer")});
            },
            [](const CitedAnswer &) {
                QJsonObject cites = typed("array");
                cites.insert(QStringLiteral("items"), typed("integer"));
                return objectSchema({{QStringLiteral("answer"), typed("string")}, {QStringLiteral("cites"), cites}},
                                    {QStringLiteral("answer"), QStringLiteral("cites")});
            },
            [](const NameAndSummary &) {
                return objectSchema({{QStringLiteral("name"), typed("string")}, {QStringLiteral("summary"), typed("string")}},
                                    {QStringLiteral("name"), QStringLiteral("summary")});
            },
        },
        value);
}

// Cited numbers from 1 to the larger of `passages` and 1, without repeats,
// in the order they came.
static QList<int> keptCites(const QList<qint64> &numbers, int passages)
{
    const qint64 highest = std::max(passages, 1);
    QList<int> kept;
    for (qint64 n : numbers) {
        if (n >= 1 && n <= highest && !kept.contains(static_cast<int>(n)))
            kept.append(static_cast<int>(n));
    }
    return kept;
}

std::optional<ModelAnswer> AnswerShape::parseJSON(const QString &text) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject reply = document.object();

    return std::visit(
        Overloaded{
            [&](const ThemeNumber &shape) -> std::optional<ModelAnswer> {
                // A number too large for an integer is no answer, never a
                // converted one.
                const std::optional<qint64> theme = lenient::integerPart(reply.value(QStringLiteral("theme")));
                if (!theme || *theme < 0 || *theme > shape.max)
                    return std::nullopt;
                return ModelAnswer::themeNumber(static_cast<int>(*theme));
            },
            [&](const Choice &shape) -> std::optional<ModelAnswer> {
                const std::optional<QString> answer = lenient::text(reply, QStringLiteral("answer"));
                if (!answer)
                    return std::nullopt;
                // Letter case is ignored with the full folding ("ß" matches
                // "SS"); accents and spaces still count.
                const QString folded = TextKit::foldCase(*answer);
                for (const QString &word : shape.words) {
                    if (TextKit::foldCase(word) == folded)
                        return ModelAnswer::choice(word);
                }
                return std::nullopt;
            },
            [&](const CitedAnswer &shape) -> std::optional<ModelAnswer> {
                const std::optional<QString> answer = lenient::text(reply, QStringLiteral("answer"));
                if (!answer || answer->isEmpty())
                    return std::nullopt;
                QList<qint64> numbers;
                const QJsonValue cites = reply.value(QStringLiteral("cites"));
                if (cites.isArray()) {
                    for (const QJsonValue &element : cites.toArray()) {
                        if (!element.isDouble()) {
                            numbers.clear();
                            break;
                        }
                        // A number that fits no integer is outside every
                        // passage's range, so it is dropped like one.
                        if (const std::optional<qint64> n = lenient::integerPart(element))
                            numbers.append(*n);
                    }
                }
                return ModelAnswer::citedAnswer(*answer, keptCites(numbers, shape.passages));
            },
            [&](const NameAndSummary &) -> std::optional<ModelAnswer> {
                const std::optional<QString> name = lenient::text(reply, QStringLiteral("name"));
                if (!name || name->isEmpty())
                    return std::nullopt;
                return ModelAnswer::nameAndSummary(*name, lenient::text(reply, QStringLiteral("summary")).value_or(QString()));
            },
        },
        value);
}

QString AnswerShape::plainTextHint() const
{
    return std::visit(
        Overloaded{
            [](const ThemeNumber &) { return QStringLiteral("Answer with the number only."); },
            [](const Choice &c) {
                return QStringLiteral("Answer with one word: ") + c.words.join(QStringLiteral(", ")) + QLatin1Char('.');
            },
            [](const CitedAnswer &) {
                return QStringLiteral("Answer in two or three sentences, putting the number of each passage you use "
                                      "in square brackets, like [2].");
            },
            [](const NameAndSummary &) { return QStringLiteral("Answer in two lines: 'Name: ...' then 'Summary: ...'."); },
        },
        value);
}

// A character is a number, or a letter, when its first scalar has the
// Unicode property.
static bool isNumberCharacter(const QString &character)
{
    return TextKit::hasNumericType(TextKit::firstScalar(character));
}

static bool isLetterOrNumberCharacter(const QString &character)
{
    const char32_t scalar = TextKit::firstScalar(character);
    return TextKit::isAlphabetic(scalar) || TextKit::hasNumericType(scalar);
}

// White space is the tab and the Unicode space separators; line breaks are
// the line feed, carriage return and the other line and paragraph breaks.
static QString trimmedOfWhiteSpace(const QString &text)
{
    return TextKit::trimmed(text, TextKit::Spaces::spaces);
}

static std::optional<ModelAnswer> plainThemeNumber(const QString &text, int max)
{
    QStringList digits;
    for (const QString &character : TextKit::characters(text)) {
        if (isNumberCharacter(character))
            digits.append(character);
    }
    if (digits.isEmpty())
        return std::nullopt;
    const QString first = QStringList(digits.mid(0, 3)).join(QString());
    // Only ASCII digits read as a decimal integer.
    int number = 0;
    for (QChar c : first) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        number = number * 10 + (c.unicode() - '0');
    }
    if (number > max)
        return std::nullopt;
    return ModelAnswer::themeNumber(number);
}

static std::optional<ModelAnswer> plainChoice(const QString &text, const QStringList &words)
{
    QStringList replyWords;
    QString current;
    for (const QString &character : TextKit::characters(TextKit::toLower(text))) {
        if (isLetterOrNumberCharacter(character)) {
            current += character;
        } else if (!current.isEmpty()) {
            replyWords.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        replyWords.append(current);
    for (const QString &replyWord : replyWords) {
        for (const QString &word : words) {
            if (TextKit::toLower(word) == replyWord)
                return ModelAnswer::choice(word);
        }
    }
    return std::nullopt;
}

static std::optional<ModelAnswer> plainCitedAnswer(const QString &text, int passages)
{
    QList<qint64> numbers;
    for (int n : AnswerShape::bracketNumbers(text))
        numbers.append(n);
    const QString answer = TextKit::trimmed(text, TextKit::Spaces::spacesAndNewlines);
    if (answer.isEmpty())
        return std::nullopt;
    return ModelAnswer::citedAnswer(answer, keptCites(numbers, passages));
}

// The line without its first `count` characters, trimmed of white space.
static QString valueAfter(const QString &line, qsizetype count)
{
    return trimmedOfWhiteSpace(TextKit::characters(line).mid(count).join(QString()));
}

static std::optional<ModelAnswer> plainNameAndSummary(const QString &text)
{
    QString name;
    QString summary;
    for (const QString &rawLine : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = trimmedOfWhiteSpace(rawLine);
        const QString lower = TextKit::toLower(line);
        if (lower.startsWith(QLatin1String("name:")))
            name = valueAfter(line, 5);
        else if (lower.startsWith(QLatin1String("summary:")))
            summary = valueAfter(line, 8);
    }
    if (name.isEmpty())
        return std::nullopt;
    return ModelAnswer::nameAndSummary(name, summary);
}

std::optional<ModelAnswer> AnswerShape::parsePlainText(const QString &text) const
{
    return std::visit(
        Overloaded{
            [&](const ThemeNumber &shape) { return plainThemeNumber(text, shape.max); },
            [&](const Choice &shape) { return plainChoice(text, shape.words); },
            [&](const CitedAnswer &shape) { return plainCitedAnswer(text, shape.passages); },
            [&](const NameAndSummary &) { return plainNameAndSummary(text); },
        },
        value);
}

// A piece reads as an integer only as a whole: an optional sign, then ASCII
// digits, within the range of int.
static std::optional<int> wholeInteger(QStringView piece)
{
    bool ok = false;
    const int n = piece.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        const bool sign = i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return std::nullopt;
    }
    return n;
}

QList<int> AnswerShape::bracketNumbers(const QString &text)
{
    QList<int> numbers;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            break;
        const QStringView inside = QStringView(text).mid(open + 1, close - open - 1);
        qsizetype start = 0;
        for (qsizetype i = 0; i <= inside.size(); ++i) {
            if (i < inside.size() && inside[i] != QLatin1Char(',') && inside[i] != QLatin1Char(' '))
                continue;
            const QStringView piece = inside.mid(start, i - start);
            start = i + 1;
            if (piece.isEmpty())
                continue;
            if (const std::optional<int> n = wholeInteger(piece); n && !numbers.contains(*n))
                numbers.append(*n);
        }
        from = close + 1;
    }
    return numbers;
}

} // namespace velmora
