#include "core/transcripts/transcript_import.h"

#include "core/study/text_kit.h"
#include "core/transcripts/transcript_text.h"
#include "core/transcripts/turn_builder.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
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
                      QStringLiteral("answer"),      QStringLiteral("p"),          QStringLiteral("speaker"),
                      QStringLiteral("interviewee")};
    return words;
}

namespace {

bool isDigit(QStringView character)
{
    return TextKit::hasNumericType(TextKit::firstScalar(character));
}

// What counts as a capital at the start of a name: an upper-case letter, or
// a letter of a script without letter case ("李明", "محمد").
bool isCapital(QStringView character)
{
    const char32_t scalar = TextKit::firstScalar(character);
    return TextKit::isUppercase(scalar) || (TextKit::isAlphabetic(scalar) && !TextKit::isCased(scalar));
}

bool startsLowerCase(QStringView word)
{
    const char32_t scalar = TextKit::firstScalar(word);
    return TextKit::isCased(scalar) && !TextKit::isUppercase(scalar);
}

// A lower-case word that joins the parts of a name ("de", "van",
// "deGrasse"): one of the usual particles, or one that has a capital after
// its start. Any other lower-case word ("told", "was") belongs to a
// sentence: "I told Anna: yes" is speech, not a speaker.
bool isNameParticle(const QString &word)
{
    static const QSet<QString> particles{
        QStringLiteral("a"),   QStringLiteral("af"),  QStringLiteral("al"),   QStringLiteral("av"),
        QStringLiteral("bin"), QStringLiteral("ibn"), QStringLiteral("bint"), QStringLiteral("da"),
        QStringLiteral("das"), QStringLiteral("de"),  QStringLiteral("del"),  QStringLiteral("della"),
        QStringLiteral("den"), QStringLiteral("der"), QStringLiteral("des"),  QStringLiteral("di"),
        QStringLiteral("do"),  QStringLiteral("dos"), QStringLiteral("du"),   QStringLiteral("e"),
        QStringLiteral("el"),  QStringLiteral("la"),  QStringLiteral("le"),   QStringLiteral("lo"),
        QStringLiteral("ten"), QStringLiteral("ter"), QStringLiteral("van"),  QStringLiteral("vom"),
        QStringLiteral("von"), QStringLiteral("y"),   QStringLiteral("zu"),   QStringLiteral("zum"),
    };
    if (particles.contains(word))
        return true;
    const QList<qsizetype> bounds = TextKit::characterBounds(word);
    for (qsizetype i = 1; i + 1 < bounds.size(); ++i) {
        if (TextKit::isUppercase(TextKit::firstScalar(QStringView(word).sliced(bounds[i]))))
            return true;
    }
    return false;
}

// Whether every character of a text from `from` on is a digit (any Unicode
// number), with the text's character bounds.
bool digitsFrom(QStringView text, const QList<qsizetype> &bounds, qsizetype from)
{
    for (qsizetype i = from; i + 1 < bounds.size(); ++i) {
        if (!isDigit(text.sliced(bounds[i])))
            return false;
    }
    return true;
}

// Non-empty and made of digits (any Unicode number) only.
bool isDigitsOnly(QStringView text)
{
    return !text.isEmpty() && isDigit(text) && digitsFrom(text, TextKit::characterBounds(text), 0);
}

QString trimmedSpaces(QStringView text)
{
    return TextKit::trimmed(text, TextKit::Spaces::spaces);
}

QStringView trimmedSpacesView(QStringView text)
{
    return TextKit::trimmedView(text, TextKit::Spaces::spaces);
}

// The same for a text that most often has nothing to trim, without copying it.
void trimSpaces(QString &text)
{
    const auto isSpace = [](QChar unit) { return TextKit::isIn(TextKit::Spaces::spaces, unit.unicode()); };
    if (!text.isEmpty() && (isSpace(text.front()) || isSpace(text.back())))
        text = trimmedSpaces(text);
}

// One of `words` followed by a number, as in "interviewer1" or
// "participant 2" (given in lower case).
bool isNumberedWord(const QString &lower, const QStringList &words)
{
    const QList<qsizetype> bounds = TextKit::characterBounds(lower);
    qsizetype end = bounds.size() - 1;
    while (end > 0 && isDigit(QStringView(lower).sliced(bounds[end - 1])))
        --end;
    if (end == bounds.size() - 1 || end == 0)
        return false;
    return words.contains(trimmedSpacesView(QStringView(lower).first(bounds[end])));
}

bool isInterviewerWord(const QString &label)
{
    const QString lower = TextKit::toLower(label);
    return TranscriptImport::interviewerWords().contains(lower)
        || isNumberedWord(lower, TranscriptImport::interviewerWords());
}

// One piece of a time: ASCII digits with at most one decimal point. Text
// such as "nan", "inf" or "0x1p3" that a general number reader would take is
// no time.
std::optional<double> timePiece(QStringView piece)
{
    qsizetype digits = 0;
    qsizetype points = 0;
    std::string number;
    number.reserve(piece.size());
    for (QChar unit : piece) {
        if (unit >= u'0' && unit <= u'9') {
            ++digits;
            number += char(unit.unicode());
        } else if (unit == u'.' || unit == u',') {
            // A comma is SRT's decimal point.
            ++points;
            number += '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<double> timeOf(QStringView text)
{
    double value = 0;
    int pieces = 0;
    for (const QStringView piece : text.tokenize(u':', Qt::SkipEmptyParts)) {
        if (++pieces > 3)
            return std::nullopt;
        const std::optional<double> number = timePiece(piece);
        if (!number)
            return std::nullopt;
        value = value * 60 + *number;
    }
    // A run of digits too long for a double is no time either.
    if (pieces < 2 || !std::isfinite(value))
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
    if (TranscriptImport::roleWords().contains(lower) || lower.startsWith(u"speaker")
        || isNumberedWord(lower, TranscriptImport::roleWords()))
        return false;
    const QList<qsizetype> bounds = TextKit::characterBounds(label);
    bool holdsOther = false;
    for (qsizetype i = 0; i + 1 < bounds.size() && !holdsOther; ++i) {
        const QStringView character = QStringView(label).sliced(bounds[i]);
        holdsOther = !isDigit(character) && !TextKit::isWhiteSpace(TextKit::firstScalar(character));
    }
    if (!holdsOther || !isCapital(label))
        return false;
    // "P" followed only by digits numbers a participant.
    if (bounds.size() > 1 && bounds[1] == 1 && label[0] == u'P' && digitsFrom(label, bounds, 1))
        return false;
    return true;
}

// Full stops in a name only end an abbreviated word or join initials
// ("Dr.", "St.", "A.J."): each follows a letter. One that begins a word or
// follows a digit or another full stop belongs to a sentence or a number.
bool hasNameStops(QStringView word)
{
    if (!word.contains(u'.'))
        return true;
    const QStringList characters = TextKit::characters(word);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (characters[i] == u"." && (i == 0 || !TextKit::isAlphabetic(TextKit::firstScalar(characters[i - 1]))))
            return false;
    }
    return true;
}

// --- Cue text ------------------------------------------------------------

// A stretch of one line of cue text without its markup: the words of one
// voice span, or words outside any voice span.
struct CueSpan {
    std::optional<QString> voice;
    QString text;
};

enum class TagKind { voice, voiceEnd, rubyText, rubyTextEnd, lineBreak, other };

struct Tag {
    TagKind kind;
    QString annotation;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A character reference at `at` ("&amp;", "&#233;", "&#xE9;"): what it
// stands for and its length in the line; absent when the ampersand is just
// one.
std::optional<std::pair<QString, qsizetype>> characterReference(QStringView line, qsizetype at)
{
    // The longest known reference is "&#x10FFFF;"; nothing longer is looked for.
    const qsizetype end = line.sliced(at, std::min<qsizetype>(line.size() - at, 11)).indexOf(u';') + at;
    if (end <= at)
        return std::nullopt;
    const QStringView name = line.sliced(at + 1, end - at - 1);
    const qsizetype length = end - at + 1;
    if (name.startsWith(u'#')) {
        QStringView digits = name.sliced(1);
        int base = 10;
        if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
            digits = digits.sliced(1);
            base = 16;
        }
        if (digits.isEmpty())
            return std::nullopt;
        char32_t value = 0;
        for (QChar unit : digits) {
            const int digit = isAsciiDigit(unit) ? unit.unicode() - u'0'
                : base == 16 && isAsciiLetter(unit) && unit.toLower() <= u'f' ? unit.toLower().unicode() - u'a' + 10
                                                                                : -1;
            if (digit < 0 || digit >= base)
                return std::nullopt;
            value = std::min<char32_t>(value * base + digit, 0x110000);
        }
        // As in HTML: what names no character stands for the replacement
        // character rather than vanishing.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = 0xFFFD;
        return std::pair{QString::fromUcs4(&value, 1), length};
    }
    static const struct {
        QStringView name;
        QStringView text;
    } named[] = {
        {u"amp", u"&"},       {u"lt", u"<"},        {u"gt", u">"},  {u"nbsp", u"\u00A0"},
        {u"lrm", u"\u200E"},  {u"rlm", u"\u200F"},  {u"quot", u"\""}, {u"apos", u"'"},
    };
    for (const auto &entry : named) {
        if (name == entry.name)
            return std::pair{entry.text.toString(), length};
    }
    return std::nullopt;
}

QString decodedReferences(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out;
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u'&') {
            if (const auto reference = characterReference(text, at)) {
                out += reference->first;
                at += reference->second;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

// What the inside of "<...>" is: a tag of WebVTT or of SRT's HTML-like
// markup, or a timestamp tag. Anything else ("<3", "<laughs>") is text.
std::optional<Tag> tagOf(QStringView inside)
{
    if (inside.isEmpty())
        return std::nullopt;
    if (isAsciiDigit(inside.front()) && timeOf(inside))
        return Tag{TagKind::other, {}};
    const bool closing = inside.front() == u'/';
    const QStringView rest = closing ? inside.sliced(1) : inside;
    qsizetype length = 0;
    while (length < rest.size() && isAsciiLetter(rest[length]))
        ++length;
    // SRT writers use either case ("<I>", "<FONT>"); every known name is
    // short, so a small lower-case copy is enough to compare.
    if (length == 0 || length > 4)
        return std::nullopt;
    char16_t lowered[4];
    for (qsizetype i = 0; i < length; ++i)
        lowered[i] = rest[i].toLower().unicode();
    const QStringView written(lowered, length);
    static constexpr QStringView known[] = {u"b", u"c", u"i", u"u", u"v", u"s", u"lang", u"ruby", u"rt", u"font", u"span", u"br"};
    const auto found = std::find(std::begin(known), std::end(known), written);
    if (found == std::end(known))
        return std::nullopt;
    const QStringView name = *found;
    if (length < rest.size()) {
        const QChar next = rest[length];
        if (next != u'.' && next != u'/' && !TextKit::isWhiteSpace(next.unicode()))
            return std::nullopt;
    }
    if (closing) {
        if (name == u"v")
            return Tag{TagKind::voiceEnd, {}};
        if (name == u"rt" || name == u"ruby")
            return Tag{TagKind::rubyTextEnd, {}};
        return Tag{TagKind::other, {}};
    }
    if (name == u"v") {
        // The annotation follows the classes ("<v.loud Boss>") after white
        // space; its own runs of white space become single spaces.
        qsizetype at = length;
        while (at < rest.size() && !TextKit::isWhiteSpace(rest[at].unicode()))
            ++at;
        const QString annotation = TextKit::simplified(decodedReferences(rest.sliced(at)));
        return Tag{TagKind::voice, annotation};
    }
    if (name == u"rt")
        return Tag{TagKind::rubyText, {}};
    if (name == u"br")
        return Tag{TagKind::lineBreak, {}};
    return Tag{TagKind::other, {}};
}

bool opensMarkup(QChar c)
{
    return c == u'<' || c == u'&' || c == u'{';
}

bool holdsMarkup(QStringView line)
{
    return std::any_of(line.begin(), line.end(), opensMarkup);
}

// One line of cue text without its tags (WebVTT's and SRT's), with its
// character references decoded and SRT's "{\an8}" codes removed, cut into
// voice spans. Ruby text (the reading above the base text) is left out.
QList<CueSpan> cueSpans(QStringView line)
{
    QList<CueSpan> spans{CueSpan{}};
    bool inRubyText = false;
    // Where the next "<", ">" and "}" stand, each found once and kept while
    // it lies ahead: a line of many "<" and no ">" is read in one pass.
    qsizetype nextOpen = -2, nextClose = -2, nextBrace = -2;
    const auto next = [&](qsizetype &kept, QChar unit, qsizetype from) {
        if (kept == -2 || (kept >= 0 && kept < from))
            kept = line.indexOf(unit, from);
        return kept;
    };
    for (qsizetype at = 0; at < line.size();) {
        const QChar c = line[at];
        if (!opensMarkup(c)) {
            // Plain text runs up to the next character that may open markup.
            const qsizetype end = std::find_if(line.begin() + at, line.end(), opensMarkup) - line.begin();
            if (!inRubyText)
                spans.last().text += line.sliced(at, end - at);
            at = end;
            continue;
        }
        if (c == u'<') {
            const qsizetype close = next(nextClose, u'>', at + 1);
            const qsizetype open = next(nextOpen, u'<', at + 1);
            const bool closes = close > at && (open < 0 || open > close);
            if (const std::optional<Tag> tag = closes ? tagOf(line.sliced(at + 1, close - at - 1)) : std::nullopt) {
                switch (tag->kind) {
                case TagKind::voice:
                    // A voice tag without a name names nobody.
                    if (!tag->annotation.isEmpty())
                        spans.append(CueSpan{tag->annotation, {}});
                    break;
                case TagKind::voiceEnd:
                    if (spans.last().voice)
                        spans.append(CueSpan{});
                    break;
                case TagKind::rubyText: inRubyText = true; break;
                case TagKind::rubyTextEnd: inRubyText = false; break;
                case TagKind::lineBreak: spans.last().text += u' '; break;
                case TagKind::other: break;
                }
                at = close + 1;
                continue;
            }
        } else if (c == u'&') {
            if (const auto reference = characterReference(line, at)) {
                if (!inRubyText)
                    spans.last().text += reference->first;
                at += reference->second;
                continue;
            }
        } else if (c == u'{' && at + 1 < line.size() && line[at + 1] == u'\\') {
            const qsizetype close = next(nextBrace, u'}', at + 2);
            if (close > at) {
                at = close + 1;
                continue;
            }
        }
        if (!inRubyText)
            spans.last().text += c;
        ++at;
    }
    for (CueSpan &span : spans)
        trimSpaces(span.text);
    return spans;
}

// A cue timing line's start: the time before "-->", which may stand right
// against the arrow or be set off by any white space.
// Whether a line holds "-->", found through its ">"s, which few lines have.
bool holdsArrow(QStringView line)
{
    for (qsizetype at = line.indexOf(u'>', 2); at >= 0; at = line.indexOf(u'>', at + 1)) {
        if (line[at - 1] == u'-' && line[at - 2] == u'-')
            return true;
    }
    return false;
}

std::optional<double> cueStart(QStringView line)
{
    const QStringView before = line.first(line.indexOf(u"-->"));
    const auto isSpace = [](QChar c) { return TextKit::isWhiteSpace(c.unicode()); };
    const auto from = std::find_if_not(before.begin(), before.end(), isSpace);
    const auto to = std::find_if(from, before.end(), isSpace);
    if (from == to)
        return std::nullopt;
    return timeOf(QStringView(from, to));
}

// Whether `line` is `word` alone or `word` followed by a space or a tab.
bool startsBlock(QStringView line, QStringView word)
{
    if (!line.startsWith(word))
        return false;
    return line.size() == word.size() || line[word.size()] == u' ' || line[word.size()] == u'\t';
}

} // namespace

std::optional<double> TranscriptImport::time(const QString &text)
{
    return timeOf(text);
}

namespace {

std::optional<std::pair<double, QString>> leadingTimeOf(QStringView line)
{
    // Most lines begin with a letter: no stamp, and no need to find the
    // line's characters.
    if (line.isEmpty() || isAsciiLetter(line[0]) || (line[0] != u'[' && line[0] != u'(' && !isDigit(line)))
        return std::nullopt;
    const QStringList characters = TextKit::characters(line);
    qsizetype at = 0;
    const bool bracketed = characters[0] == u"[" || characters[0] == u"(";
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
    const std::optional<double> seconds = timeOf(stamp);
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

std::optional<std::pair<QString, QString>> labelOf(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString name = trimmedSpaces(line.first(colon));
    if (name.isEmpty() || TextKit::characterCount(name) > 30)
        return std::nullopt;
    for (const QChar forbidden : {u'?', u'!', u',', u'"', u'\u201C'}) {
        if (name.contains(forbidden))
            return std::nullopt;
    }
    if (isDigitsOnly(name))
        return std::nullopt;
    // Real names hold particles ("Ana de la Cruz", "Neil deGrasse Tyson"):
    // such a word between the first and last word neither breaks the
    // capitals rule nor counts towards the three words.
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    qsizetype counted = 0;
    bool capitalised = true;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        if (!hasNameStops(word))
            return std::nullopt;
        if (i > 0 && i + 1 < words.size() && startsLowerCase(word) && isNameParticle(word))
            continue;
        ++counted;
        if (!isCapital(word) && !isDigitsOnly(word))
            capitalised = false;
    }
    if (counted > 3)
        return std::nullopt;
    if (!capitalised && !isInterviewerWord(name))
        return std::nullopt;
    const QString said = trimmedSpaces(line.sliced(colon + 1));
    if (said.isEmpty())
        return std::nullopt;
    return std::pair{name, said};
}

} // namespace

std::optional<std::pair<double, QString>> TranscriptImport::leadingTime(const QString &line)
{
    return leadingTimeOf(line);
}

std::optional<std::pair<QString, QString>> TranscriptImport::label(const QString &line)
{
    return labelOf(line);
}

TranscriptImport::Result TranscriptImport::parse(const QString &text, const QString &language,
                                                 const QString &question)
{
    QString prepared = TranscriptText::withLineFeeds(text);
    // A byte order mark left by whatever read the file is no character of
    // the transcript, and would hide a "WEBVTT" header.
    if (prepared.startsWith(u'\uFEFF'))
        prepared.remove(0, 1);
    const bool isCueFile = holdsArrow(prepared);

    QList<QStringView> lines;
    for (const QStringView line : QStringView(prepared).tokenize(u'\n'))
        lines.append(trimmedSpacesView(line));
    QList<bool> isTiming(lines.size() + 1, false);
    if (isCueFile) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            isTiming[i] = holdsArrow(lines[i]);
    }
    const auto firstText = std::find_if(lines.cbegin(), lines.cend(), [](QStringView l) { return !l.isEmpty(); });
    const bool isWebVtt = isCueFile && firstText != lines.cend() && startsBlock(*firstText, u"WEBVTT");

    QList<Entry> entries;
    std::optional<double> pendingStart;
    // The start of the cue being read, which every voice span in it takes.
    std::optional<double> cueStartTime;
    bool newBlock = true;
    // A WebVTT file's header ("WEBVTT - title", "Kind: captions", the old
    // "Region: id=..." settings), comment (NOTE), style sheet (STYLE) and
    // region (REGION) blocks run to the next empty line; read line by line
    // they would become speech, and "Kind" or "Region" speakers taken for
    // participants' names. The header ends only there, whatever it holds, as
    // players read it; a cue timing ends the other blocks too, so a comment
    // without its empty line never swallows the next cue.
    bool inHeader = isWebVtt;
    const qsizetype firstTextAt = firstText - lines.cbegin();
    bool inMetadataBlock = false;
    bool afterEmptyLine = true;

    const auto readLine = [&](QStringView line, std::optional<double> start) {
        std::optional<std::pair<double, QString>> stamped = leadingTimeOf(line);
        if (stamped) {
            start = stamped->first;
            line = stamped->second;
        }
        if (auto labelled = labelOf(line)) {
            entries.append({std::move(labelled->first), start, std::move(labelled->second)});
        } else if (newBlock || entries.isEmpty()) {
            const std::optional<QString> speaker = isCueFile && !entries.isEmpty() ? entries.last().speaker
                                                                                    : std::nullopt;
            entries.append({speaker, start, line.toString()});
        } else {
            entries.last().text += u' ';
            entries.last().text += line;
        }
        newBlock = false;
        pendingStart.reset();
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.isEmpty()) {
            newBlock = true;
            // Empty lines before the signature line end no header.
            if (i > firstTextAt)
                inHeader = false;
            inMetadataBlock = false;
            afterEmptyLine = true;
            continue;
        }
        if (inHeader)
            continue;
        const bool startsABlock = std::exchange(afterEmptyLine, false);
        if (isWebVtt && startsABlock
            && (startsBlock(line, u"NOTE") || startsBlock(line, u"STYLE") || startsBlock(line, u"REGION")))
            inMetadataBlock = true;
        if (inMetadataBlock) {
            if (!isTiming[i])
                continue;
            inMetadataBlock = false;
        }
        if (line == u"WEBVTT" || line.startsWith(u"NOTE "))
            continue;
        if (!isCueFile) {
            readLine(line, std::nullopt);
            continue;
        }
        if (isTiming[i]) {
            pendingStart = cueStart(line);
            cueStartTime = pendingStart;
            newBlock = true;
            continue;
        }
        // A cue's identifier, the line before its timing: often a UUID from
        // meeting tools, a number in SRT. An identifier opens its block; a
        // text line right against the next timing, without the empty line,
        // is still the previous cue's words (WebVTT too ends a cue only at
        // the timing line), unless it is a bare cue number.
        if (isTiming[i + 1] && (startsABlock || isDigitsOnly(line)))
            continue;
        if (!holdsMarkup(line)) {
            readLine(line, pendingStart);
            continue;
        }
        for (CueSpan &span : cueSpans(line)) {
            if (span.voice) {
                // A voice tag names its speaker outright: no label rules,
                // and each span is an entry of its own.
                entries.append({std::move(span.voice), cueStartTime, std::move(span.text)});
                newBlock = false;
                pendingStart.reset();
            } else if (!span.text.isEmpty()) {
                readLine(span.text, pendingStart);
            }
        }
    }

    // Each entry's text with white space runs made single spaces; an entry
    // left with no text (a voice tag and nothing said) holds no turn.
    QList<Entry> joined;
    for (Entry &entry : entries) {
        QString words = TextKit::simplified(entry.text);
        if (words.isEmpty())
            continue;
        if (!joined.isEmpty() && entry.speaker && joined.last().speaker && *entry.speaker == *joined.last().speaker) {
            joined.last().text += u' ';
            joined.last().text += words;
        } else {
            entry.text = std::move(words);
            joined.append(std::move(entry));
        }
    }

    Result result;
    QSet<QString> seen;
    for (const Entry &entry : joined) {
        if (entry.speaker && !seen.contains(*entry.speaker)) {
            seen.insert(*entry.speaker);
            result.speakers.append(*entry.speaker);
        }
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
        turn.text = entry.text;
        turn.start = entry.start;
        result.transcript.turns.append(turn);
    }
    return result;
}

} // namespace velmora
