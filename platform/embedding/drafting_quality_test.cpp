// Checks that a person can trust the drafted groups and the shortlists with
// the real embedding facility. Each set holds short passages on a few topics
// and one question per topic: the drafted groups must match the topics, and
// a question about a topic must shortlist one of its passages first. The old
// set keeps each topic's own words; the others are written as people talk,
// with fillers and topics that share their words.
#include "core/engines/clustering.h"
#include "core/engines/study_asker.h"
#include "core/engines/theme_drafter.h"
#include "core/language_models/theme_model.h"
#include "core/test_support/test_paths.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/embedding/on_device_lemmatiser.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace velmora {
namespace {

// The lines of a tab-separated fixture with `columns` fields, comments left
// out.
QList<QStringList> rows(const char *name, qsizetype columns)
{
    QFile file(testing_support::fixturePath(QStringLiteral("platform/embedding/testdata/") + QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QList<QStringList> out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!line.startsWith(QLatin1Char('#')) && fields.size() == columns)
            out.append(fields);
    }
    return out;
}

struct TopicPassage {
    QString topic;
    Excerpt excerpt;
};

QList<TopicPassage> topicPassages(const char *name)
{
    QList<TopicPassage> out;
    for (const QStringList &fields : rows(name, 3)) {
        Excerpt excerpt;
        excerpt.id = QUuid::createUuid();
        excerpt.code = fields[1];
        excerpt.quote = fields[2];
        out.append({fields[0], excerpt});
    }
    return out;
}

// Names every group "Group".
class NamingModel : public ThemeModel {
public:
    ProviderKind kind() const override { return ProviderKind::thisMac; }
    QString modelName() const override { return QStringLiteral("naming"); }
    ModelReply answer(const ModelRequest &) const override
    {
        return {ModelAnswer::nameAndSummary(QStringLiteral("Group"), QString()), LadderStep::structured, {}, {}};
    }
};

double choose2(double n)
{
    return n * (n - 1) / 2;
}

// Hubert and Arabie's adjusted Rand index of two labellings of the same items.
double adjustedRandIndex(const QList<int> &truth, const QList<int> &found)
{
    QHash<std::pair<int, int>, int> both;
    QHash<int, int> rows, columns;
    for (qsizetype i = 0; i < truth.size(); ++i) {
        ++both[{truth[i], found[i]}];
        ++rows[truth[i]];
        ++columns[found[i]];
    }
    double index = 0, rowSum = 0, columnSum = 0;
    for (int count : std::as_const(both))
        index += choose2(count);
    for (int count : std::as_const(rows))
        rowSum += choose2(count);
    for (int count : std::as_const(columns))
        columnSum += choose2(count);
    const double expected = rowSum * columnSum / choose2(double(truth.size()));
    const double most = (rowSum + columnSum) / 2;
    return (index - expected) / (most - expected);
}

// The index that 95 of 100 random groupings of the same sizes stay below.
double chanceIndex(const QList<int> &truth, QList<int> found)
{
    std::mt19937 random(38);
    QList<double> indexes;
    for (int i = 0; i < 200; ++i) {
        std::shuffle(found.begin(), found.end(), random);
        indexes.append(adjustedRandIndex(truth, found));
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes[190];
}

struct Set {
    const char *passages;
    const char *questions;
    const char *language;
    qsizetype size;
    // What each set must reach: with the codes the coder wrote, without
    // them (an empty codebook), how many passages have a nearest neighbour
    // on their topic, and how many questions shortlist a passage on their
    // topic first.
    double leastIndex;
    double leastIndexWithoutCodes;
    int leastNearest;
    int leastOnTopic;
    // How many of a passage's ten nearest neighbours are on its topic.
    double leastOfTen;
};

const Set sets[] = {
    {"topic_passages.tsv", "topic_questions.tsv", "en", 48, 0.8, 0.85, 44, 4, 8.5},
    // Far from what a person would trust yet: these hold what has been
    // reached, so that no change takes it back.
    {"interview_talk_en.tsv", "interview_talk_en_questions.tsv", "en", 200, 0.09, 0.02, 61, 7, 2.2},
    {"interview_talk_de.tsv", "interview_talk_de_questions.tsv", "de", 150, 0.15, 0.13, 75, 4, 3.7},
};

// Drafts the passages' groups and scores them against the topics.
std::pair<double, double> draftedIndex(const QList<TopicPassage> &passages, const QString &language, qsizetype *groups)
{
    QList<Excerpt> excerpts;
    for (const TopicPassage &p : passages)
        excerpts.append(p.excerpt);
    const ThemeDrafter drafter(std::make_shared<OnDeviceEmbedder>(language), std::make_shared<NamingModel>());
    const QList<DraftTheme> drafts = drafter.draft(excerpts, QStringLiteral("How do people get by?"), language);
    *groups = drafts.size();
    QHash<QUuid, int> group;
    for (qsizetype g = 0; g < drafts.size(); ++g)
        for (const QUuid &id : drafts[g].excerptIDs)
            group.insert(id, int(g));
    QHash<QString, int> topicNumber;
    QList<int> truth, found;
    for (const TopicPassage &p : passages) {
        if (!topicNumber.contains(p.topic))
            topicNumber.insert(p.topic, int(topicNumber.size()));
        truth.append(topicNumber.value(p.topic));
        found.append(group.value(p.excerpt.id, -1));
    }
    return {adjustedRandIndex(truth, found), chanceIndex(truth, found)};
}

struct Neighbours {
    // How many passages have, as their nearest neighbour among the sentence
    // vectors, a passage on their own topic: steadier than the index, which
    // turns on a few merges.
    int nearestOnTopic = 0;
    // How many of each passage's ten nearest neighbours are on its topic,
    // on average: steadier still, as it counts ten times as many pairs.
    // Chance is ten times a topic's share of the other passages.
    double onTopicOfTen = 0;
};

Neighbours neighbours(const QList<TopicPassage> &passages, const QString &language)
{
    QStringList texts;
    for (const TopicPassage &p : passages)
        texts.append(p.excerpt.quote);
    const auto vectors = OnDeviceEmbedder(language).vectors(texts);
    if (!vectors)
        return {};
    const QList<QList<double>> similarity = Clustering::cosine(Clustering::centred(*vectors));
    Neighbours out;
    int onTopic = 0;
    for (qsizetype i = 0; i < passages.size(); ++i) {
        QList<qsizetype> others;
        for (qsizetype j = 0; j < passages.size(); ++j)
            if (j != i)
                others.append(j);
        const qsizetype ten = std::min<qsizetype>(10, others.size());
        std::partial_sort(others.begin(), others.begin() + ten, others.end(),
                          [&](qsizetype a, qsizetype b) { return similarity[i][a] > similarity[i][b]; });
        for (qsizetype k = 0; k < ten; ++k)
            if (passages[others[k]].topic == passages[i].topic) {
                ++onTopic;
                if (k == 0)
                    ++out.nearestOnTopic;
            }
    }
    out.onTopicOfTen = double(onTopic) / double(passages.size());
    return out;
}

TEST(DraftingQualityTest, GroupsPassagesByTopic)
{
    for (const Set &set : sets) {
        SCOPED_TRACE(set.passages);
        QList<TopicPassage> passages = topicPassages(set.passages);
        ASSERT_EQ(passages.size(), set.size);
        const QString language = QString::fromLatin1(set.language);
        qsizetype groups = 0;
        const auto [index, chance] = draftedIndex(passages, language, &groups);
        for (TopicPassage &p : passages)
            p.excerpt.code.clear();
        qsizetype groupsWithoutCodes = 0;
        const auto [indexWithoutCodes, chanceWithoutCodes] = draftedIndex(passages, language, &groupsWithoutCodes);
        std::printf("%s: %lld groups, adjusted Rand index %.3f (chance %.3f); without codes %lld groups, %.3f "
                    "(chance %.3f)\n",
                    set.passages, qlonglong(groups), index, chance, qlonglong(groupsWithoutCodes), indexWithoutCodes,
                    chanceWithoutCodes);
        const Neighbours found = neighbours(passages, language);
        std::printf("%s: nearest neighbour on the same topic for %d of %lld passages, %.2f of the ten nearest\n",
                    set.passages, found.nearestOnTopic, qlonglong(passages.size()), found.onTopicOfTen);
        EXPECT_GE(found.nearestOnTopic, set.leastNearest);
        EXPECT_GE(found.onTopicOfTen, set.leastOfTen);
        RecordProperty(std::string(set.passages) + ".adjustedRandIndex", QString::number(index).toStdString());
        EXPECT_GE(index, set.leastIndex);
        EXPECT_GE(indexWithoutCodes, set.leastIndexWithoutCodes);
    }
}

TEST(DraftingQualityTest, AskingAboutATopicShortlistsItFirst)
{
    for (const Set &set : sets) {
        SCOPED_TRACE(set.passages);
        QList<Passage> from;
        QHash<QString, QString> topicOf;
        for (const TopicPassage &p : topicPassages(set.passages)) {
            from.append({QStringLiteral("P1"), int(from.size()), std::nullopt, p.excerpt.quote});
            topicOf.insert(p.excerpt.quote, p.topic);
        }
        const QString language = QString::fromLatin1(set.language);
        const StudyAsker asker(std::make_shared<NamingModel>(), std::make_shared<OnDeviceEmbedder>(language),
                               std::make_shared<OnDeviceLemmatiser>());
        int onTopic = 0, asked = 0;
        for (const QStringList &question : rows(set.questions, 2)) {
            const QList<Passage> shortlist = asker.shortlist(question[1], from, language);
            const QString first = shortlist.isEmpty() ? QString() : topicOf.value(shortlist.first().text);
            ++asked;
            if (first == question[0])
                ++onTopic;
            else
                std::printf("  %s: first shortlisted is on %s\n", qPrintable(question[1]), qPrintable(first));
        }
        std::printf("%s: first shortlisted passage on topic for %d of %d questions\n", set.passages, onTopic, asked);
        EXPECT_GE(onTopic, set.leastOnTopic);
    }
}

} // namespace
} // namespace velmora
