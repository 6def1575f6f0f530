// "Check every claim" on the sample study's report, answered by the on-device
// theme model on the llama-server runtime, over HTTP to a loopback server
// that replies in llama-server's forms, and with the server gone.
#include "app/report/claim_row.h"
#include "app/report/report_view.h"
#include "app/study/testing/on_device_server.h"
#include "app/study/testing/study_model_fixture.h"
#include "app/study/theme_model_services.h"
#include "core/engines/sample_study.h"
#include "core/study/people.h"
#include "platform/language_model/testing/llama_replies.h"
#include "platform/language_model/testing/llama_stand_in.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace testing_support;

// Runs the whole path from the page's button through the model to an HTTP server and back to the
// notes under the claims. Each test picks its server with useServer(), then calls
// checkEveryClaim() and looks at the settled page.
class ReportOverTheWireTest : public StudyModelTest {
protected:
    void useServer(const QUrl &server)
    {
        useOnDeviceServer(server);
    }
    // Opens the sample study, clicks the check button and returns once the model is no longer
    // checking, so the tests never see a half-finished run.
    ReportView &checkEveryClaim()
    {
        open(SampleStudy::make());
        page = std::make_unique<ReportView>(*model);
        page->resize(1200, 800);
        page->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return the page.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        EXPECT_TRUE(page->checkButton()->isVisible());
        // Copied before the click, so a test can compare the whole study with its state before the
        // check.
        opened = model->file();
        QTest::mouseClick(page->checkButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([this] { return !model->checkingClaims(); }));
        return *page;
    }
    // Positions count from 0 and are not checked, so both must exist in the sample report.
    const Claim &claim(qsizetype finding, qsizetype index) const
    {
        return model->file().report.findings[finding].claims[index];
    }
    void TearDown() override
    {
        // The page goes first because it was built on the model, then the pool is drained so that
        // no task is still running when the base fixture tears down.
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        StudyModelTest::TearDown();
    }

    std::unique_ptr<ReportView> page;
    StudyFile opened;
};

TEST_F(ReportOverTheWireTest, TheServersAnswersGiveTheSummaryAndTheNotes)
{
    const QString doubted = QStringLiteral("Two went back to tracking by hand.");
    LoopbackHttpServer server;
    // Yes to every passage, but no to those cited by one claim.
    server.setResponder([doubted](const LoopbackHttpServer::Request &request) {
        // The "Claim: " prefix ties the match to the claim being asked about, so a passage that
        // merely contains the same sentence doesn't get a "no".
        if (request.target == "/v1/chat/completions"
            && userMessageOf(request).contains(QStringLiteral("Claim: ") + doubted))
            return LoopbackHttpServer::Reply{200, chatReply(R"({"answer":"no"})"), {}, {}};
        return llamaStandInReply(request);
    });
    useServer(server.url());

    ReportView &view = checkEveryClaim();
    EXPECT_FALSE(model->claimProblem());
    EXPECT_EQ(model->claimSummary(), QStringLiteral("4 of 5 claims hold up"));
    EXPECT_TRUE(view.summaryButton()->isVisible());
    EXPECT_EQ(view.summaryButton()->text(), "4 of 5 claims hold up");
    EXPECT_FALSE(view.checkButton()->isVisible());
    EXPECT_FALSE(view.problemText()->isVisible());

    // The note names the first passage answered no, with its topic.
    const Claim &doubtedClaim = claim(0, 1);
    // Makes sure the position still holds the claim the responder doubts, since the rest of the
    // test builds on it.
    ASSERT_EQ(doubtedClaim.text, doubted);
    const CitedExcerpt first = People::citable(model->file()).value(doubtedClaim.citations.first());
    // With an empty code the note would say "something else", and the text expected below would be
    // wrong.
    ASSERT_FALSE(first.excerpt.code.isEmpty());
    // Lowers the first letter only, as ReportRules::problem does for the note.
    const QString topic = first.excerpt.code.left(1).toLower() + first.excerpt.code.mid(1);
    for (const Finding &finding : model->file().report.findings) {
        for (const Claim &c : finding.claims) {
            SCOPED_TRACE(c.text.toStdString());
            ClaimRow *row = view.row(c.id);
            ASSERT_NE(row, nullptr);
            if (c.id == doubtedClaim.id) {
                EXPECT_TRUE(row->note()->isVisibleTo(&view));
                EXPECT_EQ(row->note()->text(), QStringLiteral("This claim needs a look. It cites %1, but that passage "
                                                              "is about %2.")
                                                   .arg(first.participant, topic));
            } else {
                EXPECT_FALSE(row->note()->isVisibleTo(&view));
            }
        }
    }

    // Every passage of every claim was asked about, one answer each, after
    // the first "no" of the doubted claim none more of it.
    qsizetype chats = 0;
    for (const LoopbackHttpServer::Request &request : server.requests())
        if (request.target == "/v1/chat/completions")
            ++chats;
    // One term for each of the five claims, 11 in all. The doubted claim adds 1 however many
    // passages it cites, because its first answer ends it.
    EXPECT_EQ(chats, 4 + 1 + 3 + 1 + 2);
    // A check leaves nothing to undo.
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(ReportOverTheWireTest, WithTheServerGoneThePageSaysSoAndTheStudyIsUnchanged)
{
    // A loopback port with no server behind it, so the requests fail without leaving the machine.
    useServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort())));
    ReportView &view = checkEveryClaim();
    EXPECT_TRUE(view.problemText()->isVisible());
    EXPECT_EQ(view.problemText()->text(),
              "Checking claims needs the on-device model, which is off on this computer. Start the on-device model "
              "server, as the README describes.");
    EXPECT_FALSE(view.summaryButton()->isVisible());
    EXPECT_FALSE(view.checkingText()->isVisible());
    // The check can be asked again.
    EXPECT_TRUE(view.checkButton()->isVisible());
    EXPECT_TRUE(view.checkButton()->isEnabled());
    // A failed run must not leave results behind, or claims would seem judged when no answer came.
    EXPECT_TRUE(model->claimResults().isEmpty());
    for (const Finding &finding : model->file().report.findings)
        for (const Claim &c : finding.claims)
            EXPECT_FALSE(view.row(c.id)->note()->isVisibleTo(&view)) << c.text.toStdString();
    EXPECT_TRUE(model->file() == opened);
    EXPECT_EQ(stack.count(), 0);
}

} // namespace
} // namespace velmora
