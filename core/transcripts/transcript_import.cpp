#include "core/transcripts/transcript_import.h"

#include "core/study/text_kit.h"
#include "core/transcripts/turn_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

const QStringList &TranscriptImport::interviewerWords()
{
    static const QStringList words{
        QStringLiteral("interviewer"), QStringLiteral("int"),        QStringLiteral("i"),
        QStringLiteral("q"),           QStringLiteral("question"),   QStringLiteral("moderator"),
        QStringLiteral("researcher"),  QStringLiteral("facilitator"), QStringLiteral("host"),
    };
    return words;
}

const QStringList &TranscriptImport::roleWords()
{
    static const QStringList words = interviewerWords()
        + QStringList{QStringLiteral("participant"), QStringLiteral("respondent"), QStringLiteral("a"),
                      QStringLiteral("answer"),      QStringLiteral("p"),          QStringLiteral("speaker")};
    return words;
}

namespace {

bool isDigit(QStringView character)
{
    return TextKit::hasNumericType(TextKit::firstScalar(character));
}

bool isUpper(QStringView character)
{
    return TextKit::isUppercase(TextKit::firstScalar(character));
}

// Non-empty and made of digits (any Unicode number) only.
bool isDigitsOnly(QStringView text)
{
    const QStringList characters = TextKit::characters(text);
    return !characters.isEmpty()
        && std::all_of(characters.cbegin(), characters.cend(), [](const QString &c) { return isDigit(c); });
}

QString trimmedSpaces(QStringView text)
{
    return TextKit::trimmed(text, TextKit::Spaces::spaces);
}

bool isInterviewerWord(const QString &label)
{
    return TranscriptImport::interviewerWords().contains(TextKit::toLower(label));
}

// One piece of a time: ASCII digits with at most one decimal point. Text
// such as "nan", "inf" or "0x1p3" that a general number reader would take is
// no time.
std::optional<double> timePiece(QStringView piece)
{
    qsizetype digits = 0;
    qsizetype points = 0;
    for (QChar unit : piece) {
        if (unit >= u'0' && unit <= u'9')
            ++digits;
        else if (unit == u'.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double value = piece.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

struct Entry {
    std::optional<QString> speaker;
    std::optional<double> start;
    QString text;
};

// A speaker label looks like a person's name rather than a role or a number.
bool looksLikeName(const QString &label)
{
    const QString lower = TextKit::toLower(label);
    if (TranscriptImport::roleWords().contains(lower) || lower.startsWith(u"speaker"))
        return false;
    const QStringList characters = TextKit::characters(label);
    const bool holdsOther = std::any_of(characters.cbegin(), characters.cend(), [](const QString &c) {
        return !isDigit(c) && !TextKit::isWhiteSpace(TextKit::firstScalar(c));
    });
    if (!holdsOther || characters.isEmpty() || !isUpper(characters.first()))
        return false;
    if (characters.first() == u"P"
        && std::all_of(characters.cbegin() + 1, characters.cend(), [](const QString &c) { return isDigit(c); }))
        return false;
    return true;
}

} // namespace

std::optional<double> TranscriptImport::time(const QString &text)
{
    QString prepared = text;
    prepared.replace(u',', u'.');
    const QStringList pieces = prepared.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces.size() > 3)
        return std::nullopt;
    double value = 0;
    for (const QString &piece : pieces) {
        const std::optional<double> number = timePiece(piece);
        if (!number)
            return std::nullopt;
        value = value * 60 + *number;
    }
    // A run of digits too long for a double is no time either.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::pair<double, QString>> TranscriptImport::leadingTime(const QString &line)
{
    const QStringList characters = TextKit::characters(line);
    qsizetype at = 0;
    const bool bracketed = !characters.isEmpty() && (characters[0] == u"[" || characters[0] == u"(");
    if (bracketed)
        at = 1;
    QString stamp;
    while (at < characters.size()) {
        const QString &c = characters[at];
        if (!(isDigit(c) || c == u":" || c == u"." || c == u","))
            break;
        stamp += c;
        ++at;
    }
    if (!stamp.contains(u':'))
        return std::nullopt;
    const std::optional<double> seconds = time(stamp);
    if (!seconds)
        return std::nullopt;
    if (bracketed) {
        if (at >= characters.size() || (characters[at] != u"]" && characters[at] != u")"))
            return std::nullopt;
        ++at;
    }
    QString rest = characters.mid(at).join(QString());
    static const QString dashes = QStringLiteral(" -\u2013\u2014\t");
    qsizetype from = 0, to = rest.size();
    while (from < to && dashes.contains(rest[from]))
        ++from;
    while (to > from && dashes.contains(rest[to - 1]))
        --to;
    if (from == to)
        return std::nullopt;
    return std::pair{*seconds, rest.sliced(from, to - from)};
}

std::optional<std::pair<QString, QString>> TranscriptImport::label(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString name = trimmedSpaces(QStringView(line).first(colon));
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    if (name.isEmpty() || words.size() > 3 || TextKit::characterCount(name) > 30)
        return std::nullopt;
    for (const QChar forbidden : {u'.', u'?', u'!', u',', u'"', u'\u201C'}) {
        if (name.contains(forbidden))
            return std::nullopt;
    }
    if (isDigitsOnly(name))
        return std::nullopt;
    const bool capitalised = std::all_of(words.cbegin(), words.cend(), [](const QString &word) {
        return isUpper(word) || isDigitsOnly(word);
    });
    if (!capitalised && !isInterviewerWord(name))
        return std::nullopt;
    const QString said = trimmedSpaces(QStringView(line).sliced(colon + 1));
    if (said.isEmpty())
        return std::nullopt;
    return std::pair{name, said};
}

// Whether `line` is `word` alone or `word` followed by a space or a tab.
static bool startsBlock(const QString &line, QStringView word)
{
    if (!line.startsWith(word))
        return false;
    return line.size() == word.size() || line[word.size()] == u' ' || line[word.size()] == u'\t';
}

TranscriptImport::Result TranscriptImport::parse(const QString &text, const QString &language,
                                                 const QString &question)
{
    const bool isCueFile = text.contains(u"-->");
    QString prepared = text;
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QList<Entry> entries;
    std::optional<double> pendingStart;
    bool newBlock = true;
    // A WebVTT file's header block ("WEBVTT - title", "Kind: captions",
    // "Language: en") and its comment blocks ("NOTE" after an empty line) run
    // to the next empty line; read line by line they would become speakers
    // called "Kind" and "Language", and those would be taken for
    // participants' names. A cue timing ends such a block too, so a header
    // without its empty line never swallows the first cue.
    const QStringList lines = prepared.split(u'\n');
    const auto firstText = std::find_if(lines.cbegin(), lines.cend(),
                                        [](const QString &l) { return !trimmedSpaces(l).isEmpty(); });
    const bool isWebVtt = isCueFile && firstText != lines.cend() && startsBlock(trimmedSpaces(*firstText), u"WEBVTT");
    bool inMetadataBlock = isWebVtt;
    bool afterEmptyLine = true;
    for (const QString &raw : lines) {
        QString line = trimmedSpaces(raw);
        if (line.isEmpty()) {
            newBlock = true;
            inMetadataBlock = false;
            afterEmptyLine = true;
            continue;
        }
        const bool startsABlock = std::exchange(afterEmptyLine, false);
        if (isWebVtt && startsABlock && startsBlock(line, u"NOTE"))
            inMetadataBlock = true;
        if (inMetadataBlock) {
            if (!line.contains(u"-->"))
                continue;
            inMetadataBlock = false;
        }
        if (line == u"WEBVTT" || line.startsWith(u"NOTE "))
            continue;
        std::optional<double> start;
        if (isCueFile) {
            if (isDigitsOnly(line))
                continue;
            if (line.contains(u"-->")) {
                pendingStart = time(line.split(u' ', Qt::SkipEmptyParts).value(0));
                newBlock = true;
                continue;
            }
            const qsizetype close = line.indexOf(u'>');
            if (line.startsWith(u"<v ") && close >= 0) {
                QString said = line.sliced(close + 1);
                said.remove(QStringLiteral("</v>"));
                line = line.sliced(3, close - 3) + QStringLiteral(": ") + said;
            }
            start = pendingStart;
        }
        if (const auto stamped = leadingTime(line)) {
            start = stamped->first;
            line = stamped->second;
        }
        if (const auto labelled = label(line)) {
            entries.append({labelled->first, start, labelled->second});
        } else if (newBlock || entries.isEmpty()) {
            const std::optional<QString> speaker = isCueFile && !entries.isEmpty() ? entries.last().speaker
                                                                                    : std::nullopt;
            entries.append({speaker, start, line});
        } else {
            entries.last().text += u' ' + line;
        }
        newBlock = false;
        pendingStart.reset();
    }

    QList<Entry> joined;
    for (const Entry &entry : entries) {
        if (!joined.isEmpty() && entry.speaker && joined.last().speaker && *entry.speaker == *joined.last().speaker)
            joined.last().text += u' ' + entry.text;
        else
            joined.append(entry);
    }

    Result result;
    for (const Entry &entry : joined) {
        if (entry.speaker && !result.speakers.contains(*entry.speaker))
            result.speakers.append(*entry.speaker);
    }
    std::optional<QString> interviewer;
    for (const QString &speaker : result.speakers) {
        if (isInterviewerWord(speaker)) {
            interviewer = speaker;
            break;
        }
    }
    if (!interviewer && result.speakers.size() >= 2) {
        QList<TurnOutline> outlines;
        for (const Entry &entry : joined)
            outlines.append({entry.speaker.value_or(QString()), entry.start.value_or(0), entry.text});
        interviewer = TurnBuilder::suggestInterviewer(outlines);
    }
    for (const QString &speaker : result.speakers) {
        if (!looksLikeName(speaker))
            continue;
        result.names.append(speaker);
        if (speaker != interviewer)
            result.participantNames.append(speaker);
    }

    result.transcript.language = language;
    result.transcript.question = question;
    int number = 0;
    for (const Entry &entry : joined) {
        Turn turn;
        turn.id = ++number;
        turn.speaker = entry.speaker && interviewer && *entry.speaker == *interviewer ? SpeakerRole::interviewer
                                                                                       : SpeakerRole::participant;
        turn.text = TextKit::splitAtWhiteSpace(entry.text).join(u' ');
        turn.start = entry.start;
        result.transcript.turns.append(turn);
    }
    return result;
}

} // namespace velmora
