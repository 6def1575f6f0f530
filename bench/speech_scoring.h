#pragma once

// Scoring of transcription and speaker detection against a known script,
// shared by the speech benchmarks: word error rate, and diarization error
// rate computed frame by frame at 10 ms with an optional collar.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace velmora::scoring {

struct LabelledSpan {
    double start = 0;
    double end = 0;
    QString label;
};

// Lower case, everything but a-z and the apostrophe as spaces.
inline QStringList normalisedWords(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^a-z']+"));
    return text.toLower().replace(other, QStringLiteral(" ")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Substitutions, deletions and insertions over the reference's word count.
inline double wordErrorRate(const QStringList &reference, const QStringList &found)
{
    std::vector<int> row(found.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= found.size(); ++j) {
            const int up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == found[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return reference.isEmpty() ? 0 : double(row[found.size()]) / double(reference.size());
}

// truth.tsv of make-speech-fixtures: start, end, label, text.
inline std::vector<LabelledSpan> readTruth(const QString &path, QString *text = nullptr)
{
    std::vector<LabelledSpan> spans;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return spans;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 4)
            continue;
        spans.push_back({fields[0].toDouble(), fields[1].toDouble(), QString::fromUtf8(fields[2])});
        if (text)
            *text += QString::fromUtf8(fields[3]) + QLatin1Char(' ');
    }
    return spans;
}

// Frames of diarization error (miss + false alarm + confusion) and frames of
// scored reference speech, with the best one-to-one mapping of reference to
// found labels. Frames within `collar` seconds of a reference boundary are
// not scored.
struct DiarizationErrors {
    int errors = 0;
    int speech = 0;
    double rate() const { return speech == 0 ? 0 : double(errors) / speech; }
};

inline DiarizationErrors diarizationErrors(const std::vector<LabelledSpan> &reference,
                                           const std::vector<LabelledSpan> &found, double collar)
{
    double last = 0;
    for (const auto &s : reference)
        last = std::max(last, s.end);
    for (const auto &s : found)
        last = std::max(last, s.end);
    const int frames = int(std::ceil(last * 100)) + 1;
    QStringList refLabels, foundLabels;
    auto index = [](QStringList &labels, const QString &label) {
        qsizetype i = labels.indexOf(label);
        if (i < 0) {
            labels.append(label);
            i = labels.size() - 1;
        }
        return int(i);
    };
    std::vector<int> ref(frames, -1), hyp(frames, -1);
    std::vector<bool> scored(frames, true);
    for (const auto &s : reference) {
        const int l = index(refLabels, s.label);
        for (int f = int(std::lround(s.start * 100)); f < std::min(frames, int(std::lround(s.end * 100))); ++f)
            ref[f] = l;
        for (double edge : {s.start, s.end}) {
            for (int f = std::max(0, int(std::lround((edge - collar) * 100)));
                 f < std::min(frames, int(std::lround((edge + collar) * 100))); ++f)
                scored[f] = false;
        }
    }
    for (const auto &s : found) {
        const int l = index(foundLabels, s.label);
        for (int f = int(std::lround(s.start * 100)); f < std::min(frames, int(std::lround(s.end * 100))); ++f)
            hyp[f] = l;
    }
    const int r = int(refLabels.size()), h = int(foundLabels.size());
    std::vector<std::vector<int>> overlap(r, std::vector<int>(h, 0));
    int miss = 0, falseAlarm = 0, speech = 0;
    for (int f = 0; f < frames; ++f) {
        if (!scored[f])
            continue;
        if (ref[f] >= 0)
            ++speech;
        if (ref[f] >= 0 && hyp[f] < 0)
            ++miss;
        if (ref[f] < 0 && hyp[f] >= 0)
            ++falseAlarm;
        if (ref[f] >= 0 && hyp[f] >= 0)
            ++overlap[ref[f]][hyp[f]];
    }
    // Best mapping by brute force over permutations (few labels).
    std::vector<int> order(std::max(r, h));
    std::iota(order.begin(), order.end(), 0);
    int bestMatched = 0;
    do {
        int matched = 0;
        for (int i = 0; i < r; ++i) {
            if (order[i] < h)
                matched += overlap[i][order[i]];
        }
        bestMatched = std::max(bestMatched, matched);
    } while (std::next_permutation(order.begin(), order.end()));
    int both = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < h; ++j)
            both += overlap[i][j];
    const int confusion = both - bestMatched;
    return {miss + falseAlarm + confusion, speech};
}

inline double diarizationErrorRate(const std::vector<LabelledSpan> &reference, const std::vector<LabelledSpan> &found,
                                   double collar)
{
    return diarizationErrors(reference, found, collar).rate();
}

// The share of the reference speech that no found span covers, collar-free.
inline double missedSpeech(const std::vector<LabelledSpan> &reference, const std::vector<LabelledSpan> &found)
{
    double last = 0;
    for (const auto &s : reference)
        last = std::max(last, s.end);
    const int frames = int(std::ceil(last * 100)) + 1;
    std::vector<bool> covered(frames, false);
    for (const auto &s : found) {
        for (int f = std::max(0, int(std::lround(s.start * 100))); f < std::min(frames, int(std::lround(s.end * 100))); ++f)
            covered[f] = true;
    }
    int speech = 0, missed = 0;
    for (const auto &s : reference) {
        for (int f = int(std::lround(s.start * 100)); f < std::min(frames, int(std::lround(s.end * 100))); ++f) {
            ++speech;
            missed += covered[f] ? 0 : 1;
        }
    }
    return speech == 0 ? 0 : double(missed) / speech;
}

} // namespace velmora::scoring
