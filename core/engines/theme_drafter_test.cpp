#include "core/engines/theme_drafter.h"

#include "core/engines/testing/fake_embedding.h"
#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_theme_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using testing_support::answerReply;
using testing_support::FakeEmbedder;
using testing_support::noAnswer;
using testing_support::ScriptedThemeModel;

Excerpt excerpt(const QString &code, const QString &quote)
{
    Excerpt e;
    e.id = QUuid::createUuid();
    e.code = code;
    e.quote = quote;
    return e;
}

// Excerpts whose texts the fake embedder maps to points on a circle, six
// directions 60 degrees apart: excerpts on one direction are one group.
struct Fixture {
    std::shared_ptr<FakeEmbedder> embedder = std::make_shared<FakeEmbedder>();
    std::shared_ptr<ScriptedThemeModel> namer = std::make_shared<ScriptedThemeModel>();
    QList<Excerpt> excerpts;

    explicit Fixture(const QList<int> &directions)
    {
        for (qsizetype i = 0; i < directions.size(); ++i) {
            excerpts.append(excerpt(QStringLiteral("code %1").arg(i), QStringLiteral("quote %1").arg(i)));
            const double angle = directions[i] * M_PI / 3;
            const SentenceEmbedder::Vector v = {std::cos(angle), std::sin(angle)};
            embedder->byText.insert(excerpts.last().code + QStringLiteral(": ") + excerpts.last().quote, v);
        }
        for (int group = 1; group <= ThemeDrafter::mostGroups; ++group)
            namer->outcomes.append(answerReply(ModelAnswer::nameAndSummary(
                QStringLiteral("Theme Number %1").arg(group), QStringLiteral("Summary %1.").arg(group))));
    }

    // Puts the excerpts on the axes of as many dimensions as there are
    // directions instead: every two groups are then equally far apart.
    void onAxes(const QList<int> &directions)
    {
        const int dimension = *std::max_element(directions.cbegin(), directions.cend()) + 1;
        embedder->result = QList<SentenceEmbedder::Vector>();
        for (int d : directions) {
            SentenceEmbedder::Vector v(dimension, 0.0);
            v[d] = 1;
            embedder->result->append(v);
        }
    }

    QList<DraftTheme> draft() const
    {
        return ThemeDrafter(embedder, namer).draft(excerpts, QStringLiteral("How do tenants cope?"),
                                                   QStringLiteral("en"));
    }
    QList<QUuid> ids(const QList<int> &which) const
    {
        QList<QUuid> out;
        for (int i : which)
            out.append(excerpts[i].id);
        return out;
    }
};

TEST(ThemeDrafterTest, DraftsNothingWithoutEnoughExcerptsOrUsableVectors)
{
    Fixture five({0, 1, 2, 3, 4});
    EXPECT_TRUE(five.draft().isEmpty());
    EXPECT_EQ(five.embedder->calls, 0);
    EXPECT_TRUE(five.namer->asked.isEmpty());

    const struct {
        const char *name;
        std::optional<QList<SentenceEmbedder::Vector>> vectors;
    } unusable[] = {
        {"no embedding for the language", std::nullopt},
        {"vectors of unequal lengths", QList<SentenceEmbedder::Vector>{{1, 0}, {0, 1}, {1}, {1, 0}, {0, 1}, {1, 1}}},
        {"a vector missing", QList<SentenceEmbedder::Vector>{{1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const auto &c : unusable) {
        SCOPED_TRACE(c.name);
        Fixture six({0, 1, 2, 3, 4, 5});
        six.embedder->none = !c.vectors;
        six.embedder->result = c.vectors;
        EXPECT_TRUE(six.draft().isEmpty());
        EXPECT_TRUE(six.namer->asked.isEmpty());
    }
}

TEST(ThemeDrafterTest, SixExcerptsMakeFiveGroups)
{
    const Fixture six({0, 1, 2, 3, 4, 5});
    const QList<DraftTheme> drafts = six.draft();
    ASSERT_EQ(drafts.size(), 5);
    EXPECT_EQ(six.namer->asked.size(), 5);
    EXPECT_EQ(drafts[0].excerptIDs.size(), 2);
}

TEST(ThemeDrafterTest, ChoosesTheGroupCountByStrictlyBetterSilhouette)
{
    // Six clear pairs: six groups score 1, more or fewer less.
    EXPECT_EQ(Fixture({0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}).draft().size(), 6);
    // Seven equally distant excerpts: five and six groups both score 0, and
    // the smaller count wins.
    Fixture seven({0, 1, 2, 3, 4, 5, 0});
    seven.onAxes({0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(seven.draft().size(), 5);
}

TEST(ThemeDrafterTest, NamesGroupsInLabelOrderAndPutsTheLargestFirst)
{
    // Groups in the order of their first excerpt: {0, 5}, {1, 4, 8}, {2, 6},
    // {3, 10}, {7, 11}, {9, 12}. Six groups score 1, so six are made.
    const QList<int> directions = {1, 0, 2, 3, 0, 1, 2, 4, 0, 5, 3, 4, 5};
    Fixture f(directions);
    f.onAxes(directions);
    const QList<DraftTheme> drafts = f.draft();

    const QList<ModelRequest> requests = f.namer->asked;
    ASSERT_EQ(requests.size(), 6);
    // One request per group, in label order; each carries its group's ids.
    EXPECT_EQ(requests[0].passages, f.ids({0, 5}));
    EXPECT_EQ(requests[1].passages, f.ids({1, 4, 8}));
    EXPECT_EQ(requests[2].passages, f.ids({2, 6}));
    EXPECT_EQ(requests[0].instructions,
              QStringLiteral("You help a user researcher name themes in interview data. The study asks: "
                             "How do tenants cope?"));
    EXPECT_EQ(requests[0].shape, AnswerShape::nameAndSummary());
    EXPECT_FALSE(requests[0].fixedSampling);

    const QList<DraftTheme> expected = {
        {"Theme number 2", "Summary 2.", f.ids({1, 4, 8})}, {"Theme number 1", "Summary 1.", f.ids({0, 5})},
        {"Theme number 3", "Summary 3.", f.ids({2, 6})},    {"Theme number 4", "Summary 4.", f.ids({3, 10})},
        {"Theme number 5", "Summary 5.", f.ids({7, 11})},   {"Theme number 6", "Summary 6.", f.ids({9, 12})},
    };
    EXPECT_EQ(drafts, expected);
}

TEST(ThemeDrafterTest, AGroupWithoutAUsableNameKeepsItsExcerpts)
{
    const struct {
        const char *name;
        ModelReply reply;
    } cases[] = {
        {"declined", noAnswer()},
        {"another shape", answerReply(ModelAnswer::themeNumber(2))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture six({0, 1, 2, 3, 4, 5});
        six.namer->outcomes = QList<ScriptedThemeModel::Outcome>(5, c.reply);
        six.onAxes({0, 1, 2, 3, 4, 5});
        const QList<DraftTheme> drafts = six.draft();
        ASSERT_EQ(drafts.size(), 5);
        EXPECT_EQ(drafts[0], (DraftTheme{QString(), QString(), six.ids({0, 1})}));
        EXPECT_EQ(drafts[4], (DraftTheme{QString(), QString(), six.ids({5})}));
    }
}

TEST(ThemeDrafterTest, AFailedNamingRequestFailsTheDraft)
{
    Fixture six({0, 1, 2, 3, 4, 5});
    const ModelReply named = answerReply(ModelAnswer::nameAndSummary("Name", "Summary"));
    six.namer->outcomes = {named, named, ProviderError::quotaReached()};
    EXPECT_THROW(six.draft(), ProviderError);
    EXPECT_EQ(six.namer->asked.size(), 3);
}

TEST(ThemeDrafterTest, NamingPromptListsCodesAndTheFirstQuotes)
{
    const QList<Excerpt> two = {excerpt("Rent rises", "  the rent   went up  "), excerpt("", "we moved out")};
    EXPECT_EQ(ThemeDrafter::namingPrompt(two, "de-AT"),
              QStringLiteral("These codes and quotes come from one group in an interview analysis.\nCodes: Rent rises"
                             "\nQuotes:\n- the rent went up\n- we moved out\nName the theme they share. Be specific: "
                             "the name must say what is particular to this group,\nso it can't be confused with "
                             "other themes. Avoid generic words like challenges, management, issues, money or "
                             "finances.\nWrite in German."));

    QList<Excerpt> many;
    QStringList longQuote;
    for (int i = 1; i <= 45; ++i)
        longQuote.append(QStringLiteral("w%1").arg(i));
    for (int i = 15; i >= 1; --i)
        many.append(excerpt(QStringLiteral("code %1").arg(i, 2, 10, QLatin1Char('0')), longQuote.join(' ')));
    many.append(excerpt("code 03", "repeated code"));
    const QString prompt = ThemeDrafter::namingPrompt(many, "zz-ZZ");
    EXPECT_TRUE(prompt.contains("Codes: code 01; code 02; code 03; code 04; code 05; code 06; code 07; code 08; "
                                "code 09; code 10; code 11; code 12\n"));
    EXPECT_TRUE(prompt.contains("\n- " + longQuote.mid(0, 30).join(' ') + "\n"));
    EXPECT_EQ(prompt.count("\n- "), 4);
    EXPECT_TRUE(prompt.endsWith("\nWrite in zz-ZZ."));

    const QString noCodes = ThemeDrafter::namingPrompt({excerpt("", "a"), excerpt("", "b")}, "en");
    EXPECT_TRUE(noCodes.contains("Codes: \nQuotes:\n- a\n- b\n"));
    EXPECT_TRUE(noCodes.endsWith("Write in English."));
}

TEST(ThemeDrafterTest, SentenceCaseLowersTitleCaseOnly)
{
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"Trust In The App", "Trust in the app"},
        {"NHS Waiting Lists", "NHS waiting lists"},
        {"Me And I", "Me and I"},
        {"Paying for care", "Paying for care"},
        {"Budget", "Budget"},
        {"Two  Spaces Here", "Two  spaces here"},
        {"", ""},
        {"Rent 2024 Rises", "Rent 2024 rises"},
        {QStringLiteral("\u00C9tat Des \u00C9coles"), QStringLiteral("\u00C9tat des \u00E9coles")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ThemeDrafter::sentenceCase(c.name), c.expected);
    }
}

} // namespace
} // namespace velmora
