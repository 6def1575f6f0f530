// Checks that a person can trust the drafted groups and the shortlists with
// the real embedding facility: 48 passages written on four clearly different
// topics (rent, getting to work, gardening, school) must come out in groups
// that match the topics, and a question about a topic must shortlist one of
// its passages first.
#include "core/engines/study_asker.h"
#include "core/engines/theme_drafter.h"
#include "core/language_models/theme_model.h"
#include "core/test_support/test_paths.h"
#include "platform/embedding/on_device_embedder.h"
#include "platform/embedding/on_device_lemmatiser.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace velmora {
namespace {

struct TopicPassage {
    QString topic;
    Excerpt excerpt;
};

QList<TopicPassage> topicPassages()
{
    QFile file(testing_support::fixturePath(QStringLiteral("platform/embedding/testdata/topic_passages.tsv")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<TopicPassage> out;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            continue;
        Excerpt excerpt;
        excerpt.id = QUuid::createUuid();
        excerpt.code = fields[1];
        excerpt.quote = fields[2];
        out.append({fields[0], excerpt});
    }
    return out;
}

// Names every group "Group" and counts the requests.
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

TEST(DraftingQualityTest, GroupsPassagesByTopic)
{
    const QList<TopicPassage> passages = topicPassages();
    ASSERT_EQ(passages.size(), 48);
    QList<Excerpt> excerpts;
    for (const TopicPassage &p : passages)
        excerpts.append(p.excerpt);

    const ThemeDrafter drafter(std::make_shared<OnDeviceEmbedder>(QStringLiteral("en")),
                               std::make_shared<NamingModel>());
    const QList<DraftTheme> drafts = drafter.draft(excerpts, QStringLiteral("How do people get by?"),
                                                   QStringLiteral("en"));
    ASSERT_FALSE(drafts.isEmpty());

    QHash<QUuid, int> group;
    for (qsizetype g = 0; g < drafts.size(); ++g)
        for (const QUuid &id : drafts[g].excerptIDs)
            group.insert(id, int(g));
    QHash<QString, int> topicNumber;
    QList<int> truth, found;
    for (const TopicPassage &p : passages) {
        truth.append(topicNumber.contains(p.topic) ? topicNumber[p.topic]
                                                   : topicNumber.insert(p.topic, int(topicNumber.size())).value());
        ASSERT_TRUE(group.contains(p.excerpt.id));
        found.append(group[p.excerpt.id]);
    }
    const double ari = adjustedRandIndex(truth, found);
    RecordProperty("adjustedRandIndex", QString::number(ari).toStdString());
    std::printf("groups %lld, adjusted Rand index %.3f\n", qlonglong(drafts.size()), ari);
    EXPECT_GE(ari, 0.6);
}

TEST(DraftingQualityTest, AskingAboutATopicShortlistsItFirst)
{
    const QList<TopicPassage> passages = topicPassages();
    QList<Passage> from;
    QHash<QString, QString> topicOf;
    for (const TopicPassage &p : passages) {
        from.append({QStringLiteral("P1"), int(from.size()), std::nullopt, p.excerpt.quote});
        topicOf.insert(p.excerpt.quote, p.topic);
    }
    const StudyAsker asker(std::make_shared<NamingModel>(), std::make_shared<OnDeviceEmbedder>(QStringLiteral("en")),
                           std::make_shared<OnDeviceLemmatiser>());
    const struct {
        const char *topic;
        const char *question;
    } questions[] = {
        {"rent", "What do participants say about paying rent to their landlord?"},
        {"bus", "How do people get to work, and what goes wrong with the trains?"},
        {"garden", "What do they grow in their gardens?"},
        {"school", "How do parents talk about their children's teachers?"},
    };
    for (const auto &q : questions) {
        SCOPED_TRACE(q.question);
        const QList<Passage> shortlist = asker.shortlist(QString::fromUtf8(q.question), from, QStringLiteral("en"));
        ASSERT_FALSE(shortlist.isEmpty());
        EXPECT_EQ(topicOf.value(shortlist.first().text), QString::fromUtf8(q.topic));
    }
}

} // namespace
} // namespace velmora
