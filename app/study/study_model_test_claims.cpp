#include "app/study/study_model.h"

#include "app/study/testing/scripted_models.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_models.h"
#include "core/language_models/provider_error.h"
#include "core/test_support/loopback_http_server.h"
#include "platform/http/curl_transport.h"
#include "platform/language_model/llama_server_runtime.h"
#include "platform/language_model/testing/llama_replies.h"

#include <gmock/gmock.h>

using namespace velmora;
using namespace velmora::testing_support;

namespace {

// Claim 301 cites excerpts 1 and 3, claim 302 excerpt 1, claim 303 nothing.
StudyFile threeClaims()
{
    StudyFile study = smallStudy();
    study.interviews[1].excerpts[0].quote = QStringLiteral("paid for parking");
    QList<Claim> &claims = study.report.findings[0].claims;
    claims[1].citations = {id(1)};
    claims.append(Claim{id(303), QStringLiteral("Nobody minds."), {}});
    return study;
}

// "no" for the passage about parking, "yes" for every other.
ModelReply parkingIsNo(const ModelRequest &request)
{
    return ScriptedThemeModel::word(request.prompt.contains(QStringLiteral("parking")) ? QStringLiteral("no")
                                                                                      : QStringLiteral("yes"));
}

} // namespace

TEST_F(StudyModelTest, AClaimCheckKeepsItsResultsAndRecordsThem)
{
    open(threeClaims());
    model->setClaimResults({{id(999), ClaimStatus::holdsUp()}});
    auto gated = std::make_shared<ScriptedThemeModel>(parkingIsNo, true);
    model->checkClaims(gated);
    EXPECT_TRUE(model->checkingClaims());
    gated->release(10);
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));

    const QHash<QUuid, ClaimStatus> expected = {
        {id(301), ClaimStatus::doesNotSupport(QStringLiteral("P2"), QStringLiteral("code 3"))},
        {id(302), ClaimStatus::holdsUp()},
        {id(303), ClaimStatus::uncited()},
    };
    EXPECT_EQ(model->claimResults(), expected);
    EXPECT_FALSE(model->claimProblem());
    ASSERT_EQ(history().size(), 1);
    const StudyEvent &event = history().last();
    EXPECT_EQ(event.who, QStringLiteral("appleOnDevice"));
    EXPECT_EQ(event.what, QStringLiteral("claimsChecked"));
    EXPECT_EQ(event.count, 1);
    EXPECT_EQ(event.of, 3);
    EXPECT_EQ(event.codebookVersion, 3);
    EXPECT_FALSE(event.name);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(model->claimSummary(), QStringLiteral("1 of 3 claims hold up"));
}

TEST_F(StudyModelTest, AClaimIDThatRepeatsKeepsItsFirstStatus)
{
    StudyFile study = threeClaims();
    Finding again = study.report.findings[0];
    again.id = id(310);
    again.claims = {Claim{id(302), QStringLiteral("Cited again."), {id(3)}}};
    study.report.findings.append(again);
    open(study);
    model->checkClaims(std::make_shared<ScriptedThemeModel>(parkingIsNo));
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
    EXPECT_EQ(model->claimResults().value(id(302)), ClaimStatus::holdsUp());
    EXPECT_EQ(history().last().of, 4);
}

TEST_F(StudyModelTest, AClaimCheckOverAnEditedReportIsDropped)
{
    open(threeClaims());
    auto gated = std::make_shared<ScriptedThemeModel>(parkingIsNo, true);
    model->checkClaims(gated);
    model->updateReport(QStringLiteral("Edit Claim"),
                        [](ReportDraft &r) { r.findings[0].claims[0].text = QStringLiteral("Some sleep in cars."); });
    const int events = int(history().size());
    gated->release(10);
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
    EXPECT_TRUE(model->claimResults().isEmpty());
    EXPECT_EQ(history().size(), events);
    EXPECT_FALSE(model->claimProblem());
}

TEST_F(StudyModelTest, AFailedClaimCheckSaysWhetherTheOnDeviceModelIsOn)
{
    const struct {
        const char *name;
        bool available;
        const char *problem;
    } cases[] = {
        {"on", true, "Velmora couldn't check the claims just now. Try again in a moment."},
        {"off", false,
         "Checking claims needs the on-device model, which is off on this computer. Start the on-device model "
         "server, as the README describes."},
    };
    open(threeClaims());
    const QHash<QUuid, ClaimStatus> held = {{id(301), ClaimStatus::holdsUp()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ThemeModelServices services = ThemeModelServices::current();
        services.onDevice = [available = c.available] { return std::make_shared<SwitchedRuntime>(available); };
        ThemeModelServices::replace(services);
        model->setClaimResults(held);
        model->checkClaims(std::make_shared<ScriptedThemeModel>(
            [](const ModelRequest &) -> ModelReply { throw ProviderError::unreachable(QStringLiteral("timed out"), true); }));
        ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
        EXPECT_EQ(model->claimProblem(), QString::fromUtf8(c.problem));
        EXPECT_EQ(model->claimResults(), held);
        EXPECT_TRUE(history().isEmpty());
    }
    // The next check clears the problem as it starts.
    model->checkClaims(std::make_shared<ScriptedThemeModel>(parkingIsNo));
    EXPECT_FALSE(model->claimProblem());
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
}

TEST_F(StudyModelTest, OverlappingChecksKeepTheFlagUntilTheLastEnds)
{
    open(threeClaims());
    auto first = std::make_shared<ScriptedThemeModel>(parkingIsNo, true);
    auto second = std::make_shared<ScriptedThemeModel>(parkingIsNo, true);
    model->checkClaims(first);
    model->checkClaims(second);
    first->release(10);
    ASSERT_TRUE(waitUntil([&] { return history().size() == 1; }));
    EXPECT_TRUE(model->checkingClaims());
    second->release(10);
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
    EXPECT_EQ(history().size(), 2);
}

TEST_F(StudyModelTest, ASummaryNeedsAResultForEveryClaim)
{
    StudyFile study = threeClaims();
    study.report.findings.clear();
    open(study);
    EXPECT_FALSE(model->claimSummary());

    open(threeClaims());
    model->setClaimResults({{id(301), ClaimStatus::holdsUp()}, {id(302), ClaimStatus::holdsUp()}});
    EXPECT_FALSE(model->claimSummary());
    model->setClaimResults({{id(301), ClaimStatus::holdsUp()}, {id(302), ClaimStatus::holdsUp()},
                            {id(303), ClaimStatus::holdsUp()}});
    EXPECT_EQ(model->claimSummary(), QStringLiteral("Every claim cited \u00B7 3 of 3"));
}

TEST_F(StudyModelTest, EditsToTheReportEmptyTheResults)
{
    open(threeClaims());
    const QHash<QUuid, ClaimStatus> held = {{id(301), ClaimStatus::holdsUp()}};
    model->setClaimResults(held);
    model->addToCurrentFinding(id(2));
    EXPECT_TRUE(model->claimResults().isEmpty());
    model->setClaimResults(held);
    model->saveAnswerAsFinding(QStringLiteral("Q"), QStringLiteral("A"), {});
    EXPECT_TRUE(model->claimResults().isEmpty());
    // Undo and removal leave them.
    model->setClaimResults(held);
    stack.undo();
    model->removeInterview(id(200));
    EXPECT_EQ(model->claimResults(), held);
}

TEST_F(StudyModelTest, RecheckingStartsOnlyForHeldResultsOfCitingClaims)
{
    open(threeClaims());
    model->recheckClaims({id(3)});
    EXPECT_FALSE(model->checkingClaims()); // no results held

    const QHash<QUuid, ClaimStatus> held = {{id(301), ClaimStatus::holdsUp()}, {id(302), ClaimStatus::holdsUp()},
                                            {id(303), ClaimStatus::uncited()}};
    model->setClaimResults(held);
    model->recheckClaims({});
    model->recheckClaims({id(2), id(999)});
    EXPECT_FALSE(model->checkingClaims());
    EXPECT_EQ(model->claimResults(), held);

    // Excerpt 3 is cited by claim 301 only; the re-check runs on the
    // on-device model, which here answers nothing.
    model->recheckClaims({id(3)});
    EXPECT_EQ(model->claimResults(), (QHash<QUuid, ClaimStatus>{{id(302), ClaimStatus::holdsUp()}, {id(303), ClaimStatus::uncited()}}));
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
    EXPECT_TRUE(model->claimProblem());
}

TEST_F(StudyModelTest, AClaimCheckOnTheOnDeviceModelServer)
{
    LoopbackHttpServer server;
    // Two cited passages for claim 301, one for 302; each answer starts with
    // the health check.
    for (const char *word : {"yes", "partly", "yes"}) {
        enqueueHealthy(server);
        server.enqueue(200, chatReply(QStringLiteral("{\"answer\":\"%1\"}").arg(QLatin1String(word))));
    }
    ThemeModelServices services = ThemeModelServices::current();
    services.onDevice = [url = server.url(), transport = services.transport] {
        return std::make_shared<LlamaServerRuntime>(transport, url);
    };
    ThemeModelServices::replace(services);

    open(threeClaims());
    model->checkClaims(ThemeModels::onDevice());
    ASSERT_TRUE(waitUntil([&] { return !model->checkingClaims(); }));
    EXPECT_FALSE(model->claimProblem()) << model->claimProblem().value_or(QString()).toStdString();
    EXPECT_EQ(model->claimResults().value(id(301)), ClaimStatus::holdsUp());
    EXPECT_EQ(model->claimResults().value(id(302)), ClaimStatus::holdsUp());
    EXPECT_EQ(history().last().count, 2);
    int chats = 0;
    for (const auto &request : server.requests())
        chats += request.target.endsWith("/v1/chat/completions");
    EXPECT_EQ(chats, 3);
}
