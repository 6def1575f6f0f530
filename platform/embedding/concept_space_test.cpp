/*
 * Checks ConceptSpace's word lookups against a small fixture database rather than the system's
 * own, so the expected results stay fixed. The tests share one loaded space and turn its answers
 * into numbers: concept lists become maps from id to weight, compared by a weighted overlap, and
 * context vectors are compared by their dot product. Table-driven cases name their row in a trace,
 * so a failure shows which words caused it. The last test builds its own space from a folder that
 * does not exist.
 */
#include "platform/embedding/concept_space.h"

#include "core/test_support/test_paths.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A database of eleven synsets in the system's layout: people who own and
// rent, payments, and a garden apart from them.
const ConceptSpace &space()
{
    // Built on the first call and kept for the whole run, so the files are read once; sharing it
    // between tests is sound because lookups are const.
    static const ConceptSpace made(testing_support::fixturePath(QStringLiteral("platform/embedding/testdata/concepts")));
    return made;
}

QHash<quint32, double> conceptsOf(const char *word)
{
    // Keyed by id, so a repeated concept would overwrite the earlier weight instead of adding to
    // it; this relies on `concepts` giving each id once.
    QHash<quint32, double> out;
    for (const ConceptSpace::Concept &c : space().concepts(QString::fromLatin1(word)))
        out.insert(c.id, c.weight);
    return out;
}

// A dot product over concept ids: an id missing from `y` counts as 0, so with positive weights the
// sum exceeds 0 only when the words have a concept in common.
double shared(const char *a, const char *b)
{
    const QHash<quint32, double> x = conceptsOf(a), y = conceptsOf(b);
    double sum = 0;
    for (auto it = x.cbegin(); it != x.cend(); ++it)
        sum += *it * y.value(it.key());
    return sum;
}

TEST(ConceptSpaceTest, WordsOfOneFieldShareConcepts)
{
    ASSERT_FALSE(space().isEmpty());
    const struct {
        const char *a;
        const char *b;
        bool meet;
    } cases[] = {
        // Both are payments, one level up.
        {"salary", "rent", true},
        // Synonyms stand for the same sense.
        {"wage", "pay", true},
        // A landlord is an owner, an owner a person, as a tenant is.
        {"landlord", "tenant", true},
        {"garden", "rent", false},
        {"garden", "salary", false},
        {"rent", "zebra", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(shared(c.a, c.b) > 0, c.meet);
    }
}

TEST(ConceptSpaceTest, InflectionsMeanWhatTheirWordMeans)
{
    const struct {
        const char *form;
        const char *word;
    } cases[] = {{"rents", "rent"}, {"rented", "rent"}, {"salaries", "salary"}, {"people", "person"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        // Without this, two unknown words would pass the next check, as their empty maps are
        // equal.
        EXPECT_FALSE(conceptsOf(c.form).isEmpty());
        EXPECT_EQ(conceptsOf(c.form), conceptsOf(c.word));
    }
    EXPECT_TRUE(conceptsOf("zebra").isEmpty());
}

TEST(ConceptSpaceTest, ConceptsManyWordsReachWeighLess)
{
    // The landlord's own sense weighs more than "person", which every
    // kind of person leads to.
    const QHash<quint32, double> landlord = conceptsOf("landlord");
    const QHash<quint32, double> person = conceptsOf("person");
    // Exactly one concept is required before taking the first key, since a QHash has no fixed
    // order and an empty list has no first element.
    ASSERT_EQ(person.size(), 1);
    const quint32 personConcept = person.keys().first();
    ASSERT_TRUE(landlord.contains(personConcept));
    double most = 0;
    for (double w : landlord)
        most = std::max(most, w);
    EXPECT_LT(landlord.value(personConcept), most);
}

double dot(const ConceptSpace::Context &a, const ConceptSpace::Context &b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += double(a[i]) * double(b[i]);
    return sum;
}

TEST(ConceptSpaceTest, WordsTheDefinitionsUseTogetherHaveAlikeContexts)
{
    const ConceptSpace::Context landlord = space().context(QStringLiteral("landlord"));
    const ConceptSpace::Context lease = space().context(QStringLiteral("leases"));
    const ConceptSpace::Context garden = space().context(QStringLiteral("garden"));
    EXPECT_NEAR(dot(landlord, landlord), 1.0, 1e-5);
    // Both vectors have unit length, so these are cosines: if garden scored 0.1, lease would have
    // to score above 0.3.
    EXPECT_GT(dot(landlord, lease), dot(landlord, garden) + 0.2);
    EXPECT_EQ(dot(space().context(QStringLiteral("zebra")), landlord), 0.0);
}

TEST(ConceptSpaceTest, CountsAWordsSensesAndItsNounSenses)
{
    const struct {
        const char *word;
        int all, nouns;
    } cases[] = {
        // Listed as a noun and as a verb.
        {"rent", 2, 1},
        {"rents", 2, 1},
        {"landlord", 1, 1},
        {"lease", 1, 0},
        {"zebra", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        const ConceptSpace::SenseCount count = space().senseCount(QString::fromLatin1(c.word));
        EXPECT_EQ(count.all, c.all);
        EXPECT_EQ(count.nouns, c.nouns);
    }
}

TEST(ConceptSpaceTest, AMissingDatabaseIsEmpty)
{
    const ConceptSpace missing(QStringLiteral("/nonexistent/wordnet"));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(missing.concepts(QStringLiteral("rent")).isEmpty());
    // An all-zero vector gives exactly 0 with itself, where a known word's would give about 1.
    EXPECT_EQ(dot(missing.context(QStringLiteral("rent")), missing.context(QStringLiteral("rent"))), 0.0);
}

} // namespace
} // namespace velmora
