#include "core/engines/claim_checker.h"

#include "core/engines/testing/qt_printing.h"
#include "core/engines/testing/scripted_theme_model.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

CitedExcerpt cited(const char *participant, const char *code, const char *quote)
{
    Excerpt e;
    e.code = QString::fromUtf8(code);
    e.quote = QString::fromUtf8(quote);
    return CitedExcerpt{QString::fromUtf8(participant), e};
}

// Passages 1 to 3; 9 names nothing.
const QHash<QUuid, CitedExcerpt> passages = {
    {id(1), cited("P1", "Rising rent", "Our rent went up twice, and we\u2019d  nowhere else to go.")},
    {id(2), cited("P2", "Moving away", "My parents went up north when the rent rose.")},
    {id(3), cited("P3", "Staying put", "We stayed; it was cheaper than moving.")},
};

Claim claim(const char *text, QList<QUuid> citations, int n = 100)
{
    return Claim{id(n), QString::fromUtf8(text), std::move(citations)};
}

TEST(ClaimChecker, Quotations)
{
    const struct {
        const char *text;
        QStringList quotations;
    } cases[] = {
        {"No quotation at all.", {}},
        {"People said \u201Crent went up\u201D and \u201C we moved \u201D.", {"rent went up", " we moved "}},
        {"Curly first: \"straight\" then \u201Ccurly\u201D.", {"curly", "straight"}},
        {"An opening \u201Cwithout end, but \"straight\" works.", {"straight"}},
        {"Three \"one\" two \"three", {"one"}},
        {"Spaces only: \u201C \t\u00A0\u201D and \"  \".", {}},
        {"A line break is kept: \u201C\n\u201D.", {"\n"}},
        {"Empty: \u201C\u201D\"\".", {}},
        {"Closing before opening \u201D then \u201Cquoted\u201D.", {"quoted"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QStringList expected;
        for (const QString &q : c.quotations)
            expected.append(QString::fromUtf8(q.toUtf8()));
        EXPECT_EQ(ClaimChecker::quotations(QString::fromUtf8(c.text)), expected);
    }
}

TEST(ClaimChecker, EachOutcome)
{
    const struct {
        const char *name;
        Claim claim;
        QList<ModelReply> replies;
        ClaimStatus status;
    } cases[] = {
        {"no citations", claim("Rent \u201Cwent up\u201D.", {}), {}, ClaimStatus::uncited()},
        {"only dangling citations", claim("Rent \u201Cnowhere at all\u201D.", {id(9), id(9)}), {},
         ClaimStatus::uncited()},
        {"every passage says yes or partly", claim("Rents rose.", {id(1), id(9), id(2)}),
         {choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("partly"))}, ClaimStatus::holdsUp()},
        {"a quotation found in the second passage, folded",
         claim("They said \u201CRENT rose\u201D.", {id(1), id(2)}),
         {choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("yes"))}, ClaimStatus::holdsUp()},
        {"apostrophes and spacing fold", claim("\u201Cwe'd nowhere else\u201D", {id(1)}),
         {choiceReply(QStringLiteral("yes"))}, ClaimStatus::holdsUp()},
        {"a quotation starting inside a word is not found", claim("\u201Crent went\u201D", {id(2)}), {},
         ClaimStatus::quoteNotFound(QStringLiteral("rent went"))},
        {"the first missing quotation, untrimmed",
         claim("\u201Crent went up\u201D but \u201C moved away \u201D", {id(1), id(2)}), {},
         ClaimStatus::quoteNotFound(QStringLiteral(" moved away "))},
        {"a bare ellipsis is not a missing quotation", claim("They said \u201C\u2026\u201D and left.", {id(3)}),
         {choiceReply(QStringLiteral("yes"))}, ClaimStatus::holdsUp()},
        {"no on the first of three stops at once", claim("Everyone moved.", {id(3), id(1), id(2)}),
         {choiceReply(QStringLiteral("no"))}, ClaimStatus::doesNotSupport(QStringLiteral("P3"), QStringLiteral("Staying put"))},
        {"no answer, then no", claim("Everyone moved.", {id(1), id(3)}),
         {noAnswer(), choiceReply(QStringLiteral("no"))},
         ClaimStatus::doesNotSupport(QStringLiteral("P3"), QStringLiteral("Staying put"))},
        {"yes, then no answer", claim("Rents rose.", {id(1), id(2)}),
         {choiceReply(QStringLiteral("yes")), noAnswer()}, ClaimStatus::unchecked()},
        {"an answer of another shape", claim("Rents rose.", {id(1)}), {numberReply(2)}, ClaimStatus::unchecked()},
        {"a passage cited twice is asked twice", claim("Rents rose.", {id(2), id(2)}),
         {choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("no"))},
         ClaimStatus::doesNotSupport(QStringLiteral("P2"), QStringLiteral("Moving away"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ScriptedThemeModel::Outcome> outcomes;
        for (const ModelReply &reply : c.replies)
            outcomes.append(reply);
        const auto model = std::make_shared<ScriptedThemeModel>(outcomes);
        const QList<ClaimResult> results =
            ClaimChecker(model).check({Finding{id(50), QStringLiteral("Rent"), {c.claim}}}, passages);
        EXPECT_EQ(results, (QList<ClaimResult>{{c.claim, c.status}}));
        // Exactly the scripted requests were made.
        EXPECT_EQ(model->asked.size(), c.replies.size());
        EXPECT_TRUE(model->outcomes.isEmpty());
    }
}

TEST(ClaimChecker, RequestsAreOnePerPassageInReportOrder)
{
    const Claim first = claim("Rent \u201Cwent up\u201D for \"most\" people.", {id(2), id(1)}, 101);
    const Claim second = claim("People stayed.", {id(3)}, 102);
    const auto model = std::make_shared<ScriptedThemeModel>(QList<ScriptedThemeModel::Outcome>{
        choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("partly")), choiceReply(QStringLiteral("yes"))});
    const QList<Finding> findings = {Finding{id(50), QStringLiteral("Rent"), {}},
                                     Finding{id(51), QStringLiteral("Moving"), {first}},
                                     Finding{id(52), QStringLiteral("Staying"), {second}}};
    // "most" is no word of the passages, so the first claim fails its quotation test.
    const QList<ClaimResult> results = ClaimChecker(model).check(findings, passages);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0], (ClaimResult{first, ClaimStatus::quoteNotFound(QStringLiteral("most"))}));
    EXPECT_EQ(results[1], (ClaimResult{second, ClaimStatus::holdsUp()}));
    ASSERT_EQ(model->asked.size(), 1);
    const ModelRequest &asked = model->asked[0];
    EXPECT_EQ(asked.instructions,
              QStringLiteral("You check a user researcher's report against their interview data. A claim sums up "
                             "several interviews; each excerpt is one person's words."));
    EXPECT_EQ(asked.prompt, QStringLiteral("Claim: People stayed.\nExcerpt from one interview: We stayed; it was "
                                           "cheaper than moving.\nIs this person an example of what the claim says? "
                                           "Ignore how many people the claim counts. Answer yes, partly or no."));
    EXPECT_EQ(asked.shape,
              AnswerShape::choice({QStringLiteral("yes"), QStringLiteral("partly"), QStringLiteral("no")}));
    EXPECT_TRUE(asked.fixedSampling);
    EXPECT_TRUE(asked.passages.isEmpty());

    // The whole text goes in, quotation marks included.
    const Claim quoted = claim("They said \u201Crent went up\u201D.", {id(1)}, 103);
    ClaimChecker(model).check({Finding{id(53), QString(), {quoted}}}, passages);
    EXPECT_TRUE(model->asked.last().prompt.startsWith(QStringLiteral("Claim: They said \u201Crent went up\u201D.\n")));

    // Nothing to check asks nothing.
    const qsizetype before = model->asked.size();
    EXPECT_TRUE(ClaimChecker(model).check({}, passages).isEmpty());
    EXPECT_TRUE(ClaimChecker(model).check(findings.mid(0, 1), passages).isEmpty());
    EXPECT_EQ(model->asked.size(), before);
}

TEST(ClaimChecker, AFailureFailsTheWholeCheck)
{
    QList<Claim> claims;
    for (int n = 0; n < 4; ++n)
        claims.append(claim("Rents rose.", {id(1), id(2)}, 110 + n));
    const auto model = std::make_shared<ScriptedThemeModel>(QList<ScriptedThemeModel::Outcome>{
        choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("yes")), choiceReply(QStringLiteral("no")),
        choiceReply(QStringLiteral("yes")), ProviderError::http(503, QStringLiteral("overloaded")),
        choiceReply(QStringLiteral("yes"))});
    try {
        ClaimChecker(model).check({Finding{id(60), QStringLiteral("Rent"), claims}}, passages);
        ADD_FAILURE() << "the check did not fail";
    } catch (const ProviderError &error) {
        EXPECT_EQ(error, ProviderError::http(503, QStringLiteral("overloaded")));
    }
    EXPECT_EQ(model->asked.size(), 5);
}

TEST(ClaimChecker, Summary)
{
    const auto results = [](const QList<ClaimStatus> &statuses) {
        QList<ClaimResult> out;
        for (const ClaimStatus &status : statuses)
            out.append(ClaimResult{Claim{}, status});
        return out;
    };
    const ClaimStatus holds = ClaimStatus::holdsUp();
    const struct {
        const char *name;
        QList<ClaimStatus> statuses;
        QString summary;
    } cases[] = {
        {"one does not support", {holds, holds, ClaimStatus::doesNotSupport(QStringLiteral("P1"), QStringLiteral("x"))},
         QStringLiteral("2 of 3 claims hold up")},
        {"one unchecked", {holds, ClaimStatus::unchecked(), ClaimStatus::uncited()},
         QStringLiteral("1 of 3 claims hold up \u00B7 1 couldn't be checked")},
        {"every claim holds", {holds, holds, holds, holds}, QStringLiteral("Every claim cited \u00B7 4 of 4")},
        {"nothing checked", {}, QStringLiteral("Every claim cited \u00B7 0 of 0")},
        {"quote not found and uncited count only in the total",
         {ClaimStatus::quoteNotFound(QStringLiteral("q")), ClaimStatus::uncited()},
         QStringLiteral("0 of 2 claims hold up")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClaimChecker::summary(results(c.statuses)), c.summary);
    }
}

} // namespace
} // namespace velmora
