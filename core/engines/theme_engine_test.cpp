#include "core/engines/theme_engine.h"

#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_theme_model.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

const QString question = QStringLiteral("How do people pay for care?");
const Theme cost{QStringLiteral("Tcost"), QStringLiteral("Cost"), QStringLiteral("money worries"), std::nullopt};
const Theme trust{QStringLiteral("Ttrust"), QStringLiteral("Trust"), QString(), std::nullopt};
const Theme waiting{QStringLiteral("Twait"), QStringLiteral("Waiting"), QString(), std::nullopt};

Excerpt excerpt(int n, const QString &code = QStringLiteral("Rising fees"))
{
    Excerpt e;
    e.id = QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
    e.turn = n;
    e.code = code;
    e.quote = QStringLiteral("The fees went up again this spring.");
    return e;
}

std::shared_ptr<ScriptedThemeModel> scripted(QList<ScriptedThemeModel::Outcome> outcomes)
{
    return std::make_shared<ScriptedThemeModel>(std::move(outcomes));
}

const AnswerShape fitChoices =
    AnswerShape::choice({QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")});

TEST(ThemeEngine, SortInstructions)
{
    EXPECT_EQ(ThemeEngine::sortInstructions(question, {cost, trust}),
              QStringLiteral("You help a user researcher sort interview excerpts into the researcher's themes. The "
                             "study asks: How do people pay for care?\nThemes:\n1. Cost: money worries\n2. Trust\n0. "
                             "None of these"));
    EXPECT_EQ(ThemeEngine::sortInstructions(question, {}),
              QStringLiteral("You help a user researcher sort interview excerpts into the researcher's themes. The "
                             "study asks: How do people pay for care?\nThemes:\n\n0. None of these"));
}

TEST(ThemeEngine, SortReadsTheThemeNumber)
{
    const struct {
        const char *name;
        QList<Theme> themes;
        ModelReply reply;
        std::optional<QString> theme;
    } cases[] = {
        {"the second theme", {cost, trust}, numberReply(2), trust.id},
        {"the first theme", {cost, trust}, numberReply(1), cost.id},
        {"none of these", {cost, trust}, numberReply(0), std::nullopt},
        {"past the last theme", {cost, trust}, numberReply(3), std::nullopt},
        {"negative", {cost, trust}, numberReply(-1), std::nullopt},
        {"an answer of another shape", {cost, trust}, choiceReply(QStringLiteral("1")), std::nullopt},
        {"no answer", {cost, trust}, noAnswer(), std::nullopt},
        {"no themes to sort into", {}, numberReply(1), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = scripted({c.reply});
        const ThemeEngine::Sorted sorted = ThemeEngine(model).sort(excerpt(7), c.themes, question);
        EXPECT_EQ(sorted.themeID, c.theme);
        EXPECT_EQ(sorted.reply.answer, c.reply.answer);
        ASSERT_EQ(model->asked.size(), 1);
        const ModelRequest &asked = model->asked[0];
        EXPECT_EQ(asked.instructions, ThemeEngine::sortInstructions(question, c.themes));
        EXPECT_EQ(asked.prompt, QStringLiteral("Code: Rising fees\nQuote: The fees went up again this spring.\nWhich "
                                               "theme number does this excerpt belong to?"));
        EXPECT_EQ(asked.shape, AnswerShape::themeNumber(int(c.themes.size())));
        EXPECT_TRUE(asked.fixedSampling);
        EXPECT_EQ(asked.passages, QList<QUuid>{excerpt(7).id});
    }
}

TEST(ThemeEngine, FitReadsTheChoice)
{
    const struct {
        const char *name;
        ModelReply reply;
        std::optional<Fit> fit;
    } cases[] = {
        {"yes", choiceReply(QStringLiteral("yes")), Fit::yes},
        {"partly", choiceReply(QStringLiteral("partly")), Fit::partly},
        {"no", choiceReply(QStringLiteral("no")), Fit::no},
        {"another word", choiceReply(QStringLiteral("No")), std::nullopt},
        {"an answer of another shape", numberReply(1), std::nullopt},
        {"no answer", noAnswer(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = scripted({c.reply});
        EXPECT_EQ(ThemeEngine(model).fit(excerpt(3), cost, question).fit, c.fit);
        ASSERT_EQ(model->asked.size(), 1);
        const ModelRequest &asked = model->asked[0];
        EXPECT_EQ(asked.instructions,
                  QStringLiteral("You check a user researcher's coding of interview excerpts. The study asks: How do "
                                 "people pay for care? Be strict: only say yes if the excerpt is clearly about what "
                                 "the theme describes."));
        EXPECT_EQ(asked.prompt, QStringLiteral("Theme: Cost: money worries\nCode: Rising fees\nQuote: The fees went up "
                                               "again this spring.\nDoes this excerpt clearly fit the theme? Answer "
                                               "yes, partly or no."));
        EXPECT_EQ(asked.shape, fitChoices);
        EXPECT_TRUE(asked.fixedSampling);
        EXPECT_EQ(asked.passages, QList<QUuid>{excerpt(3).id});
    }
}

TEST(ThemeEngine, PrefersNewSortsIntoTheTwoThemes)
{
    const auto model = scripted({numberReply(2), numberReply(1), numberReply(0)});
    const ThemeEngine engine(model);
    EXPECT_TRUE(engine.prefersNew(excerpt(1), cost, waiting, question).prefersNew);
    EXPECT_FALSE(engine.prefersNew(excerpt(1), cost, waiting, question).prefersNew);
    EXPECT_FALSE(engine.prefersNew(excerpt(1), cost, waiting, question).prefersNew);
    EXPECT_EQ(model->asked[0].instructions, ThemeEngine::sortInstructions(question, {cost, waiting}));
    EXPECT_EQ(model->asked[0].shape, AnswerShape::themeNumber(2));
}

TEST(ThemeEngine, FileSortsThenChecksEachUnconfirmedExcerpt)
{
    const Codebook codebook{4, {cost, trust}};
    Excerpt confirmed = excerpt(1);
    confirmed.confirmed = true;
    confirmed.state = ExcerptState::kept;
    confirmed.themeID = trust.id;
    confirmed.codebookVersion = 2;
    Excerpt unplaced = excerpt(2);
    unplaced.themeID = cost.id;
    Excerpt declinedMark = excerpt(5);
    declinedMark.declined = true;
    declinedMark.before = QStringLiteral("The fees went up.");

    const auto model = scripted({
        numberReply(0, 0.01),                                        // 2: no theme, no fit question
        numberReply(1, 0.02), choiceReply(QStringLiteral("partly")), // 3
        numberReply(2), choiceReply(QStringLiteral("no"), 0.005),    // 4
        numberReply(1), noAnswer(0.001),                             // 5
        numberReply(2), choiceReply(QStringLiteral("yes")),          // 6
        numberReply(3),                                              // 7: out of range
    });
    const QList<Excerpt> given = {confirmed, unplaced, excerpt(3), excerpt(4), declinedMark, excerpt(6), excerpt(7)};
    const ThemeEngine::Filed filed = ThemeEngine(model).file(given, codebook, question);

    ASSERT_EQ(filed.excerpts.size(), given.size());
    EXPECT_EQ(filed.excerpts[0], confirmed);
    const struct {
        std::optional<QString> theme;
        ExcerptState state;
    } expected[] = {
        {std::nullopt, ExcerptState::notFiled},
        {cost.id, ExcerptState::suggested},
        {trust.id, ExcerptState::worthALook},
        {cost.id, ExcerptState::suggested},
        {trust.id, ExcerptState::suggested},
        {std::nullopt, ExcerptState::notFiled},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        Excerpt want = given[i + 1];
        want.themeID = expected[i].theme;
        want.state = expected[i].state;
        want.codebookVersion = 4;
        EXPECT_EQ(filed.excerpts[i + 1], want);
    }
    EXPECT_DOUBLE_EQ(filed.costUSD, 0.036);
    ASSERT_EQ(model->asked.size(), 10);
    EXPECT_EQ(model->asked[1].shape, AnswerShape::themeNumber(2));
    EXPECT_EQ(model->asked[2].shape, fitChoices);
    EXPECT_TRUE(model->asked[2].prompt.startsWith(QStringLiteral("Theme: Cost: money worries\n")));
    EXPECT_TRUE(model->asked[4].prompt.startsWith(QStringLiteral("Theme: Trust\n")));
}

TEST(ThemeEngine, FailuresPassThroughAndStopTheBatch)
{
    const Codebook codebook{1, {cost}};
    const auto model = scripted({numberReply(1), choiceReply(QStringLiteral("yes")), ProviderError::quotaReached()});
    const ThemeEngine engine(model);
    try {
        engine.file({excerpt(1), excerpt(2), excerpt(3)}, codebook, question);
        ADD_FAILURE() << "filing did not fail";
    } catch (const ProviderError &error) {
        EXPECT_EQ(error, ProviderError::quotaReached());
    }
    EXPECT_EQ(model->asked.size(), 3);

    model->outcomes = {ProviderError::http(500, QStringLiteral("busy"))};
    EXPECT_THROW(engine.sort(excerpt(1), {cost}, question), ProviderError);
    model->outcomes = {ProviderError::unavailable()};
    EXPECT_THROW(engine.fit(excerpt(1), cost, question), ProviderError);
    model->outcomes = {ProviderError::notAuthorised()};
    Excerpt filed = excerpt(1);
    filed.themeID = cost.id;
    EXPECT_THROW(engine.update({filed}, Codebook{}, Codebook{2, {cost}}, {}, question), ProviderError);
}

TEST(ThemeEngine, UpdateCarriesFilingOverToAChangedCodebook)
{
    // Trust was merged into Cost; Waiting is new.
    const Theme oldTrust{QStringLiteral("Told"), QStringLiteral("Old trust"), QString(), std::nullopt};
    const Codebook from{5, {cost, oldTrust}};
    const Codebook to{6, {cost, trust, waiting}};
    const CodebookChange change{{{oldTrust.id, cost.id}, {cost.id, cost.id}}, {waiting.id, QStringLiteral("Tgone")}};

    const auto filedUnder = [](int n, const std::optional<QString> &theme, bool confirmed = false) {
        Excerpt e = excerpt(n);
        e.themeID = theme;
        e.confirmed = confirmed;
        e.state = confirmed ? ExcerptState::kept : ExcerptState::suggested;
        e.codebookVersion = 5;
        return e;
    };
    const QList<Excerpt> given = {
        filedUnder(1, oldTrust.id, true),               // relabelled, confirmed: nothing else
        filedUnder(2, oldTrust.id),                     // relabelled, fits, stays under Cost
        filedUnder(3, cost.id),                         // does not fit, re-sorted to Cost: worth a look
        filedUnder(4, trust.id),                        // does not fit, re-sorted to nothing
        filedUnder(5, trust.id),                        // does not fit, re-sorted to Cost
        filedUnder(6, std::nullopt),                    // themeless, fit yes with Waiting: moves
        filedUnder(7, std::nullopt),                    // themeless, fit partly: stays
        filedUnder(8, QStringLiteral("Tunknown")),      // a theme no longer there: passed over
    };
    const auto model = scripted({
        // Check: 2, 3, 4, 5 (3, 4 and 5 re-sorted into Cost and Trust).
        choiceReply(QStringLiteral("yes"), 0.1),
        choiceReply(QStringLiteral("no")), numberReply(1),
        choiceReply(QStringLiteral("no")), numberReply(0),
        choiceReply(QStringLiteral("no")), numberReply(1, 0.2),
        // Offer Waiting: 2 (Cost), 3 (Cost), 4 (no theme), 5 (Cost), 6, 7.
        numberReply(2), numberReply(1), choiceReply(QStringLiteral("no")), numberReply(1, 0.3),
        choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("partly")),
    });
    const ThemeEngine::Updated updated = ThemeEngine(model).update(given, from, to, change, question);

    const struct {
        std::optional<QString> theme;
        ExcerptState state;
    } expected[] = {
        {cost.id, ExcerptState::kept},
        {waiting.id, ExcerptState::suggested},
        {cost.id, ExcerptState::worthALook},
        {std::nullopt, ExcerptState::notFiled},
        {cost.id, ExcerptState::suggested},
        {waiting.id, ExcerptState::suggested},
        {std::nullopt, ExcerptState::suggested},
        {QStringLiteral("Tunknown"), ExcerptState::suggested},
    };
    ASSERT_EQ(updated.excerpts.size(), given.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(updated.excerpts[i].themeID, expected[i].theme);
        EXPECT_EQ(updated.excerpts[i].state, expected[i].state);
        EXPECT_EQ(updated.excerpts[i].codebookVersion, 6);
        EXPECT_EQ(updated.excerpts[i].confirmed, given[i].confirmed);
    }
    UpdateReport report = updated.report;
    EXPECT_NEAR(report.costUSD, 0.6, 1e-12);
    report.costUSD = 0;
    EXPECT_EQ(report, (UpdateReport{2, 4, 3, 3, 2, 0}));

    ASSERT_EQ(model->asked.size(), 13);
    // Re-sorting offers only the kept themes, and the two-theme offer puts
    // the current theme first.
    EXPECT_EQ(model->asked[2].instructions, ThemeEngine::sortInstructions(question, {cost, trust}));
    EXPECT_EQ(model->asked[7].instructions, ThemeEngine::sortInstructions(question, {cost, waiting}));
    EXPECT_TRUE(model->asked[9].prompt.startsWith(QStringLiteral("Theme: Waiting\n")));
}

} // namespace
} // namespace velmora
