#include "core/transcripts/word_timings.h"

#include "core/study/text_kit.h"
#include "core/transcripts/edit_script.h"
#include "core/transcripts/turn_builder.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace velmora {

namespace {

struct Token {
    QString key;
    QString text;
    // The position of the turn in the transcript; unused for the words of
    // the new transcription.
    qsizetype turn = 0;
    double start = 0;
    double end = 0;
    std::optional<double> confidence;
};

// Keys become small numbers so that the difference compares integers.
class KeyNumbers {
public:
    int operator()(const QString &key)
    {
        const auto found = m_numbers.constFind(key);
        if (found != m_numbers.cend())
            return *found;
        const int number = int(m_numbers.size());
        m_numbers.insert(key, number);
        return number;
    }

private:
    QHash<QString, int> m_numbers;
};

} // namespace

Transcript WordTimings::retime(const Transcript &transcript, const Transcription &transcription)
{
    std::vector<Token> old;
    for (qsizetype t = 0; t < transcript.turns.size(); ++t) {
        const QString &text = transcript.turns[t].text;
        for (const TextRange &word : TextKit::words(text)) {
            const QString written = text.sliced(word.start, word.length());
            old.push_back({TextKit::folded(written), written, t, 0, 0, std::nullopt});
        }
    }
    std::vector<Token> fresh;
    for (const TimedWord &word : TurnBuilder::words(transcription)) {
        for (const TextRange &piece : TextKit::words(word.text)) {
            const QString written = word.text.sliced(piece.start, piece.length());
            fresh.push_back({TextKit::folded(written), written, 0, word.start, word.end, word.confidence});
        }
    }

    KeyNumbers numbers;
    std::vector<int> oldKeys, freshKeys;
    oldKeys.reserve(old.size());
    freshKeys.reserve(fresh.size());
    for (const Token &token : old)
        oldKeys.push_back(numbers(token.key));
    for (const Token &token : fresh)
        freshKeys.push_back(numbers(token.key));
    const EditScript script = EditScript::between(oldKeys, freshKeys);

    std::vector<bool> matched(old.size(), false);
    size_t cursor = 0;
    for (size_t i = 0; i < old.size(); ++i) {
        if (script.removed[i])
            continue;
        while (cursor < fresh.size() && script.inserted[cursor])
            ++cursor;
        if (cursor < fresh.size()) {
            old[i].start = fresh[cursor].start;
            old[i].end = fresh[cursor].end;
            old[i].confidence = fresh[cursor].confidence;
            matched[i] = true;
        }
        ++cursor;
    }

    // Runs of unmatched words share the time between their matched
    // neighbours; at either end of the list they get no time at all.
    for (size_t j = 0; j < old.size();) {
        if (matched[j]) {
            ++j;
            continue;
        }
        size_t i = j;
        while (i < old.size() && !matched[i])
            ++i;
        double runStart = 0;
        double span = 0;
        if (i < old.size() && j > 0) {
            runStart = old[j - 1].end;
            span = std::max(0.0, old[i].start - runStart);
        } else if (i < old.size()) {
            runStart = old[i].start;
        } else if (j > 0) {
            runStart = old[j - 1].end;
        }
        const double n = double(i - j);
        for (size_t k = j; k < i; ++k) {
            const double place = double(k - j);
            old[k].start = runStart + place * span / n;
            old[k].end = runStart + (place + 1) * span / n;
            old[k].confidence.reset();
        }
        j = i;
    }

    Transcript out = transcript;
    for (Turn &turn : out.turns)
        turn.words = QList<TimedWord>();
    for (const Token &token : old)
        out.turns[token.turn].words->append({token.start, token.end, token.text, token.confidence});
    return out;
}

QList<std::optional<TextRange>> WordTimings::ranges(const QList<TimedWord> &words, const QString &text, qsizetype from)
{
    QList<std::optional<TextRange>> out;
    out.reserve(words.size());
    qsizetype cursor = std::clamp<qsizetype>(from, 0, text.size());
    for (const TimedWord &word : words) {
        const QString needle = TextKit::trimmed(word.text, TextKit::Spaces::spacesAndNewlines);
        if (needle.isEmpty() || cursor >= text.size()) {
            out.append(std::nullopt);
            continue;
        }
        const qsizetype window = std::min(needle.size() + 40, text.size() - cursor);
        const qsizetype found = QStringView(text).sliced(cursor, window).indexOf(needle, 0, Qt::CaseSensitive);
        if (found < 0) {
            out.append(std::nullopt);
            continue;
        }
        const qsizetype start = cursor + found;
        out.append(TextRange{start, start + needle.size()});
        cursor = start + needle.size();
    }
    return out;
}

std::optional<double> WordTimings::worthAListenShare(const Transcript &transcript)
{
    qsizetype total = 0;
    qsizetype low = 0;
    for (const Turn &turn : transcript.turns) {
        if (!turn.words)
            continue;
        for (const TimedWord &word : *turn.words) {
            if (!word.confidence)
                continue;
            ++total;
            if (*word.confidence < TimedWord::worthAListen)
                ++low;
        }
    }
    if (total == 0)
        return std::nullopt;
    return double(low) / double(total);
}

} // namespace velmora
